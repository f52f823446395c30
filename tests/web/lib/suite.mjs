// What every browser test file starts with: the bundle (the file skips
// without it), and one hog-server serving it with one browser, started before
// the file's tests and stopped after them. Their fields are set once the
// tests run.
import {after, before} from 'node:test';

import {launchBrowser} from './browser.mjs';
import {requireBundle, startServer} from './programs.mjs';

export function servedGame() {
  requireBundle();
  const served = {server: null, browser: null};
  before(async () => {
    served.server = await startServer();
    served.browser = await launchBrowser();
  });
  after(async () => {
    await served.browser?.close();
    await served.server?.stop();
  });
  return served;
}

// A bundle with a damaged file of the game: the page says which file, instead
// of a game with invisible buttons.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {launchBrowser, sleep} from './lib/browser.mjs';
import {paths, requireBundle, startServer, temporaryFolder} from './lib/programs.mjs';

requireBundle();
const file = '/assets/sprites/hud.png';
let bundle, server, browser;

before(async () => {
  // The bundle again, with one byte of the sheet's pixels changed in its packed files.
  bundle = temporaryFolder('damaged');
  fs.cpSync(paths.web, bundle, {recursive: true});
  const loader = fs.readFileSync(path.join(bundle, 'hog.js'), 'utf8');
  const m = new RegExp(`"filename":"${file}","start":(\\d+),"end":(\\d+)`).exec(loader);
  assert.ok(m, `${file} is not in the bundle`);
  const data = fs.readFileSync(path.join(bundle, 'hog.data'));
  const middle = Math.floor((Number(m[1]) + Number(m[2])) / 2);
  data[middle] ^= 0x40;
  fs.writeFileSync(path.join(bundle, 'hog.data'), data);
  server = await startServer({web: bundle});
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.stop();
  fs.rmSync(bundle, {recursive: true, force: true});
});

test('a damaged sprite sheet is named on the page', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${server.url}/`);
  let said = null;
  for (const end = Date.now() + 60000; Date.now() < end && said === null; await sleep(100)) {
    said = await page.evaluate(() => document.getElementById('failed').hidden ? null :
                                      document.querySelector('#failed p').textContent);
  }
  assert.equal(said, `The game could not start: ${file} is damaged.`);
  await context.close();
});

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
  // The bundle again, with one byte of the sheet's pixels changed in the pack
  // that holds it (and the pack's compressed forms gone, so that the server
  // sends the damaged one).
  bundle = temporaryFolder('damaged');
  fs.cpSync(paths.web, bundle, {recursive: true});
  const html = fs.readFileSync(path.join(bundle, 'index.html'), 'utf8');
  const table = JSON.parse(/<script id="bundle" type="application\/json">(.*?)<\/script>/s.exec(html)[1]);
  let damaged = false;
  for (const {file: pack} of Object.values(table.packs)) {
    const data = fs.readFileSync(path.join(bundle, pack));
    const length = data.readUInt32LE(0);
    let at = 4 + length;
    for (const [name, size] of JSON.parse(data.subarray(4, at).toString())) {
      if (`/assets/${name}` === file) {
        data[at + Math.floor(size / 2)] ^= 0x40;
        fs.writeFileSync(path.join(bundle, pack), data);
        for (const form of ['br', 'gz']) fs.rmSync(path.join(bundle, `${pack}.${form}`), {force: true});
        damaged = true;
      }
      at += size;
    }
  }
  assert.ok(damaged, `${file} is not in the bundle`);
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

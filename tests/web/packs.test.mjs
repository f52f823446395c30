// The first visit, through a counting proxy in front of the server: the code
// and the main screen's pack come first and the main screen does not wait
// for the rooms' packs; a level whose packs have not come waits under a
// loading card over the last frame, then plays; the level does not wait for
// the faces whole (it draws with their first forms) and the level map draws
// a player's name whole once they come; one download serves both the page
// and the offline play (each file once), and a second visit downloads
// nothing of the game.
import assert from 'node:assert/strict';
import {afterEach, test} from 'node:test';

import {GamePage, sleep, waitFor} from './lib/browser.mjs';
import {allKept, keptPaths, sentBytes} from './lib/bundle.mjs';
import {clearLevel, levelReady, listed} from './lib/level.mjs';
import {differingShare, readPng, scaleDown} from './lib/png.mjs';
import {countingProxy} from './lib/proxy.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();
// A proxy of its own for each test: a page of the test before may still
// have a request on its way after its context closed.
let proxy = null;
const proxied = async () => { proxy = await countingProxy(served.server.url); };
afterEach(async () => { await proxy?.stop(); proxy = null; });

const roomPacks = /^\/(game|Level_[\w-]+)\.[0-9a-f]{16}\.data$/;

test('the main screen comes before the rooms\' packs; a level whose packs are missing waits under a card, then plays',
     async () => {
  await proxied();
  proxy.hold(roomPacks);
  const context = await served.browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, `${proxy.url}/?seed=5`);
    assert.equal((await game.state()).room, 'Main_Screen');
    const mainScreen = scaleDown(readPng(await game.canvasScreenshot()), 96, 64);

    await game.tapInstance('Code_Play_Button');
    await game.page.waitForSelector('#waiting:not([hidden])', {timeout: 10000});
    const waiting = await game.state();
    await sleep(500);
    const still = await game.state();
    assert.equal(still.room, 'Main_Screen');
    assert.equal(still.frame, waiting.frame, 'the game stands still while its room waits');
    // Under the card, the last frame: the main screen, not a black screen.
    await game.page.evaluate(() => { document.getElementById('waiting').style.visibility = 'hidden'; });
    const under = scaleDown(readPng(await game.canvasScreenshot()), 96, 64);
    await game.page.evaluate(() => { document.getElementById('waiting').style.visibility = ''; });
    assert.ok(differingShare(under, mainScreen, 24) < 0.05, 'the main screen stays under the card');

    proxy.release();
    const level = await levelReady(game);
    assert.equal(await game.page.$eval('#waiting', (card) => card.hidden), true);
    const n = listed(level)[0];
    await game.tapInstance(`Code_L1_${n}`);
    const found = await game.until((s) => !listed(s).includes(n), `the find of object ${n}`);
    assert.ok(found.globals.score > level.globals.score);
    assert.deepEqual(game.errors, []);
  } finally {
    proxy.release();
    await context.close();
  }
});

// A rectangle of the port (port pixels) cut from a screenshot of the canvas.
function portArea(picture, [left, top, right, bottom]) {
  const k = picture.width / 960;
  const x0 = Math.round(left * k), y0 = Math.round(top * k), w = Math.round((right - left) * k), h = Math.round((bottom - top) * k);
  const rgba = Buffer.alloc(w * h * 4);
  for (let y = 0; y < h; ++y) picture.rgba.copy(rgba, y * w * 4, ((y0 + y) * picture.width + x0) * 4, ((y0 + y) * picture.width + x0 + w) * 4);
  return {width: w, height: h, rgba};
}

test('the first faces draw the game\'s texts as the whole faces do, and a name is drawn whole once they come',
     async () => {
  await proxied();
  const name = 'Zo\u00eb \u017b\u00f3\u0142\u0107';  // none of its letters past ASCII in the first faces
  const posted = await fetch(`${served.server.url}/alpha/Tessaly/myway/lbpdo.php`, {
    method: 'POST',
    headers: {'Content-Type': 'application/x-www-form-urlencoded'},
    body: `f=mi&n=${encodeURIComponent(name)}&s=9000000&u=${7 * 4321}&gi=1`,
  });
  assert.equal(posted.status, 200);
  proxy.hold(/^\/fonts\.[0-9a-f]{16}\.data$/);
  const context = await served.browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, `${proxy.url}/?seed=5`);
    await game.tapInstance('Code_Play_Button');
    await clearLevel(game);
    await game.frames(150);  // the table shown, the counters done
    const card = [60, 120, 460, 450], firstRow = [570, 178, 870, 214];  // the progress card's texts; the board's first row
    const before = readPng(await game.canvasScreenshot());

    proxy.release();
    let after = before;
    await waitFor('the name drawn anew with the whole faces', async () => {
      after = readPng(await game.canvasScreenshot());
      return differingShare(portArea(after, firstRow), portArea(before, firstRow), 24) > 0.02;
    }, 20000);
    assert.equal(differingShare(portArea(after, card), portArea(before, card), 8), 0,
                 'the progress card the same in the first faces as in the whole ones');
    assert.deepEqual(game.errors, []);
  } finally {
    proxy.release();
    await context.close();
  }
});

test('a first visit downloads each file once, within 1.05 of what it needs; a second downloads nothing of the game',
     async () => {
  await proxied();
  const context = await served.browser.createBrowserContext();
  try {
    const first = await GamePage.open(context, `${proxy.url}/`);
    await allKept(first);
    const kept = await keptPaths(first.page);
    const sent = proxy.paths();
    // The code and every pack came once: the worker kept what the page downloaded.
    for (const path of kept.filter((p) => /^\/(hog\.[0-9a-f]{16}\.(js|wasm)|[\w-]+\.[0-9a-f]{16}\.data)$/.test(p)))
      assert.equal(sent.get(path)?.requests, 1, `${path} downloaded once`);
    let needed = await sentBytes(`${served.server.url}/sw.js`);
    for (const path of kept) {
      const once = await sentBytes(`${served.server.url}${path}`);
      needed += once;
      assert.ok((sent.get(path)?.bytes ?? 0) <= once, `the bytes of ${path} came once`);
    }
    const wire = proxy.wireBytes();
    assert.ok(wire <= 1.05 * needed, `${wire} bytes on the wire for ${needed} needed`);
    await first.page.close();

    proxy.reset();
    const second = await GamePage.open(context, `${proxy.url}/`);
    await second.frames(30);
    const downloaded = [...proxy.paths()].filter(([path, seen]) => path !== '/sw.js' && seen.bytes > 0);
    assert.deepEqual(downloaded, [], 'a second visit downloads no file of the game');
    assert.deepEqual(second.errors, []);
  } finally {
    await context.close();
  }
});

// The first visit, through a counting proxy in front of the server: the code
// and the main screen's pack come first and the main screen does not wait
// for the rooms' packs; a level whose packs have not come waits under a
// loading card over the last frame, then plays; one download serves both
// the page and the offline play (each file once), and a second visit
// downloads nothing of the game.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {GamePage, sleep} from './lib/browser.mjs';
import {allKept, keptPaths, sentBytes} from './lib/bundle.mjs';
import {levelReady, listed} from './lib/level.mjs';
import {differingShare, readPng, scaleDown} from './lib/png.mjs';
import {countingProxy} from './lib/proxy.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();
let proxy = null;  // in front of the server, once the server is up
const proxied = async () => (proxy ??= await countingProxy(served.server.url));
after(async () => { await proxy?.stop(); });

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

test('a first visit downloads each file once, within 1.05 of what it needs; a second downloads nothing of the game',
     async () => {
  await proxied();
  proxy.reset();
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

// The pictures' sharper copies (docs/assets.md) in packs of their own: on a
// dense screen they come after every other pack; on a screen of one device
// pixel to a CSS pixel, only once a second finger zooms, and then the
// zoomed level is drawn from them, sharper than before they came. They are
// decoded beside the frames: the first zoom takes no decode's time.
import assert from 'node:assert/strict';
import {afterEach, test} from 'node:test';

import {GamePage, phone, sleep, waitFor} from './lib/browser.mjs';
import {allKept} from './lib/bundle.mjs';
import {gameFrames, spread} from './lib/frames.mjs';
import {levelReady} from './lib/level.mjs';
import {readPng} from './lib/png.mjs';
import {countingProxy} from './lib/proxy.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();
// A proxy of its own for each test: a page of the test before may still
// have a request on its way after its context closed.
let proxy = null;
const proxied = async () => { proxy = await countingProxy(served.server.url); };
afterEach(async () => { await proxy?.stop(); proxy = null; });

const table = (game) => game.read(() => JSON.parse(document.getElementById('bundle').textContent));
const isCopies = (path) => /^\/[\w-]+_2x\.[0-9a-f]{16}\.data$/.test(path);
const isPack = (path) => /^\/[\w-]+\.[0-9a-f]{16}\.data$/.test(path);

// How much a picture changes from one pixel to the next, on average: a
// sharper drawing of the same scene changes more.
function edges(picture) {
  let sum = 0;
  for (let y = 0; y < picture.height; ++y)
    for (let x = 1; x < picture.width; ++x)
      for (let c = 0; c < 3; ++c) {
        const i = (y * picture.width + x) * 4 + c;
        sum += Math.abs(picture.rgba[i] - picture.rgba[i - 4]);
      }
  return sum / (picture.width * picture.height);
}

test('on a dense screen every pack of copies comes, after every other pack, and a level\'s first zoom is ' +
     'drawn from them without a long frame', async () => {
  await proxied();
  const context = await served.browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, `${proxy.url}/`);
    await allKept(game);
    const bundle = await table(game);
    assert.ok(Object.keys(bundle.sharp).includes('Level_1'), 'a scene room has its copies');
    const asked = [...proxy.paths().keys()].filter(isPack);
    const firstCopies = asked.findIndex(isCopies);
    assert.ok(firstCopies > 0, 'copies asked for');
    assert.deepEqual(asked.slice(firstCopies).filter((p) => !isCopies(p)), [], `copies before other packs: ${asked}`);
    assert.equal(asked.filter(isCopies).length, Object.keys(bundle.sharp).length);

    // A level's first zoom: its copies decoded beside the frames (the room's
    // from its opening, the interface's from their first enlarged drawing),
    // no frame of the pinch takes a decode's time. Here the longest is 6 to
    // 7 times the level's median frame, taking an interface copy in; 40 to
    // 45 times (about 200 ms) when the copies were decoded on the frame.
    await game.tapInstance('Code_Play_Button');
    await levelReady(game);
    await sleep(2000);
    await gameFrames(game);
    await sleep(1000);
    const standing = spread(await gameFrames(game));
    await game.fingers([[430, 320], [530, 320]], [[330, 320], [630, 320]]);
    await game.until((s) => s.view[2] < 960 * 0.7, 'the view zoomed');
    await game.frames(30);
    const zoom = spread(await gameFrames(game));
    assert.ok(zoom.longest < 15 * standing.median,
              `the first zoom's longest frame ${zoom.longest} ms, the level's median ${standing.median} ms`);
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});

test('on a plain screen the copies wait for a second finger, and the zoomed level is then drawn from them', async () => {
  await proxied();
  const context = await served.browser.createBrowserContext();
  const plain = {...phone, viewport: {...phone.viewport, width: 960, height: 640, deviceScaleFactor: 1}};
  try {
    const game = await GamePage.open(context, `${proxy.url}/?seed=7`, (page) => page.emulate(plain));
    const bundle = await table(game);
    const others = Object.keys(bundle.packs).filter((name) => !Object.values(bundle.sharp).includes(name));
    await waitFor('every other pack kept', () => game.read(async (files) => {
      const kept = new Set((await (await caches.open('hog-bundle')).keys()).map((r) => new URL(r.url).pathname.slice(1)));
      return files.every((f) => kept.has(f));
    }, others.map((name) => bundle.packs[name].file)), 60000);
    await sleep(1000);
    assert.deepEqual([...proxy.paths().keys()].filter(isCopies), [], 'no copies before a second finger');

    proxy.hold(/_2x\./);
    await game.tapInstance('Code_Play_Button');
    const level = await levelReady(game);
    await game.fingers([[430, 320], [530, 320]], [[330, 320], [630, 320]]);
    await game.until((s) => s.view[2] < 960 * 0.7, 'the view zoomed');
    await game.frames(10);
    const soft = edges(readPng(await game.canvasScreenshot()));

    proxy.release();
    const copies = bundle.packs[bundle.sharp[level.room]].file;
    await waitFor('the room\'s copies kept', () => game.read(async (file) =>
      (await (await caches.open('hog-bundle')).match(file)) !== undefined, copies), 30000);
    let sharp = soft;
    for (let tries = 0; tries < 30 && !(sharp > soft * 1.15); ++tries) {  // the copies decoded a few frames on
      await game.frames(10);
      sharp = edges(readPng(await game.canvasScreenshot()));
    }
    assert.ok(sharp > soft * 1.15, `edges ${sharp} with the copies against ${soft} without`);
    assert.deepEqual(game.errors, []);
  } finally {
    proxy.release();
    await context.close();
  }
});

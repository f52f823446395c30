// The game in a phone's browser, played by touch: the main screen as the
// native game draws it, a level played to its level map, the save kept
// across a reload and not shared with a fresh browser, and a seed drawing
// the run the native game draws with it.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {GamePage, sleep} from './lib/browser.mjs';
import {clearLevel, emptyPoint, levelReady, listed} from './lib/level.mjs';
import {differingShare, readPng, scaleDown} from './lib/png.mjs';
import {nativeScreenshot, nativeState} from './lib/programs.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();

test('the main screen shows as the native game draws it, on either renderer', async () => {
  const native = readPng(nativeScreenshot(30));
  for (const renderer of ['software', 'webgl']) {
    const context = await served.browser.createBrowserContext();
    const game = await GamePage.open(context, `${served.server.url}/?seed=7&renderer=${renderer}`);
    await game.frames(30);
    const shown = scaleDown(readPng(Buffer.from(await game.canvasScreenshot())), 960, 640);
    // Scaling blurs edges a little and the sparkles move: a few pixels may differ.
    const share = differingShare(shown, native, 48);
    assert.ok(share < 0.025, `${renderer}: ${(share * 100).toFixed(2)}% of the pixels differ`);
    assert.deepEqual(game.errors, []);
    await context.close();
  }
});

test('a seed draws the run the native game draws with it', async () => {
  const layout = (state) => Object.fromEntries(Object.entries(state.globals).filter(([k]) => /^random_(number|level)_/.test(k)));
  for (const seed of [7, 123456]) {
    const native = layout(nativeState(5, seed));
    assert.equal(Object.keys(native).length, 50);
    const context = await served.browser.createBrowserContext();
    const game = await GamePage.open(context, `${served.server.url}/?seed=${seed}`);
    await game.frames(5);
    assert.deepEqual(layout(await game.state()), native, `seed ${seed}`);
    await context.close();
  }
});

test('a level played by touch: a find, a wrong tap, a pinch, a pan, then the level map', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/?seed=7`);
  await game.tapInstance('Code_Play_Button');
  let state = await levelReady(game);
  assert.equal(state.globals.level, 1);

  const [first] = listed(state);
  await game.tapInstance(`Code_L1_${first}`);
  state = await game.until((s) => !listed(s).includes(first), 'the first find');
  await game.frames(10);
  state = await game.state();
  assert.equal(state.globals.score, 350);  // 250, and 100 times the multiplier of 1
  assert.equal(state.globals.multiplier, 2);

  const [x, y] = emptyPoint(state);
  await game.tap(x, y);
  state = await game.until((s) => s.globals.score === 325, 'the wrong tap');
  assert.equal(state.globals.multiplier, 1);

  // Two fingers spread from the middle: the view zooms in around them.
  await game.fingers([[430, 320], [530, 320]], [[330, 320], [630, 320]]);
  state = await game.frames(5).then(() => game.state());
  const [, , zoomedW, zoomedH] = state.view;
  assert.ok(zoomedW < 960 * 0.7 && Math.abs(zoomedW / zoomedH - 1.5) < 0.01, `zoomed view ${state.view}`);
  // Two fingers moved together to the right: the view follows them leftwards.
  const before = state.view;
  await game.fingers([[300, 320], [500, 320]], [[400, 320], [600, 320]]);
  state = await game.frames(5).then(() => game.state());
  assert.ok(state.view[0] < before[0] - 20, `panned view ${state.view} after ${before}`);
  assert.equal(state.view[2], before[2]);

  // Back to the whole room (the wheel would do; two fingers closing do on a phone).
  await game.fingers([[330, 320], [630, 320]], [[470, 320], [490, 320]]);
  await game.until((s) => s.view[2] === 960, 'the view unzoomed');
  await clearLevel(game);
  await game.until((s) => s.globals.level === 2, 'the clear counted on the level map');
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('a reload resumes from the save; a fresh browser starts afresh', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/?seed=3`);
  await game.tapInstance('Code_Play_Button');
  await clearLevel(game);
  await game.until((s) => s.globals.level === 2, 'the level counted');
  await game.frames(20);  // the save point, 10 frames after the level map opens
  const saved = (await game.globals()).score;

  await game.page.reload();
  await game.mainScreen();
  let globals = await game.globals();
  assert.equal(globals.level, 2);
  assert.equal(globals.score, saved);

  // The tab closed and the game opened again: the same.
  await game.page.close();
  const second = await GamePage.open(context, `${served.server.url}/`);
  globals = await second.globals();
  assert.equal(globals.level, 2);

  const fresh = await served.browser.createBrowserContext();
  const other = await GamePage.open(fresh, `${served.server.url}/`);
  globals = await other.globals();
  assert.equal(globals.level, 1);
  assert.equal(globals.score, 0);
  await fresh.close();
  await context.close();
});

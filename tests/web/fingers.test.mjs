// Controls under a fingertip on a small phone (667 x 375 CSS pixels: the
// port shows at 375 / 640): each small control the game draws takes a touch
// from the very edge of its touch area, at least 44 CSS pixels each way, and
// a touch just beyond it goes to nothing, or to the neighbour whose area it
// is; the page's dialogs have buttons 44 CSS pixels high and text of 14 at
// least; the simulated ad's close takes a touch in its corner of the port.
// Fingers only: raw touch events.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {test} from 'node:test';

import {GamePage, phone, sleep, waitFor} from './lib/browser.mjs';
import {clearLevel, levelReady} from './lib/level.mjs';
import {readPng} from './lib/png.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();
const small = {viewport: {width: 667, height: 375, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true},
               userAgent: phone.userAgent};
const scale = 375 / 640;  // CSS pixels of a port pixel
const fingertip = 44;     // CSS pixels

// Twelve players on the board: the table scrolls.
async function fillBoard() {
  for (let i = 1; i <= 12; ++i) {
    const reply = await fetch(`${served.server.url}/alpha/Tessaly/myway/lbpdo.php`, {
      method: 'POST',
      headers: {'Content-Type': 'application/x-www-form-urlencoded'},
      body: `f=mi&n=P${i}&s=${100000 - i}&u=${7 * (1000 + i)}&gi=1`,
    });
    assert.equal(reply.status, 200);
  }
}

const touchOf = (state, kind) => state.instances.find((i) => i.kind === kind)?.touch;
const clicks = (game) => game.read(() => window.Module.hogSoundsHeard('Click'));
const dialogOpen = (game) => game.read(() => document.querySelector('.hog-dialog') !== null);

// What shows that a level map control acted, from what was before the tap.
const controls = [
  {kind: 'objScrollUp', before: (g) => g.state(), acted: async (g, s) => (await g.state()).globals.listc < s.globals.listc},
  {kind: 'objScrollDown', before: (g) => g.state(), acted: async (g, s) => (await g.state()).globals.listc > s.globals.listc},
  {kind: 'Code_Refresh_LevelMap', before: clicks, acted: async (g, n) => (await clicks(g)) > n},
  {kind: 'objPlayerName', before: async () => null, acted: dialogOpen},
];

const corners = (r) => [[r[0] + 1, r[1] + 1], [r[2] - 1, r[3] - 1]];
const beyond = (r) => {
  const cx = (r[0] + r[2]) / 2, cy = (r[1] + r[3]) / 2;
  return [[r[0] - 2, cy], [r[2] + 2, cy], [cx, r[1] - 2], [cx, r[3] + 2]]
      .filter(([x, y]) => x >= 0 && y >= 0 && x < 960 && y < 640);
};
const inside = (r, [x, y]) => x >= r[0] && x < r[2] && y >= r[1] && y < r[3];

// Back to where every control can act: one row down, no dialog.
async function settle(game) {
  await game.frames(15);  // past a refresh's rebuilt panels
  if (await dialogOpen(game)) {
    await game.page.keyboard.press('Escape');
    await game.frames(2);
  }
  let state = await game.state();
  for (let i = 0; i < 3 && state.globals.listc !== 2; ++i) {
    const down = state.globals.listc < 2;
    const area = touchOf(state, down ? 'objScrollDown' : 'objScrollUp');
    await game.tap((area[0] + area[2]) / 2, (area[1] + area[3]) / 2);
    await game.frames(3);
    state = await game.state();
  }
  assert.equal(state.globals.listc, 2, 'the table one row down');
  return state;
}

async function actedAfterTap(game, point) {
  const before = await Promise.all(controls.map((c) => c.before(game)));
  await game.tap(point[0], point[1]);
  await game.frames(4);
  return Promise.all(controls.map((c, i) => c.acted(game, before[i])));
}

test('on a small phone each control takes a touch at the edge of its area, and only its own', async () => {
  await fillBoard();
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/?seed=5`, (page) => page.emulate(small));
  await game.tapInstance('Code_Play_Button');
  await clearLevel(game);
  await game.until((s) => s.globals.liste >= 20, 'the board\'s twelve rows');
  let state = await settle(game);
  if (process.env.HOG_WEB_SHOTS) fs.writeFileSync(`${process.env.HOG_WEB_SHOTS}/level-map-667.png`, await game.canvasScreenshot());

  const areas = Object.fromEntries([...controls.map((c) => c.kind), 'objLogout'].map((k) => [k, touchOf(state, k)]));
  for (const [kind, r] of Object.entries(areas)) {
    assert.ok(r, `${kind} has a touch area`);
    assert.ok((r[2] - r[0]) * scale >= fingertip && (r[3] - r[1]) * scale >= fingertip,
              `${kind}: ${((r[2] - r[0]) * scale).toFixed(1)} x ${((r[3] - r[1]) * scale).toFixed(1)} CSS px`);
  }
  for (const control of controls) {
    const r = areas[control.kind];
    for (const point of [...corners(r), ...beyond(r)]) {
      const own = inside(r, point);
      const want = controls.map((c) => (c === control ? own : inside(areas[c.kind], point)));
      const got = await actedAfterTap(game, point);
      assert.deepEqual(got, want, `${control.kind}, a tap at ${point}: ${controls.map((c) => c.kind)}`);
      state = await settle(game);
    }
  }

  // LOG OUT last: it restarts the game.
  for (const point of beyond(areas.objLogout)) {
    await game.tap(point[0], point[1]);
    await game.frames(10);
    assert.equal((await game.state()).room, 'Level_Map', `LOG OUT, a tap beyond at ${point}`);
  }
  const uid = state.globals.uid;
  await game.tap(...corners(areas.objLogout)[1]);
  state = await game.until((s) => s.room === 'Main_Screen', 'the restart after LOG OUT');
  assert.notEqual(state.globals.uid, uid);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('on a small phone the dialog\'s buttons are finger-sized, its text legible, and a tap at a button\'s edge answers', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/?seed=5`, (page) => page.emulate(small));
  await game.tapInstance('Code_Play_Button');
  await clearLevel(game);
  const name = touchOf(await game.state(), 'objPlayerName');
  await game.tap((name[0] + name[2]) / 2, (name[1] + name[3]) / 2);
  await waitFor('the name dialog', () => dialogOpen(game));
  await sleep(200);  // its layout settled
  if (process.env.HOG_WEB_SHOTS) await game.page.screenshot({path: `${process.env.HOG_WEB_SHOTS}/dialog-667.png`});

  const card = await game.read(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
    const size = (e) => parseFloat(getComputedStyle(e).fontSize);
    return {buttons: [...document.querySelectorAll('.hog-dialog .hog-button')].map(box),
            text: [...document.querySelectorAll('.hog-dialog .hog-prompt, .hog-dialog .hog-field, .hog-dialog .hog-button')].map(size)};
  });
  assert.equal(card.buttons.length, 2);
  for (const b of card.buttons) assert.ok(b[2] - b[0] >= fingertip && b[3] - b[1] >= fingertip, `a button of ${b[2] - b[0]} x ${b[3] - b[1]}`);
  for (const px of card.text) assert.ok(px >= 14, `text of ${px} px`);

  // A finger on the page's own pixels: a tap below the Cancel button, then at
  // its right edge (its corners are round). (The browser itself moves a tap a few pixels off a button
  // onto it, so "below" is 24 pixels below.)
  const cdp = await game.page.createCDPSession();
  const touch = async (x, y) => {
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  };
  const [left, top, right, bottom] = card.buttons[1];
  await touch((left + right) / 2, bottom + 24);
  await game.frames(5);
  assert.equal(await dialogOpen(game), true, 'a tap beyond the button answers nothing');
  await touch(right - 1, (top + bottom) / 2);
  await waitFor('the dialog answered', async () => !(await dialogOpen(game)));
  await cdp.detach();
  assert.equal((await game.globals()).uname, 'Enter Name', 'Cancel keeps no name');
  assert.deepEqual(game.errors, []);
  await context.close();
});

// The ad's close: an 80-pixel square in the port's top right corner.
const closeArea = [880, 0, 960, 80];

test('on a small phone the ad\'s close takes a touch at the edge of its area, and one beyond is a tap on the ad', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/?seed=5&ad-fill=1&ad-load-frames=1`,
                                   (page) => page.emulate(small));
  await game.tapInstance('Code_Play_Button');
  await levelReady(game);
  await game.until((s) => s.globals.reward_loaded === 1, 'a rewarded ad ready');
  await game.tapInstance('Code_Hint');
  await waitFor('the hint question', () => dialogOpen(game));
  const yes = await game.read(() => {
    const r = document.querySelector('.hog-dialog .hog-yes').getBoundingClientRect();
    return {x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2};
  });
  const cdp = await game.page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...yes, id: 1}]});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await cdp.detach();

  // The ad fills the port with its dark backdrop (below its card).
  const adShown = async () => {
    const shot = readPng(await game.canvasScreenshot());
    const at = (Math.round(600 / 640 * shot.height) * shot.width + Math.round(480 / 960 * shot.width)) * 4;
    return [24, 24, 30].every((v, c) => Math.abs(shot.rgba[at + c] - v) <= 6);
  };
  await waitFor('the ad shown', adShown);
  await game.frames(70);  // its close active (after a second)
  if (process.env.HOG_WEB_SHOTS) fs.writeFileSync(`${process.env.HOG_WEB_SHOTS}/ad-667.png`, await game.canvasScreenshot());
  for (const point of beyond(closeArea)) {
    await game.tap(point[0], point[1]);
    await game.frames(5);
    assert.ok(await adShown(), `a tap beyond the close at ${point} leaves the ad`);
  }
  await game.tap(closeArea[0] + 1, closeArea[3] - 1);
  await waitFor('the ad closed', async () => !(await adShown()));
  assert.deepEqual(game.errors, []);
  await context.close();
});

// The game as a phone suspends an app: while the page is hidden (another tab
// in front, the phone locked) or the phone is held upright (the page asks
// to turn it), the game stands still, its countdown with it; then it runs
// on from where it was.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {GamePage, phone, sleep} from './lib/browser.mjs';
import {levelReady} from './lib/level.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();

async function levelUnderWay(context) {
  const game = await GamePage.open(context, `${served.server.url}/?seed=11`);
  await game.tapInstance('Code_Play_Button');
  return [game, await levelReady(game)];
}

test('a page hidden for 10 s does not run the countdown', async () => {
  const context = await served.browser.createBrowserContext();
  const [game] = await levelUnderWay(context);
  const other = await context.newPage();
  await other.bringToFront();
  assert.equal(await game.page.evaluate(() => document.visibilityState), 'hidden');
  const hiddenAt = (await game.state()).frame;
  await sleep(10000);
  let state = await game.state();
  assert.ok(state.frame - hiddenAt <= 1, `${state.frame - hiddenAt} frames ran while hidden`);

  await game.page.bringToFront();
  await game.frames(30);  // and runs on once it is back
  state = await game.state();
  assert.equal(state.globals.gameover, 0);
  assert.equal(state.globals.start, 1);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('a page hidden while the exit question waits comes back to it', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/`);
  await game.page.keyboard.press('Escape');
  await game.page.waitForSelector('.hog-dialog', {timeout: 5000});
  const other = await context.newPage();
  await other.bringToFront();
  await sleep(1000);
  await game.page.bringToFront();
  await game.page.click('.hog-dialog .hog-no');
  await game.frames(30);
  assert.equal((await game.state()).room, 'Main_Screen');
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('a phone held upright asks to be turned, and the game waits for it', async () => {
  const context = await served.browser.createBrowserContext();
  const [game] = await levelUnderWay(context);
  const turn = () => game.page.$eval('#turn', (e) => getComputedStyle(e).display !== 'none');
  assert.equal(await turn(), false);

  await game.page.setViewport({...phone.viewport, width: 390, height: 844, isLandscape: false});
  await sleep(300);
  assert.equal(await turn(), true);
  const uprightAt = (await game.state()).frame;
  await sleep(2000);
  assert.ok((await game.state()).frame - uprightAt <= 1);

  await game.page.setViewport(phone.viewport);
  await game.frames(30);
  assert.equal(await turn(), false);
  assert.deepEqual(await game.page.$eval('#canvas', (c) => [c.clientWidth, c.clientHeight]), [585, 390]);
  await context.close();
});

// The phone's keys and the device from the browser: the browser's Back and
// Escape are the Back key (the main screen's exit question, asked in the
// page as the game waits, the page itself live), Exit ends the game, and
// the store link opens in a new tab, also when the tap on it is the first
// (which asks for full screen).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {GamePage, sleep} from './lib/browser.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();

const prompts = (game) => game.page.$$eval('.hog-dialog .hog-prompt', (all) => all.map((e) => e.textContent));

test('Back and Escape ask the exit question; the game waits for the answer, the page does not', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/`);
  await game.frames(10);
  for (const back of [() => game.page.goBack(), () => game.page.keyboard.press('Escape')]) {
    await back();
    await game.page.waitForSelector('.hog-dialog', {timeout: 5000});
    assert.deepEqual(await prompts(game), ['Exit Game?']);
    const asked = (await game.state()).frame;
    await sleep(500);
    assert.equal((await game.state()).frame, asked);          // the game's frame waits
    assert.equal(await game.page.evaluate(() => 6 * 7), 42);  // the page does not
    await game.page.click('.hog-dialog .hog-no');
    await game.frames(10);
    assert.equal((await game.state()).room, 'Main_Screen');
    assert.deepEqual(await prompts(game), []);
  }
  // The Back key answers the question too, with No.
  await game.page.goBack();
  await game.page.waitForSelector('.hog-dialog', {timeout: 5000});
  await game.page.goBack();
  await game.page.waitForFunction(() => !document.querySelector('.hog-dialog'), {timeout: 5000});
  await game.frames(10);

  await game.tapInstance('Code_Exit_Button');
  await game.page.waitForSelector('.hog-dialog', {timeout: 5000});
  await game.page.click('.hog-dialog .hog-yes');
  await game.page.waitForSelector('#ended:not([hidden])', {timeout: 5000});
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('the store link opens in a new tab', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/`, (page) => page.evaluateOnNewDocument(() => {
    window.opened = [];
    window.open = (url, target, features) => { window.opened.push([url, target, features]); return null; };
  }));
  await game.tapInstance('Code_More_Apps');
  await game.page.waitForSelector('.hog-dialog', {timeout: 5000});
  await game.page.click('.hog-dialog .hog-yes');
  await game.page.waitForFunction(() => window.opened.length > 0, {timeout: 5000});
  const [[url, target, features]] = await game.page.evaluate(() => window.opened);
  assert.match(url, /^market:\/\/search\?q=pub:/);
  assert.equal(target, '_blank');
  assert.match(features, /noopener/);
  assert.deepEqual(game.errors, []);
  await context.close();
});

// Entering full screen, a browser moves its mouse where it was (on a phone,
// the page's corner), right after the lift of the tap that asked for it:
// the tap still counts where the finger was.
test('a mouse move that moves nothing leaves the tap where the finger lifted', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/`);
  await game.frames(10);
  const [x, y] = await game.page.evaluate((k) => window.hogPointInside(k), 'Code_More_Apps');
  const p = await game.onPage(x, y);
  const touch = (type, at) => game.page.evaluate((type, at) => {
    const canvas = document.getElementById('canvas');
    const finger = new Touch({identifier: 1, target: canvas, clientX: at.x, clientY: at.y});
    canvas.dispatchEvent(new TouchEvent(type, {changedTouches: [finger], cancelable: true, bubbles: true}));
    if (type === 'touchend') window.dispatchEvent(new MouseEvent('mousemove', {clientX: 0, clientY: 0}));
  }, type, at);
  await touch('touchstart', p);
  await game.frames(2);
  await touch('touchend', p);
  await game.page.waitForSelector('.hog-dialog', {timeout: 5000});
  assert.deepEqual(await prompts(game), ['Do you wish to go to the app store to install our other games?']);
  await context.close();
});

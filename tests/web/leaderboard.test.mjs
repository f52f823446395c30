// The leaderboard from a phone's browser, against hog-server, which serves
// the game and the board on one origin: the name typed into the page's text
// field, the best of a cleared level submitted, the rank shown.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {GamePage} from './lib/browser.mjs';
import {clearLevel} from './lib/level.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();

test('the name is typed into the page, the next best goes to the board and the rank shows', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/?seed=5`);
  await game.tapInstance('Code_Play_Button');
  await clearLevel(game);
  await game.frames(30);

  // "Tap Here to Enter Name." under the greeting of the board's card.
  await game.tap(600, 115);
  const field = await game.page.waitForSelector('.hog-dialog .hog-field', {timeout: 5000});
  assert.equal(await game.page.$eval('.hog-dialog .hog-prompt', (e) => e.textContent), 'Enter your Name');
  const before = (await game.state()).frame;
  await field.type('Ann Lee');
  await game.frames(10);  // the game runs on under the dialog
  assert.ok((await game.state()).frame > before);
  await game.page.click('.hog-dialog .hog-yes');
  await game.until((s) => s.globals.uname === 'Ann Lee', 'the name taken');
  assert.equal(await game.page.$('.hog-dialog'), null);

  await game.tapInstance('Code_Play_Button_LevelMap');
  await clearLevel(game);
  const state = await game.until((s) => /^\d+$/.test(String(s.globals.rank)), 'a rank from the board', 20000);
  assert.equal(String(state.globals.rank), '1');
  assert.deepEqual(game.errors, []);

  // The board holds the best under the name.
  const reply = await fetch(`${served.server.url}/alpha/Tessaly/myway/lbpdo.php`, {
    method: 'POST',
    headers: {'Content-Type': 'application/x-www-form-urlencoded'},
    body: 'f=tr&l=10&gi=1',
  });
  assert.match(await reply.text(), /^Ann Lee,\d+$/);
  await context.close();
});

// The game installed and played without a network: once one visit has
// every pack in, the service worker keeps the bundle, so with the server
// gone and the network cut the game still starts and plays.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {GamePage} from './lib/browser.mjs';
import {allKept} from './lib/bundle.mjs';
import {levelReady} from './lib/level.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();

test('after one visit the game starts and plays offline', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/`);
  // Installable: a manifest with the game's icons, a worker that keeps the bundle.
  const manifest = await game.page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    return (await fetch(link.href)).json();
  });
  assert.equal(manifest.display, 'fullscreen');
  assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
  await allKept(game);

  await served.server.stop();
  await game.page.setOfflineMode(true);
  await game.page.reload();
  await game.mainScreen();
  await game.tapInstance('Code_Play_Button');
  const state = await levelReady(game);
  assert.match(state.room, /^Level_\d+$/);
  assert.deepEqual(game.errors, []);
  await context.close();
});

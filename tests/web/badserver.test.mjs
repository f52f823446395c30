// Leaderboard servers that misbehave, from the browser: garbage, an error
// with garbage, a reply over the size cap, no connection, and one that
// never answers. The frame loop never stops for any of them; the board's
// values stay what the game shows when no answer came.
import assert from 'node:assert/strict';
import http from 'node:http';
import {after, before, test} from 'node:test';

import {GamePage, sleep} from './lib/browser.mjs';
import {clearLevel} from './lib/level.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();
let bad, badUrl;
before(async () => {
  // Every reply may be read by the page (CORS), so that the game sees what it got.
  bad = http.createServer((request, response) => {
    const headers = {'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain'};
    if (request.url.startsWith('/garbage')) {
      response.writeHead(200, headers).end(Buffer.from([0, 255, 10, 60, 33, 45, 45, 200, 7]));
    } else if (request.url.startsWith('/error')) {
      response.writeHead(500, headers).end('<html>\0\0 busy');
    } else if (request.url.startsWith('/huge')) {
      response.writeHead(200, headers).end('7'.repeat(3 << 20));
    }
    // /silent: never answered
  });
  await new Promise((resolve) => bad.listen(0, '127.0.0.1', resolve));
  badUrl = `http://127.0.0.1:${bad.address().port}`;
});
after(() => {
  bad?.closeAllConnections();
  bad?.close();
});

async function levelMapAgainst(endpoint) {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/?seed=9&server=${encodeURIComponent(endpoint)}`);
  await game.tapInstance('Code_Play_Button');
  await clearLevel(game);
  return [context, game];
}

// Frames go on at their pace while the replies are awaited and handled.
async function framesRunFor(game, ms) {
  const from = (await game.state()).frame;
  await sleep(ms);
  const ran = (await game.state()).frame - from;
  assert.ok(ran >= (ms / 1000) * 60 * 0.6, `${ran} frames in ${ms} ms`);
}

test('garbage, errors and replies over the cap: the game plays on and shows no rank', async () => {
  const closed = http.createServer();
  await new Promise((resolve) => closed.listen(0, '127.0.0.1', resolve));
  const nobody = `http://127.0.0.1:${closed.address().port}/lbpdo.php?`;
  await new Promise((resolve) => closed.close(resolve));
  for (const endpoint of [`${badUrl}/garbage?`, `${badUrl}/error?`, `${badUrl}/huge?`, nobody]) {
    const [context, game] = await levelMapAgainst(endpoint);
    await framesRunFor(game, 3000);
    const state = await game.state();
    assert.equal(state.room, 'Level_Map', endpoint);
    assert.doesNotMatch(String(state.globals.rank), /^\d+$/, endpoint);
    assert.deepEqual(game.errors, [], endpoint);
    await context.close();
  }
});

test('a server that never answers: the frame loop runs on past the time-out', async () => {
  const [context, game] = await levelMapAgainst(`${badUrl}/silent?`);
  await framesRunFor(game, 11000);  // the requests' 10 s time-out passes meanwhile
  const state = await game.state();
  assert.equal(state.room, 'Level_Map');
  assert.doesNotMatch(String(state.globals.rank), /^\d+$/);
  // The player can go on: Play opens the next level.
  await game.tapInstance('Code_Play_Button_LevelMap');
  await game.until((s) => /^Level_\d+$/.test(s.room), 'the next level');
  assert.deepEqual(game.errors, []);
  await context.close();
});

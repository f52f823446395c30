// Pictures from the web in the browser, on the More Games page (reached as
// a player reaches it: four levels with no ad ready): the browser decodes
// them off the frame loop; what is not a PNG or JPEG by its bytes, or
// declares more pixels than a picture may have, shows the placeholder.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {GamePage} from './lib/browser.mjs';
import {clearLevel} from './lib/level.mjs';
import {differingShare, plainPng, readPng, scaleDown} from './lib/png.mjs';
import {paths} from './lib/programs.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();  // first: without the bundle, the file skips before it reads the bundle's icon
const pictures = {
  'good.png': fs.readFileSync(path.join(paths.web, 'icon-192.png')),
  'text.png': Buffer.from('not a picture'),
  'huge.png': plainPng(5000, 5000, [200, 30, 30]),  // a whole PNG, over 4096 x 4096 pixels
  'svg.jpg': Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), Buffer.from('<svg xmlns="http://www.w3.org/2000/svg"/>')]),
};
const listed = ['good.png', 'text.png', 'huge.png', 'svg.jpg', 'good.png'];
const page = '<moreGames>' + listed.map((picture, i) =>
  `<game><gameName>Game ${i}</gameName><gameDescription>${picture}</gameDescription>` +
  `<gameImage>img/${picture}</gameImage><gameURL>market://details?id=game${i}</gameURL>` +
  '<gamePrice>Free</gamePrice></game>').join('') + '</moreGames>';

let promo;
before(async () => {
  promo = http.createServer((request, response) => {
    const headers = {'Access-Control-Allow-Origin': '*'};
    const name = path.basename(request.url);
    if (name.endsWith('.htm')) response.writeHead(200, headers).end(page);
    else if (pictures[name]) response.writeHead(200, headers).end(pictures[name]);
    else response.writeHead(404, headers).end();
  });
  await new Promise((resolve) => promo.listen(0, '127.0.0.1', resolve));
});
after(() => promo?.close());

test('the browser shows the pictures and refuses what is none', async () => {
  const context = await served.browser.createBrowserContext();
  const site = encodeURIComponent(`http://127.0.0.1:${promo.address().port}/`);
  const game = await GamePage.open(context, `${served.server.url}/?seed=2&ad-fill=0&promo=${site}`);
  await game.tapInstance('Code_Play_Button');
  for (let level = 1; level < 4; ++level) {
    await clearLevel(game);
    await game.frames(10);
    await game.tapInstance('Code_Play_Button_LevelMap');
  }
  await clearLevel(game);
  await game.until((s) => s.room === 'More_Games', 'the More Games page');
  await game.frames(60);

  // The picture of row i: 106 pixels square at (10, 60 + 116 i) of the port.
  const shown = scaleDown(readPng(Buffer.from(await game.canvasScreenshot())), 960, 640);
  const box = (i) => {
    const out = {width: 106, height: 106, rgba: Buffer.alloc(106 * 106 * 4)};
    for (let y = 0; y < 106; ++y)
      shown.rgba.copy(out.rgba, y * 106 * 4, ((60 + 116 * i + y) * 960 + 10) * 4, ((60 + 116 * i + y) * 960 + 116) * 4);
    return out;
  };
  const same = (a, b) => differingShare(box(a), box(b), 40) < 0.05;
  assert.ok(same(0, 4), 'the good picture, twice');
  assert.ok(same(1, 2) && same(2, 3), 'the placeholder, three times');
  assert.ok(!same(0, 1), 'a picture and the placeholder differ');
  assert.deepEqual(game.errors, []);
  await context.close();
});

// The frames of a level room's first zoom in the browser, against the
// ordinary frame of the same level in the same run (node
// bench/web/first-zoom.mjs, after scripts/setup-web): the longest frame (as
// the game times it), and the longest gap between the page's animation
// frames (which counts what the page did between the game's frames too),
// from a pinch until two seconds after the room's sharper copies are in,
// over the median frame and gap of the level standing at zoom 1.
//  - a dense screen (the phone's, 3 device pixels to a CSS pixel): the
//    copies are in before the level opens; also the longest frames of the
//    room's opening (the frame entering it, then the longest after it);
//  - a plain screen (1 to 1): the copies are fetched at the pinch and come
//    while the level is zoomed.
// Each case three times in fresh browser contexts, the median of each figure.
import {GamePage, launchBrowser, phone, sleep, waitFor} from '../../tests/web/lib/browser.mjs';
import {allKept} from '../../tests/web/lib/bundle.mjs';
import {gameFrames, gapsSince, pageNow, recordRefreshes, spread} from '../../tests/web/lib/frames.mjs';
import {levelReady} from '../../tests/web/lib/level.mjs';
import {requireBundle, startServer} from '../../tests/web/lib/programs.mjs';

requireBundle();
const server = await startServer();
const browser = await launchBrowser();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const plain = {...phone, viewport: {...phone.viewport, width: 960, height: 640, deviceScaleFactor: 1}};

const copiesKept = (game, room) => game.read(async (r) => {
  const bundle = JSON.parse(document.getElementById('bundle').textContent);
  const file = bundle.packs[bundle.sharp[r]].file;
  return (await (await caches.open('hog-bundle')).match(file)) !== undefined;
}, room);

async function firstZoom(dense) {
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, `${server.url}/?seed=7`, async (page) => {
      if (!dense) await page.emulate(plain);
      await recordRefreshes(page);
    });
    if (dense) await allKept(game);
    await gameFrames(game);
    await game.tapInstance('Code_Play_Button');
    const level = await levelReady(game);
    await sleep(2000);
    const opened = (await gameFrames(game)).sort((a, b) => b - a);
    const standing = await pageNow(game);
    await sleep(2000);
    const ordinary = spread(await gameFrames(game)), ordinaryGaps = spread(await gapsSince(game, standing));

    const pinch = await pageNow(game);
    await game.fingers([[430, 320], [530, 320]], [[330, 320], [630, 320]]);
    await game.until((s) => s.view[2] < 960 * 0.7, 'the view zoomed');
    await waitFor('the room\'s copies kept', () => copiesKept(game, level.room), 60000);
    await sleep(2000);
    const zoom = spread(await gameFrames(game)), zoomGaps = spread(await gapsSince(game, pinch));
    return {ordinary: ordinary.median, ordinaryGap: ordinaryGaps.median, zoom: zoom.longest, zoomGap: zoomGaps.longest,
            opening: opened[0], afterOpening: opened[1]};
  } finally {
    await context.close();
  }
}

const ms = (v) => `${v.toFixed(1)} ms`;
for (const dense of [true, false]) {
  const runs = [];
  for (let i = 0; i < 3; ++i) runs.push(await firstZoom(dense));
  const m = Object.fromEntries(Object.keys(runs[0]).map((k) => [k, median(runs.map((r) => r[k]))]));
  console.log(`${dense ? 'dense' : 'plain'} screen: the ordinary frame ${ms(m.ordinary)}, ` +
              `${ms(m.ordinaryGap)} apart`);
  console.log(`  the first zoom's longest frame: ${ms(m.zoom)}, ratio ${(m.zoom / m.ordinary).toFixed(1)}; ` +
              `its longest gap ${ms(m.zoomGap)}, ratio ${(m.zoomGap / m.ordinaryGap).toFixed(1)}`);
  if (dense)
    console.log(`  the room's opening: ${ms(m.opening)} (ratio ${(m.opening / m.ordinary).toFixed(1)}), ` +
                `the longest frame after it ${ms(m.afterOpening)} (ratio ${(m.afterOpening / m.ordinary).toFixed(1)})`);
}

await browser.close();
await server.stop();

// The game in the browser against its floors, measured in one run and
// printed (node bench/web/run.mjs, after scripts/setup-web):
//  - the bundle's download (the code, the packs, the page and its files, as
//    hog-server sends them compressed) against the native game (its
//    stripped binary and its assets, brotli-compressed as the bundle's forms);
//  - page load to the first main-screen frame on loopback against a blank
//    page of the same server in the same browser (fresh browser contexts,
//    median of 7);
//  - a first visit over a phone's network (the browser's network emulated,
//    its processor slowed 4x), through a counting proxy: the main screen and
//    the first level playable (Play tapped as the main screen comes), each
//    against the time the same bytes take as one plain file over the same
//    link from a blank page; the bytes on the wire before each; the bytes on the
//    wire against the bytes the visit needs (every file it keeps, as the
//    server sends it); and what a second visit downloads of the game;
//  - one level frame (logic, drawing and showing it) in the browser against
//    the native frame (bench_level_room's BM_LevelFrame) on this machine, on
//    the renderer the browser's graphics choose and on WebGL.
import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';

import {GamePage, launchBrowser, phone, sleep} from '../../tests/web/lib/browser.mjs';
import {allKept, keptPaths, sentBytes} from '../../tests/web/lib/bundle.mjs';
import {inLevel, levelReady} from '../../tests/web/lib/level.mjs';
import {paths, requireBundle, startServer, temporaryFolder} from '../../tests/web/lib/programs.mjs';
import {countingProxy} from '../../tests/web/lib/proxy.mjs';

requireBundle();
const build = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build');
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
const s = (ms) => `${(ms / 1000).toFixed(1)} s`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The web bundle beside a blank page of the same server.
const site = temporaryFolder('bench-site');
fs.cpSync(paths.web, site, {recursive: true});
fs.writeFileSync(path.join(site, 'blank.html'), '<!doctype html><title>blank</title>');
const server = await startServer({web: site});
const proxy = await countingProxy(server.url);
const browser = await launchBrowser();

// ---- download size ----
const bundle = fs.readdirSync(paths.web).filter((f) => !/\.(br|gz)$/.test(f));
let sent = 0;
const parts = {};
for (const file of bundle) {
  const bytes = await sentBytes(`${server.url}/${file}`);
  sent += bytes;
  const part = /^hog\./.test(file) ? 'the code' : /^main\./.test(file) ? 'the main pack' :
               /\.data$/.test(file) ? 'the other packs' : 'the page and its files';
  parts[part] = (parts[part] || 0) + bytes;
}
const nativeDir = temporaryFolder('bench-native');
const stripped = path.join(nativeDir, 'hog');
execFileSync('strip', ['-o', stripped, paths.game]);
const assets = execFileSync('tar', ['-C', path.join(build, 'assets'), '--exclude=promo', '--exclude=icons', '-cf', '-', '.'],
                            {maxBuffer: 1 << 30});
const brotli = (bytes) => zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}}).length;
const native = brotli(fs.readFileSync(stripped)) + brotli(assets);
console.log(`download: the bundle ${mb(sent)} compressed (` +
            Object.entries(parts).map(([name, bytes]) => `${name} ${mb(bytes)}`).join(', ') + '); ' +
            `native binary and assets ${mb(native)} (brotli); ratio ${(sent / native).toFixed(2)}`);

// ---- page load ----
const loads = [], blanks = [];
for (let i = 0; i < 7; ++i) {
  const blankContext = await browser.createBrowserContext();
  const blank = await blankContext.newPage();
  await blank.emulate(phone);
  await blank.goto(`${server.url}/blank.html`, {waitUntil: 'load'});
  blanks.push(await blank.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
  await blankContext.close();

  const context = await browser.createBrowserContext();
  const game = await GamePage.open(context, `${server.url}/`);
  loads.push(await game.page.evaluate(() => window.hogMainScreenAt));
  await context.close();
}
console.log(`page load to the first main-screen frame: ${median(loads).toFixed(0)} ms; ` +
            `a blank page ${median(blanks).toFixed(0)} ms; ratio ${(median(loads) / median(blanks)).toFixed(1)}`);

// ---- a first visit over a phone's network ----
// The link is emulated for the page and for its service worker (which
// fetches for the page once it controls it); the bytes are the proxy's.
function throttled(context, link) {
  const conditions = {offline: false, latency: link.rtt, downloadThroughput: link.mbps * 1e6 / 8,
                      uploadThroughput: link.mbps * 1e6 / 8};
  const slow = async (cdp) => {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', conditions);
  };
  context.on('targetcreated', async (target) => {
    if (target.type() === 'service_worker') await slow(await target.createCDPSession()).catch(() => {});
  });
  return context.newPage().then(async (page) => {
    await page.emulate(phone);
    const cdp = await page.createCDPSession();
    await slow(cdp);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
    return page;
  });
}

// The time from a blank page's navigation to the end of one plain file of `bytes` over the same link.
async function floor(link, bytes) {
  const name = `floor-${bytes}.bin`;
  fs.writeFileSync(path.join(site, name), crypto.randomBytes(bytes));  // nothing to compress
  const context = await browser.createBrowserContext();
  const page = await throttled(context, link);
  await page.goto(`${server.url}/blank.html`);
  const end = await page.evaluate(async (file) => {
    await (await fetch(file)).arrayBuffer();
    return performance.now();
  }, name);
  await context.close();
  return end;
}

// The page's time (from its navigation) and the bytes on the wire when `test` on the game's state first holds.
async function when(page, test, what) {
  for (const end = Date.now() + 180000; Date.now() < end; await sleep(20)) {
    const at = await page.evaluate(() => ({state: window.hogState ? window.hogState() : null, now: performance.now()}));
    if (at.state && test(at.state)) return {at: at.now, bytes: proxy.wireBytes()};
  }
  throw new Error(`no ${what} within 180 s`);
}

async function firstVisit(link) {
  const context = await browser.createBrowserContext();
  const page = await throttled(context, link);
  proxy.reset();
  await page.goto(`${proxy.url}/`);
  const game = new GamePage(page);
  const main = await when(page, (state) => state.room === 'Main_Screen', 'main screen');
  await game.tapInstance('Code_Play_Button');
  const level = await when(page, inLevel, 'first level');
  await allKept(game, 300000);
  const wire = proxy.wireBytes();
  let needed = await sentBytes(`${server.url}/sw.js`);
  for (const file of await keptPaths(page)) needed += await sentBytes(`${server.url}${file}`);
  await page.close();

  proxy.reset();
  const again = await GamePage.open(context, `${proxy.url}/`);
  await again.frames(60);
  const secondBytes = [...proxy.paths()].filter(([p]) => p !== '/sw.js').reduce((sum, [, seen]) => sum + seen.bytes, 0);
  await context.close();
  return {mainAt: main.at, mainBytes: main.bytes, levelAt: level.at, levelBytes: level.bytes, wire, needed, secondBytes,
          mainFloor: await floor(link, main.bytes), levelFloor: await floor(link, level.bytes)};
}

for (const link of [{mbps: 1.6, rtt: 150}, {mbps: 10, rtt: 40}]) {
  const v = await firstVisit(link);
  console.log(`first visit over ${link.mbps} Mbit/s, ${link.rtt} ms, processor 4x slower:`);
  console.log(`  main screen at ${s(v.mainAt)} after ${mb(v.mainBytes)}; the same bytes as one file ${s(v.mainFloor)}; ` +
              `ratio ${(v.mainAt / v.mainFloor).toFixed(2)}`);
  console.log(`  first level playable at ${s(v.levelAt)} after ${mb(v.levelBytes)}; the same bytes as one file ` +
              `${s(v.levelFloor)}; ratio ${(v.levelAt / v.levelFloor).toFixed(2)}`);
  console.log(`  on the wire ${mb(v.wire)} for ${mb(v.needed)} needed: ratio ${(v.wire / v.needed).toFixed(3)}; ` +
              `a second visit ${v.secondBytes} bytes of the game`);
}

// ---- one level frame ----
// On the renderer the browser's graphics choose (here, without a graphics
// processor, the software one), and on WebGL, which this machine emulates.
async function levelFrame(renderer) {
  const context = await browser.createBrowserContext();
  const game = await GamePage.open(context, `${server.url}/?seed=3${renderer ? `&renderer=${renderer}` : ''}`);
  await game.tapInstance('Code_Play_Button');
  await levelReady(game);
  const runs = [];
  for (let i = 0; i < 5; ++i) runs.push(await game.page.evaluate(() => Module._hog_time_frames(120) / 120));
  const chosen = await game.page.evaluate(() => (document.getElementById('canvas').width === 960 ? 'software' : 'WebGL'));
  await context.close();
  return [median(runs), chosen];
}
const [frame, renderer] = await levelFrame('');
const [webglFrame] = await levelFrame('webgl');
const report = JSON.parse(execFileSync(path.join(build, 'bench/bench_level_room'),
                                       ['--benchmark_filter=BM_LevelFrame', '--benchmark_format=json',
                                        '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true'],
                                       {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']}));
const nativeFrame = report.benchmarks.find((b) => b.aggregate_name === 'median').real_time;
console.log(`one level frame: browser ${frame.toFixed(2)} ms (${renderer} renderer, shown on the page); ` +
            `native ${nativeFrame.toFixed(2)} ms; ratio ${(frame / nativeFrame).toFixed(2)}`);
console.log(`  on WebGL emulated by this machine's processor: ${webglFrame.toFixed(2)} ms; ` +
            `ratio ${(webglFrame / nativeFrame).toFixed(2)}`);

await browser.close();
await proxy.stop();
await server.stop();
fs.rmSync(site, {recursive: true, force: true});
fs.rmSync(nativeDir, {recursive: true, force: true});

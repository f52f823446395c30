// The game in the browser against its floors, measured in one run and
// printed (node bench/web/run.mjs, after scripts/setup-web):
//  - the bundle's download (wasm, data, script and page, as hog-server sends
//    them compressed) against the native game (its stripped binary and its
//    assets, compressed alike);
//  - page load to the first main-screen frame against a blank page of the
//    same server in the same browser (fresh browser contexts, median of 7);
//  - one level frame (logic, drawing and showing it) in the browser against
//    the native frame (bench_level_room's BM_LevelFrame) on this machine, on
//    the renderer the browser's graphics choose and on WebGL.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';

import {GamePage, launchBrowser, phone} from '../../tests/web/lib/browser.mjs';
import {levelReady} from '../../tests/web/lib/level.mjs';
import {paths, requireBundle, startServer, temporaryFolder} from '../../tests/web/lib/programs.mjs';

requireBundle();
const build = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build');
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The bytes of a file as the server sends it to a client that takes gzip.
function sentBytes(url) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers: {'Accept-Encoding': 'gzip'}}, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve(bytes));
    }).on('error', reject);
  });
}

function gzipSize(bytes) { return zlib.gzipSync(bytes, {level: 9}).length; }

// The web bundle beside a blank page of the same server.
const site = temporaryFolder('bench-site');
fs.cpSync(paths.web, site, {recursive: true});
fs.writeFileSync(path.join(site, 'blank.html'), '<!doctype html><title>blank</title>');
const server = await startServer({web: site});
const browser = await launchBrowser();

// ---- download size ----
const bundle = fs.readdirSync(paths.web).filter((f) => fs.statSync(path.join(paths.web, f)).isFile());
let sent = 0;
const parts = {};
for (const file of bundle) {
  const bytes = await sentBytes(`${server.url}/${file}`);
  sent += bytes;
  const part = /^hog\.(data|wasm)$/.test(file) ? file : 'the rest';
  parts[part] = (parts[part] || 0) + bytes;
}
const stripped = path.join(site, 'hog-native');
execFileSync('strip', ['-o', stripped, paths.game]);
const assets = execFileSync('tar', ['-C', path.join(build, 'assets'), '--exclude=promo', '--exclude=icons', '-cf', '-', '.'],
                            {maxBuffer: 1 << 30});
const native = gzipSize(fs.readFileSync(stripped)) + gzipSize(assets);
console.log(`download: the bundle ${mb(sent)} compressed (` +
            Object.entries(parts).map(([name, bytes]) => `${name} ${mb(bytes)}`).join(', ') + '); ' +
            `native binary and assets ${mb(native)} compressed; ratio ${(sent / native).toFixed(2)}`);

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
await server.stop();
fs.rmSync(site, {recursive: true, force: true});

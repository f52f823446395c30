// The real programs the browser tests start: hog-server serving the web
// bundle beside the leaderboard (on a free loopback port, with a data folder
// of its own, stopped by the test), and the native game headless.
// Their places come from the build (HOG_SERVER_BINARY, HOG_BINARY,
// HOG_WEB_DIR, set by CTest), else from build/ of the repository.
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const paths = {
  server: process.env.HOG_SERVER_BINARY || path.join(root, 'build/server/hog-server'),
  game: process.env.HOG_BINARY || path.join(root, 'build/hog'),
  web: process.env.HOG_WEB_DIR || path.join(root, 'build/web'),
};

// The bundle and the browser's driver must be there; a test run without
// them (a build without scripts/setup-web) skips, unless HOG_REQUIRE_WEB says not to.
export function requireBundle() {
  const missing = [path.join(paths.web, 'index.html'), path.join(root, 'tests/web/node_modules/puppeteer-core')]
                      .filter((p) => !fs.existsSync(p));
  if (missing.length === 0) return;
  console.error(`missing ${missing.join(', ')}: run scripts/setup-web`);
  process.exit(process.env.HOG_REQUIRE_WEB ? 1 : 77);
}

export function temporaryFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `hog-web-${name}-`));
}

// hog-server on 127.0.0.1 and a free port, with `more` flags (--tls-cert
// ...); resolves once it listens, with its address (http:// or https://).
export async function startServer({web = paths.web, more = []} = {}) {
  const dataDir = temporaryFolder('server');
  const args = ['--address', '127.0.0.1', '--port', '0', '--data-dir', dataDir, ...more];
  if (web) args.push('--web', web);
  const child = spawn(paths.server, args, {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('hog-server did not start')), 10000);
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /listening on (https?:\/\/127\.0\.0\.1:\d+)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.on('exit', (code) => reject(new Error(`hog-server ended (${code}) before it listened`)));
  });
  return {
    url,
    stop: async () => {
      if (child.exitCode === null) {
        const ended = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
        await ended;
        clearTimeout(timer);
      }
      fs.rmSync(dataDir, {recursive: true, force: true});
    },
  };
}

// A certificate for `names` from an authority of its own (scripts/tls-cert),
// in a new folder: {dir, cert, key, ca}.
export function makeCertificate(...names) {
  const dir = temporaryFolder('tls');
  execFileSync(path.join(root, 'scripts/tls-cert'), [dir, ...names], {stdio: 'inherit'});
  return {dir, cert: path.join(dir, 'fullchain.pem'), key: path.join(dir, 'privkey.pem'), ca: path.join(dir, 'ca.pem')};
}

// A screenshot of the native game, headless, after `frames` frames of a fresh run.
export function nativeScreenshot(frames, seed = 7) {
  const dir = temporaryFolder('native');
  const file = path.join(dir, 'shot.png');
  execFileSync(paths.game, ['--headless', '--seed', String(seed), '--data-dir', path.join(dir, 'data')],
               {input: `wait ${frames}\nscreenshot ${file}\n`, stdio: ['pipe', 'ignore', 'inherit']});
  const bytes = fs.readFileSync(file);
  fs.rmSync(dir, {recursive: true, force: true});
  return bytes;
}

// The native game's `state` line, headless, after `frames` frames of a fresh run.
export function nativeState(frames, seed) {
  const dir = temporaryFolder('native');
  const out = execFileSync(paths.game, ['--headless', '--seed', String(seed), '--data-dir', path.join(dir, 'data')],
                           {input: `wait ${frames}\nstate\n`, stdio: ['pipe', 'pipe', 'inherit']});
  fs.rmSync(dir, {recursive: true, force: true});
  return JSON.parse(out.toString().trim().split('\n').pop());
}

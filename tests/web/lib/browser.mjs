// Debian's chromium, headless, driven by puppeteer-core, as a phone held in
// landscape (844 x 390 CSS pixels at 3 device pixels each, touch), and the
// game's page in it: its state (window.hogState), taps, pinches and drags of
// the fingers in port pixels, waits on the game's own frames. The page reads
// the game as a script of its own would: never as a user's gesture, which
// puppeteer's evaluate is and a phone's player never makes (it would let the
// page start its sound, say, before any finger touched it).
import {execFileSync} from 'node:child_process';

export const phone = {
  viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true},
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
};

function chromium() {
  if (process.env.HOG_CHROMIUM) return process.env.HOG_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch (e) {
      // try the next name
    }
  }
  throw new Error('no chromium on PATH (or set HOG_CHROMIUM)');
}

// `more`: flags beside the usual ones. The usual ones let sound start without
// a user's activation of the page (so that the tests' taps need none); an
// --autoplay-policy among `more` takes its place (a phone's, say).
export async function launchBrowser(more = []) {
  const autoplay = more.some((flag) => flag.startsWith('--autoplay-policy='))
                       ? [] : ['--autoplay-policy=no-user-gesture-required'];
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--enable-unsafe-swiftshader', ...autoplay, ...more];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const {default: puppeteer} = await import('puppeteer-core');
  return puppeteer.launch({executablePath: chromium(), headless: true, args});
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until `test` answers true, polling every 50 ms; fails the test after `timeoutMs`.
export async function waitFor(what, test, timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await test()) return;
    await sleep(50);
  }
  throw new Error(`waited ${timeoutMs} ms for ${what}`);
}

export class GamePage {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', (e) => this.errors.push(e.message));
  }

  // A new page of the context on the game, shown as far as its main screen;
  // `setup` is given the page before it loads.
  static async open(context, url, setup = async () => {}) {
    const page = await context.newPage();
    await page.emulate(phone);
    await setup(page);
    const game = new GamePage(page);
    await page.goto(url);
    await game.mainScreen();
    return game;
  }

  // fn(...args) run in the page, its result (JSON) back; never a user's gesture.
  async read(fn, ...args) {
    const cdp = await this.page.createCDPSession();
    const {result, exceptionDetails} = await cdp.send('Runtime.evaluate', {
      expression: `(${fn})(...${JSON.stringify(args)})`, returnByValue: true, awaitPromise: true, userGesture: false,
    }).finally(() => cdp.detach().catch(() => {}));
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    return result.value;
  }

  // Waits for the game's first main-screen frame (the page may still be loading, or reloading).
  async mainScreen(timeoutMs = 60000) {
    const end = Date.now() + timeoutMs;
    while (Date.now() < end) {
      if (await this.read(() => window.hogMainScreenAt !== undefined).catch(() => false)) return;
      await sleep(50);
    }
    throw new Error(`no main screen within ${timeoutMs} ms`);
  }

  state() { return this.read(() => window.hogState()); }
  globals() { return this.read(() => window.hogState().globals); }

  // Waits until the test on the state holds, the game's own frames running.
  async until(test, what, timeoutMs = 15000) {
    const end = Date.now() + timeoutMs;
    let state;
    while (Date.now() < end) {
      state = await this.state();
      if (test(state)) return state;
      await sleep(50);
    }
    if (process.env.HOG_WEB_FAILURE_SHOTS) await this.page.screenshot({path: `${process.env.HOG_WEB_FAILURE_SHOTS}/${Date.now()}.png`});
    const dialogs = await this.page.$$eval('.hog-dialog .hog-prompt', (all) => all.map((e) => e.textContent));
    throw new Error(`waited ${timeoutMs} ms for ${what}; last state: room ${state && state.room}, ` +
                    `frame ${state && state.frame}, dialogs open: ${JSON.stringify(dialogs)}`);
  }

  // Waits for the game to run `frames` more frames.
  async frames(frames) {
    const from = (await this.state()).frame;
    await this.until((s) => s.frame >= from + frames, `${frames} frames`);
  }

  // Page (CSS) coordinates of a port point.
  async onPage(x, y) {
    const box = await this.read(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height};
    });
    return {x: box.left + x * box.width / 960, y: box.top + y * box.height / 640};
  }

  // One finger down and up again at a port point (at the page's full
  // precision: puppeteer's own taps round to whole CSS pixels).
  async tap(x, y) {
    const p = await this.onPage(x, y);
    const cdp = await this.page.createCDPSession();
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: p.x, y: p.y, id: 1}]});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await cdp.detach();
  }

  async tapInstance(kind) {
    const point = await this.read((k) => window.hogPointInside(k), kind);
    if (!point) throw new Error(`no live ${kind} to tap`);
    await this.tap(point[0], point[1]);
  }

  // Fingers moved together, in steps a few frames apart: from[i] to to[i], port pixels.
  async fingers(from, to, steps = 8) {
    const cdp = await this.page.createCDPSession();
    const points = async (t) => Promise.all(from.map(async (f, i) => {
      const p = await this.onPage(f[0] + (to[i][0] - f[0]) * t, f[1] + (to[i][1] - f[1]) * t);
      return {x: p.x, y: p.y, id: i + 1};
    }));
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: await points(0)});
    for (let s = 1; s <= steps; ++s) {
      await sleep(50);
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: await points(s / steps)});
    }
    await sleep(50);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await cdp.detach();
  }

  async canvasScreenshot() {
    const box = await this.read(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {x: r.left, y: r.top, width: r.width, height: r.height};
    });
    return this.page.screenshot({clip: box, type: 'png'});
  }
}

// Sound on a phone: the browser keeps a page's audio suspended until a user
// activates the page, and a finger's tap is the only activation a phone's
// player makes (fingers only: raw touch events, no mouse, no read of the page
// as a gesture). The first tap starts the sound, a find is heard, sound the
// browser suspended again (the phone locked, a call) comes back, and a tune
// that comes after its level started plays as it comes.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {GamePage, launchBrowser, sleep, waitFor} from './lib/browser.mjs';
import {levelReady, listed} from './lib/level.mjs';
import {requireBundle, startServer} from './lib/programs.mjs';
import {countingProxy} from './lib/proxy.mjs';

requireBundle();
let server, browser;
before(async () => {
  server = await startServer();
  browser = await launchBrowser(['--autoplay-policy=document-user-activation-required']);  // a phone's
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

// What reaches the speakers: every node the page connects to them is
// listened to as well (an analyser beside it), loudness its largest sample.
function listenToSpeakers() {
  const connect = AudioNode.prototype.connect;
  const analysers = [];
  AudioNode.prototype.connect = function(target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 4096;
      connect.call(this, analyser);
      analysers.push(analyser);
    }
    return connect.call(this, target, ...rest);
  };
  window.hogLoudness = function() {
    let loudest = 0;
    for (const a of analysers) {
      const samples = new Float32Array(a.fftSize);
      a.getFloatTimeDomainData(samples);
      for (const v of samples) loudest = Math.max(loudest, Math.abs(v));
    }
    return loudest;
  };
}

const audioState = (game) => game.read(() => window.Module.SDL2.audioContext.state);
const heard = (game, sound) => game.read((name) => window.Module.hogSoundsHeard(name), sound);

async function opened(url = server.url) {
  const context = await browser.createBrowserContext();
  const game = await GamePage.open(context, `${url}/?seed=5`, (page) => page.evaluateOnNewDocument(listenToSpeakers));
  return {context, game};
}

test('the first tap starts the sound, and a find is heard', async () => {
  const {context, game} = await opened();
  await sleep(1000);
  assert.equal(await audioState(game), 'suspended', 'no sound before any finger touched the page');
  assert.equal(await heard(game, 'Click'), 0);

  await game.tapInstance('Code_Play_Button');
  await waitFor('the sound running after the first tap', async () => (await audioState(game)) === 'running', 2000);
  const state = await levelReady(game);
  await waitFor('the level\'s music at the speakers', async () => (await game.read(() => window.hogLoudness())) > 0.01);

  const before = await heard(game, 'Right');
  const n = listed(state)[0];
  await game.tapInstance(`Code_L1_${n}`);
  await game.until((s) => !listed(s).includes(n), `the find of object ${n}`);
  await waitFor('the find sound given to the speakers', async () => (await heard(game, 'Right')) === before + 1);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('sound the browser suspended again comes back at the next tap or when the page is back in view', async () => {
  const cases = [
    {what: 'a tap', back: (game) => game.tap(480, 320)},
    {what: 'the page back in view', back: async (game, context) => {
      const other = await context.newPage();
      await other.bringToFront();
      await waitFor('the page hidden', async () => (await game.read(() => document.visibilityState)) === 'hidden');
      await game.page.bringToFront();
    }},
  ];
  for (const c of cases) {
    const {context, game} = await opened();
    await game.tap(20, 20);  // on nothing of the main screen
    await waitFor(`${c.what}: the sound running`, async () => (await audioState(game)) === 'running', 2000);
    await game.read(() => window.Module.SDL2.audioContext.suspend());
    assert.equal(await audioState(game), 'suspended', c.what);
    await c.back(game, context);
    await waitFor(`${c.what}: the sound running again`, async () => (await audioState(game)) === 'running', 2000);
    assert.deepEqual(game.errors, [], c.what);
    await context.close();
  }
});

test('a level plays before its tune comes, and the tune plays as it comes', async () => {
  const proxy = await countingProxy(server.url);
  proxy.hold(/^\/Music_\w+\.[0-9a-f]{16}\.data$/);
  const {context, game} = await opened(proxy.url);
  try {
    await game.tapInstance('Code_Play_Button');
    await waitFor('the sound running after the first tap', async () => (await audioState(game)) === 'running', 2000);
    await levelReady(game);
    await sleep(500);  // the tap's click over
    assert.ok((await game.read(() => window.hogLoudness())) < 0.01, 'no tune at the speakers while it is on its way');

    proxy.release();
    await waitFor('the level\'s tune at the speakers once it came',
                  async () => (await game.read(() => window.hogLoudness())) > 0.01, 10000);
    assert.equal((await game.state()).room.startsWith('Level_'), true);
    assert.deepEqual(game.errors, []);
  } finally {
    proxy.release();
    await context.close();
    await proxy.stop();
  }
});

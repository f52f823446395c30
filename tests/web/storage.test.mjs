// The save in the browser's storage (IndexedDB) when it is damaged, refused
// or full: the game starts and plays whatever the storage holds or does;
// a damaged save reads as the desktop's does, key by key; storage that keeps
// nothing shows a clear notice that progress will not be kept.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {GamePage} from './lib/browser.mjs';
import {clearLevel, levelReady} from './lib/level.mjs';
import {servedGame} from './lib/suite.mjs';

const served = servedGame();

// Puts a record into the game's storage before the game opens (from another page of its origin).
async function stored(context, name, value) {
  const page = await context.newPage();
  await page.goto(`${served.server.url}/manifest.webmanifest`);
  await page.evaluate((file, record) => new Promise((resolve, reject) => {
    const open = indexedDB.open('hog-hidden-objects', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      tx.objectStore('files').put(record, file);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), name, value);
  await page.close();
}

const notice = (game) => game.page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent));

test('a damaged save reads key by key as on a desktop', async () => {
  const cases = [
    {name: 'not text at all', record: {level: 7}, want: {level: 1, score: 0, credits: 0, uname: 'Enter Name'}},
    {name: 'binary bytes', record: '\u0000\u0001\u0002PNG[Options]\nlevel=5\n', want: {level: 1, credits: 0}},
    {name: 'damaged keys', record: '[Options]\ncredits=4200\nlevel=abc\nscore=12abc\nmultiplier=0\nplayername=Bea\n',
     want: {credits: 4200, level: 1, score: 0, multiplier: 1, uname: 'Bea'}},
  ];
  for (const c of cases) {
    const context = await served.browser.createBrowserContext();
    await stored(context, 'settings.ini', c.record);
    await stored(context, 'gameSync.ini', 12345);
    const game = await GamePage.open(context, `${served.server.url}/`);
    const globals = await game.globals();
    for (const [key, value] of Object.entries(c.want)) assert.equal(globals[key], value, `${c.name}: ${key}`);
    await game.tapInstance('Code_Play_Button');
    await levelReady(game);
    assert.equal(await notice(game), '', c.name);
    assert.deepEqual(game.errors, [], c.name);
    await context.close();
  }
});

test('storage the browser refuses: the game plays and says progress is not kept', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/`, (page) => page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('denied', 'SecurityError'); }});
  }));
  assert.match(await notice(game), /progress will not be saved/);
  await game.tapInstance('Code_Play_Button');
  await clearLevel(game);
  await game.until((s) => s.globals.level === 2, 'the clear counted');
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('storage that is full: the notice comes with the first save, the game plays on', async () => {
  const context = await served.browser.createBrowserContext();
  const game = await GamePage.open(context, `${served.server.url}/`, (page) => page.evaluateOnNewDocument(() => {
    IDBObjectStore.prototype.put = function() { throw new DOMException('full', 'QuotaExceededError'); };
  }));
  assert.equal(await notice(game), '');
  await game.tapInstance('Code_Play_Button');
  await clearLevel(game);
  await game.frames(20);  // past the save point
  assert.match(await notice(game), /progress will not be saved/);
  await game.tapInstance('Code_Play_Button_LevelMap');
  await levelReady(game);
  assert.equal((await game.globals()).level, 2);
  assert.deepEqual(game.errors, []);
  await context.close();
});

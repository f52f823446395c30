// The save in the browser's storage (IndexedDB) when it is damaged, refused
// or full: the game starts and plays whatever the storage holds or does;
// a damaged save reads as the desktop's does, key by key; a database of
// another version or layout is rebuilt, its readable records kept; storage
// that keeps nothing shows a clear notice that progress will not be kept.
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

// A database of the game's name made before the game opens: at a version,
// with stores ({name: {options, records: {key: value}}}).
async function made(context, version, stores) {
  const page = await context.newPage();
  await page.goto(`${served.server.url}/manifest.webmanifest`);
  await page.evaluate((v, all) => new Promise((resolve, reject) => {
    const open = indexedDB.open('hog-hidden-objects', v);
    open.onupgradeneeded = () => {
      for (const [name, store] of Object.entries(all)) {
        const made = open.result.createObjectStore(name, store.options);
        for (const [key, value] of Object.entries(store.records)) {
          if (store.options.keyPath) made.put(value);
          else made.put(value, key);
        }
      }
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => { open.result.close(); resolve(); };
  }), version, stores);
  await page.close();
}

// The database as it stands: its version and every store's records by key.
async function contents(context) {
  const page = await context.newPage();
  await page.goto(`${served.server.url}/manifest.webmanifest`);
  const found = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('hog-hidden-objects');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const out = {version: db.version, stores: {}};
      const names = [...db.objectStoreNames];
      if (names.length === 0) { db.close(); resolve(out); return; }
      const tx = db.transaction(names, 'readonly');
      for (const name of names) {
        const store = tx.objectStore(name);
        const keys = store.getAllKeys();
        const values = store.getAll();
        values.onsuccess = () => {
          out.stores[name] = Object.fromEntries(keys.result.map((k, i) => [String(k), values.result[i]]));
        };
      }
      tx.oncomplete = () => { db.close(); resolve(out); };
      tx.onerror = () => reject(tx.error);
    };
  }));
  await page.close();
  return found;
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

test('a database of another version or layout is rebuilt: readable records kept, saving on, no notice', async () => {
  const save = '[Options]\ncredits=4200\nplayername=Bea\n';
  const cases = [
    {name: 'a later version', version: 7, stores: {files: {options: {}, records: {'settings.ini': save}}},
     want: {credits: 4200, uname: 'Bea'}},
    {name: 'no files store, another store', version: 1, stores: {other: {options: {}, records: {note: 'keep me'}}},
     want: {credits: 0}, others: {other: {note: 'keep me'}}},
    {name: 'a files store keyed inside its records', version: 2,
     stores: {files: {options: {keyPath: 'name'}, records: {x: {name: 'settings.ini', text: save}}}}, want: {credits: 0}},
  ];
  for (const c of cases) {
    const context = await served.browser.createBrowserContext();
    await made(context, c.version, c.stores);
    const game = await GamePage.open(context, `${served.server.url}/`);
    const globals = await game.globals();
    for (const [key, value] of Object.entries(c.want)) assert.equal(globals[key], value, `${c.name}: ${key}`);
    await game.tapInstance('Code_Play_Button');
    await clearLevel(game);
    await game.until((s) => s.globals.level === 2, 'the clear counted');
    await game.frames(20);  // past the save point
    assert.equal(await notice(game), '', c.name);

    const db = await contents(context);
    assert.ok(db.version >= c.version, `${c.name}: version ${db.version}`);
    assert.match(db.stores.files['settings.ini'], /^level = 2$/m, c.name);
    assert.ok(db.stores.files['gameSync.ini'], `${c.name}: the player id kept`);
    for (const [store, records] of Object.entries(c.others ?? {})) assert.deepEqual(db.stores[store], records, c.name);
    await game.page.reload();
    await game.mainScreen();
    assert.equal((await game.globals()).level, 2, `${c.name}: the save read back`);
    assert.deepEqual(game.errors, [], c.name);
    await context.close();
  }
});

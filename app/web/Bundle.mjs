// Makes the web bundle in OUT from the compiled game (hog.js, hog.wasm in
// CODE), the page's sources (PAGE) and the asset folder (ASSETS):
//   node Bundle.mjs ASSETS CODE PAGE OUT
//
// The asset folder goes in packs, each one file: `main`, what the game
// reads up to and on its main screen (the rooms, the indexes, the main
// screen's pictures and the tap's sound); a pack for each later room with
// pictures of its own (the sheets of the sprites its definition places, the
// pictures named after it), where a picture that several rooms show is in a
// pack of those rooms together ("Level_1-Level_6"); `game`, what every level
// needs from its first frame (the level's interface sheets, the find's and the
// wrong tap's sounds, the faces in a first form that holds the characters of
// the game's own texts); and, fetched after those and never waited for, a
// pack for each tune and ambience loop (named after it), `sounds` (the sounds of a level's
// last seconds and end) and `fonts` (the faces whole, for players' names).
// A room after the main screen waits for `game` and its own packs; the page
// loads `main` first and the others once the main screen is up.
//
// Every file the page loads by script is named by its content digest,
// NAME.<16 hex>.EXT; every file has its brotli (FILE.br) and gzip (FILE.gz)
// forms beside it, for the server to choose from; index.html names them all, and sw.js
// keeps them for offline play. Files of an earlier bundle are removed.
import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [assets, code, page, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node Bundle.mjs ASSETS CODE PAGE OUT');
  process.exit(2);
}

const readJson = (file) => JSON.parse(fs.readFileSync(path.join(assets, file), 'utf8'));
const digest = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);

function walk(dir, prefix = '') {
  return fs.readdirSync(path.join(dir, prefix), {withFileTypes: true}).flatMap((entry) => {
    const name = prefix ? `${prefix}/${entry.name}` : entry.name;
    return entry.isDirectory() ? walk(dir, name) : [name];
  });
}

// ---- which file goes in which pack --------------------------------------------

// The asset folder less what the game never reads in a browser: the promotion
// site (the server serves it), the icons (the page's own), the generator's
// stamp, what each scene shows where (for the asset tests) and the pictures'
// sharper copies (NAME@2x, docs/assets.md), which go in packs of their own (below).
const files = walk(assets).filter((f) => !/^(promo|icons)\//.test(f) && f !== '.generated' &&
                                         !/^Level_\d+_BG\.json$/.test(f) && !f.includes('@2x.')).sort();

const order = readJson('rooms/order.json');
const rooms = Object.fromEntries(order.map((name) => [name, readJson(`rooms/${name}.json`)]));
const sprites = readJson('sprites/index.json');

// Up to the main screen: what the main screen shows and plays by itself (its
// buttons' sheet, its backdrop, the tap's sound).
const firstRooms = order.slice(0, order.indexOf('Main_Screen') + 1);
const main = new Set([...files.filter((f) => f.startsWith('rooms/') || f.endsWith('/index.json')),
                      'sprites/menu.png', 'Main_Screen_BG.jpg', 'sounds/Click.wav']);

// The sounds a level plays only near or at its end (the last seconds'
// ticking, the jingles): they follow its pictures, in `sounds`.
const lateSounds = ['sounds/Timers.wav', 'sounds/Jingle_Clear.wav', 'sounds/Jingle_Fail.wav'];

// The interface's sheets only the rooms after a level show (the level
// map's controls and the leaderboard's parts, the More Games page's, the
// leaderboard's glyph font): in those rooms' packs, not in `game`.
const roomSheets = {Level_Map: ['sprites/board.png', 'sprites/glyphs.png'], More_Games: ['sprites/board.png']};

// A room's pictures: its sprites' sheets and the pictures at the top of the
// asset folder named after it (`Level_3_BG.jpg`, `Level_Map_Clear.jpg`).
function roomPictures(name) {
  const room = rooms[name];
  const named = new Set(files.filter((f) => !f.includes('/') && f.startsWith(`${name}_`) && f.endsWith('.jpg')));
  for (const sheet of roomSheets[name] || []) named.add(sheet);
  for (const inst of room.instances)
    if (inst.sprite && sprites[inst.sprite]) named.add(`sprites/${sprites[inst.sprite].sheet}`);
  return [...named].filter((f) => files.includes(f) && !main.has(f));
}
// What a room plays streamed (its tune, any other loop it names): each such
// file is a pack of its own, which no room waits for.
const roomStreams = (name) => Object.values(rooms[name]).filter((v) => typeof v === 'string')
                                  .map((v) => `sounds/${v}.ogg`).filter((f) => files.includes(f));
const streamPack = (file) => path.basename(file, '.ogg');

const later = order.slice(firstRooms.length);
const usedBy = new Map();  // picture -> the later rooms that show it
for (const room of later)
  for (const file of roomPictures(room)) usedBy.set(file, [...(usedBy.get(file) || []), room]);

// The faces: every character of each, for the players' names; `game`
// holds a first form of each, the characters the game's own texts draw.
const faces = files.filter((f) => f.startsWith('fonts/') && f.endsWith('.ttf'));

const packFiles = new Map([['main', []], ['game', []], ['sounds', []], ['fonts', []]]);
for (const file of files) {
  const name = main.has(file) ? 'main' : usedBy.has(file) ? usedBy.get(file).join('-') :
               file.endsWith('.ogg') ? streamPack(file) : lateSounds.includes(file) ? 'sounds' :
               faces.includes(file) ? 'fonts' : 'game';
  if (!packFiles.has(name)) packFiles.set(name, []);
  packFiles.get(name).push(file);
}
// room -> the packs it waits for beside main; room -> those it plays on without
// waiting for them, fetched after the others (the late sounds, small; its
// streams; the whole faces).
const needs = {}, then = {};
for (const room of later) {
  needs[room] = ['game', ...[...packFiles.keys()].filter((p) => p.split('-').includes(room))];
  then[room] = ['sounds', ...roomStreams(room).map(streamPack), 'fonts'];
}
for (const room of firstRooms) then[room] = roomStreams(room).map(streamPack);
// Each pack's sharper copies in a pack of its own, NAME_2x, which no room
// waits for: the page fetches them after the others on a dense screen, or
// once the player zooms, and the game draws each picture from its copy once
// it is in.
const sharp = {};  // pack -> its copies' pack
for (const [name, list] of [...packFiles]) {
  const copies = list.map((f) => f.replace(/\.(png|jpg)$/, '@2x.$1')).filter((f) => f.includes('@2x.') &&
                                                                               fs.existsSync(path.join(assets, f)));
  if (copies.length) packFiles.set(sharp[name] = `${name}_2x`, copies);
}

// ---- writing ----------------------------------------------------------------------

fs.mkdirSync(out, {recursive: true});
const written = new Set();

// Writes a file under its digest name; returns that name.
function writeNamed(stem, extension, bytes) {
  const name = `${stem}.${digest(bytes)}.${extension}`;
  const file = path.join(out, name);
  if (!fs.existsSync(file) || !fs.readFileSync(file).equals(bytes)) fs.writeFileSync(file, bytes);
  written.add(name);
  return name;
}

function writePlain(name, bytes) {
  const file = path.join(out, name);
  if (!fs.existsSync(file) || !fs.readFileSync(file).equals(bytes)) fs.writeFileSync(file, bytes);
  written.add(name);
  return name;
}

// The first form of a face: the characters of the game's own texts (printable
// ASCII and any other character the rooms' definitions hold), cut by fonttools'
// subsetter with all that shapes and hints them, so that they draw exactly as
// the full face draws them (the same metrics, kerning and hinting).
const roomText = order.map((name) => fs.readFileSync(path.join(assets, `rooms/${name}.json`), 'utf8')).join('');
const characters = ['U+0020-007E', ...[...new Set([...roomText].filter((c) => c.codePointAt(0) > 0x7e))]
                                          .map((c) => `U+${c.codePointAt(0).toString(16).toUpperCase()}`)];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'bundle-'));
function firstForm(face) {
  const file = path.join(scratch, path.basename(face));
  execFileSync('pyftsubset', [path.join(assets, face), `--unicodes=${characters.join(',')}`, '--layout-features=*',
                              '--legacy-kern', '--notdef-outline', '--name-IDs=*', '--name-languages=*',
                              '--no-glyph-names', `--output-file=${file}`]);
  return fs.readFileSync(file);
}
const firstForms = new Map();  // face -> its first form, in `game`
for (const face of faces) {
  const bytes = firstForm(face);
  firstForms.set(face, bytes);
  // A face cut to these characters already (the monospace one) is in `game` alone.
  if (2 * bytes.length > fs.statSync(path.join(assets, face)).size)
    packFiles.set('fonts', packFiles.get('fonts').filter((f) => f !== face));
}
fs.rmSync(scratch, {recursive: true, force: true});
packFiles.get('game').push(...faces);

// A pack: a little-endian 32-bit length, a JSON list of [path, bytes], the files' bytes in that order.
function packBytes(name, list) {
  const contents = list.map((f) => (name === 'game' && firstForms.get(f)) || fs.readFileSync(path.join(assets, f)));
  const header = Buffer.from(JSON.stringify(list.map((f, i) => [f, contents[i].length])));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(header.length);
  return Buffer.concat([length, header, ...contents]);
}

const packs = {};
for (const [name, list] of packFiles) {
  const bytes = packBytes(name, list);
  packs[name] = {file: writeNamed(name, 'data', bytes), bytes: bytes.length};
}

const codeFile = (name) => {
  const bytes = fs.readFileSync(path.join(code, name));
  const [stem, extension] = name.split('.');
  return {file: writeNamed(stem, extension, bytes), bytes: bytes.length};
};
const game = {js: codeFile('hog.js'), wasm: codeFile('hog.wasm')};
const pageJs = writeNamed('page', 'js', fs.readFileSync(path.join(page, 'page.js')));
const pageCss = writeNamed('page', 'css', fs.readFileSync(path.join(page, 'page.css')));
const icons = fs.readdirSync(path.join(assets, 'icons')).filter((f) => f.endsWith('.png')).sort();
for (const icon of icons) writePlain(icon, fs.readFileSync(path.join(assets, 'icons', icon)));
writePlain('manifest.webmanifest', fs.readFileSync(path.join(page, 'manifest.webmanifest')));

// What the page loads by script and what the worker keeps.
const loaded = [game.js.file, game.wasm.file, ...Object.values(packs).map((p) => p.file)];
const fetchedByWorker = ['index.html', pageJs, pageCss, 'manifest.webmanifest', ...icons];
const version = digest(Buffer.from([...fetchedByWorker.slice(1), ...loaded].join('\n') +
                                   fs.readFileSync(path.join(page, 'index.html'))));
const table = {version, code: game, packs, needs, then, fuller: {game: 'fonts'}, sharp};
const html = fs.readFileSync(path.join(page, 'index.html'), 'utf8')
                 .replace('@PAGE_CSS@', pageCss).replace('@PAGE_JS@', pageJs)
                 .replace('@BUNDLE@', JSON.stringify(table).replace(/</g, '\\u003c'));
writePlain('index.html', Buffer.from(html));
const quoted = (list) => list.map((f) => `'${f}'`).join(', ');
const worker = fs.readFileSync(path.join(page, 'sw.js.in'), 'utf8')
                   .replace('@HOG_BUNDLE_VERSION@', version)
                   .replace('@HOG_WORKER_FILES@', quoted(fetchedByWorker))
                   .replace('@HOG_PAGE_FILES@', quoted(loaded));

// The compressed forms, made once for each file's content (a digest name
// never changes its bytes; a picture's is a few bytes larger than the picture).
function compress(name) {
  const file = path.join(out, name);
  for (const [suffix, command] of [['br', ['brotli', '-q', '11', '-c']], ['gz', ['gzip', '-9', '-n', '-c']]]) {
    const packed = `${file}.${suffix}`;
    if (fs.existsSync(packed) && fs.statSync(packed).mtimeMs >= fs.statSync(file).mtimeMs) {
      written.add(`${name}.${suffix}`);
      continue;
    }
    fs.writeFileSync(packed, execFileSync(command[0], [...command.slice(1), file], {maxBuffer: 1 << 30}));
    written.add(`${name}.${suffix}`);
  }
}
writePlain('sw.js', Buffer.from(worker));
for (const name of [...written]) compress(name);

for (const name of fs.readdirSync(out))
  if (!written.has(name)) fs.rmSync(path.join(out, name), {recursive: true, force: true});

const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
console.log(`bundle ${version}: ` + Object.entries(packs).map(([n, p]) => `${n} ${mb(p.bytes)}`).join(', '));

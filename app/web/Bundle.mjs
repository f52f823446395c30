// Makes the web bundle in OUT from the compiled game (hog.js, hog.wasm in
// CODE), the page's sources (PAGE) and the asset folder (ASSETS):
//   node Bundle.mjs ASSETS CODE PAGE OUT
//
// The asset folder goes in packs, each one file: `main`, what the game
// reads up to and on its main screen (the rooms, the indexes, the main
// screen's pictures and the tap's sound); a pack for each later
// room with files of its own (the sheets of the sprites its definition
// places, its tune and ambience, its pictures), where a file that several rooms use is in
// a pack of those rooms together ("Level_1-Level_6"); and `game`,
// everything else (the fonts, the interface's sheets, the sounds). A room
// after the main screen needs `game` and its own packs; the page loads
// `main` first and the others once the main screen is up.
//
// Every file the page loads by script is named by its content digest,
// NAME.<16 hex>.EXT; every file has its brotli (FILE.br) and gzip (FILE.gz)
// forms beside it, for the server to choose from; index.html names them all, and sw.js
// keeps them for offline play. Files of an earlier bundle are removed.
import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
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
// stamp, what each scene shows where (for the asset tests) and, for now, the
// pictures' sharper copies (NAME@2x, docs/assets.md): the packs carry 1x.
const files = walk(assets).filter((f) => !/^(promo|icons)\//.test(f) && f !== '.generated' &&
                                         !/^Level_\d+_BG\.json$/.test(f) && !f.includes('@2x.')).sort();

const order = readJson('rooms/order.json');
const rooms = Object.fromEntries(order.map((name) => [name, readJson(`rooms/${name}.json`)]));
const sprites = readJson('sprites/index.json');

// Up to the main screen: what the main screen shows and plays by itself (its
// buttons' sheet, its backdrop, the tap's sound); not its tune, a megabyte.
const firstRooms = order.slice(0, order.indexOf('Main_Screen') + 1);
const main = new Set([...files.filter((f) => f.startsWith('rooms/') || f.endsWith('/index.json')),
                      'sprites/menu.png', 'Main_Screen_BG.jpg', 'sounds/Click.wav']);

// A room's own files: its sprites' sheets, its tune and ambience, and the pictures at the
// top of the asset folder named after it (`Level_3_BG.jpg`, `Level_Map_Clear.jpg`).
function roomFiles(name) {
  const room = rooms[name];
  const named = new Set(files.filter((f) => !f.includes('/') && f.startsWith(`${name}_`) && f.endsWith('.jpg')));
  for (const inst of room.instances)
    if (inst.sprite && sprites[inst.sprite]) named.add(`sprites/${sprites[inst.sprite].sheet}`);
  for (const loop of [room.music, room.ambience]) if (loop) named.add(`sounds/${loop}.ogg`);
  return [...named].filter((f) => files.includes(f) && !main.has(f));
}
const later = order.slice(firstRooms.length);
const usedBy = new Map();  // file -> the rooms that use it
for (const room of later)
  for (const file of roomFiles(room)) usedBy.set(file, [...(usedBy.get(file) || []), room]);

const packFiles = new Map([['main', []], ['game', []]]);
for (const file of files) {
  const name = main.has(file) ? 'main' : usedBy.has(file) ? usedBy.get(file).join('-') : 'game';
  if (!packFiles.has(name)) packFiles.set(name, []);
  packFiles.get(name).push(file);
}
const needs = {};  // room -> the packs it needs beside main
for (const room of later) needs[room] = ['game', ...[...packFiles.keys()].filter((p) => p.split('-').includes(room))];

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

// A pack: a little-endian 32-bit length, a JSON list of [path, bytes], the files' bytes in that order.
function packBytes(list) {
  const contents = list.map((f) => fs.readFileSync(path.join(assets, f)));
  const header = Buffer.from(JSON.stringify(list.map((f, i) => [f, contents[i].length])));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(header.length);
  return Buffer.concat([length, header, ...contents]);
}

const packs = {};
for (const [name, list] of packFiles) {
  const bytes = packBytes(list);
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
const table = {version, code: game, packs, needs};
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

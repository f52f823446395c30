// The bundle as a page has it: its table (in index.html) and the wait until
// the browser keeps every file of it for offline play; and the bytes of a
// file as the server sends it to a browser.
import http from 'node:http';

// Resolves once the page's cache holds the page and every file its table
// names, and the service worker controls the page.
export function allKept(game, timeout = 90000) {
  return game.page.waitForFunction(async () => {
    const table = JSON.parse(document.getElementById('bundle').textContent);
    const files = ['index.html', table.code.js.file, table.code.wasm.file,
                   ...Object.values(table.packs).map((p) => p.file)];
    const cache = await caches.open('hog-bundle');
    const kept = new Set((await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)));
    return navigator.serviceWorker.controller !== null && files.every((f) => kept.has(f));
  }, {timeout, polling: 250});
}

// The files the page's cache holds, by path ("/index.html").
export function keptPaths(page) {
  return page.evaluate(async () => {
    const cache = await caches.open('hog-bundle');
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
}

// The body bytes of a file as the server sends it to a browser that takes brotli and gzip.
export function sentBytes(url) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers: {'Accept-Encoding': 'gzip, deflate, br'}}, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve(bytes));
    }).on('error', reject);
  });
}

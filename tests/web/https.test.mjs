// The game over HTTPS from hog-server itself, under a name that is not
// localhost (game.test, mapped to 127.0.0.1), as a phone on the local
// network meets it: a secure context, so its service worker registers, the
// browser finds it installable, and a reload without the network reaches
// the main screen. The certificate is the test's own; the browser trusts
// its key (as a phone trusts the authority it was given).
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import {after, before, test} from 'node:test';

import {GamePage, launchBrowser} from './lib/browser.mjs';
import {makeCertificate, requireBundle, startServer} from './lib/programs.mjs';

requireBundle();
const served = {server: null, browser: null, certificate: null};

before(async () => {
  served.certificate = makeCertificate('game.test');
  served.server = await startServer({more: ['--tls-cert', served.certificate.cert, '--tls-key', served.certificate.key]});
  // The base64 SHA-256 of the server certificate's public key: Chromium
  // takes a certificate with that key as valid.
  const leaf = new crypto.X509Certificate(fs.readFileSync(served.certificate.cert));
  const spki = crypto.createHash('sha256').update(leaf.publicKey.export({type: 'spki', format: 'der'})).digest('base64');
  served.browser = await launchBrowser(['--host-resolver-rules=MAP game.test 127.0.0.1',
                                        `--ignore-certificate-errors-spki-list=${spki}`]);
});
after(async () => {
  await served.browser?.close();
  await served.server?.stop();
  if (served.certificate) fs.rmSync(served.certificate.dir, {recursive: true, force: true});
});

test('over https under a LAN name the game installs and reloads offline', async () => {
  assert.match(served.server.url, /^https:\/\//);
  const port = new URL(served.server.url).port;
  // The browser's own profile, not a private one: a private window never installs.
  const context = served.browser.defaultBrowserContext();
  const game = await GamePage.open(context, `https://game.test:${port}/`);
  const page = game.page;
  assert.equal(await page.evaluate(() => window.isSecureContext), true);
  const headers = await page.evaluate(async () => {
    const reply = await fetch('/', {cache: 'no-store'});
    return {hsts: reply.headers.get('strict-transport-security'), cache: reply.headers.get('cache-control')};
  });
  assert.match(headers.hsts ?? '', /^max-age=\d+/);
  assert.equal(headers.cache, 'no-cache');

  // Ready once a worker is active; activated once it has cleared the files of an earlier bundle.
  const worker = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const active = registration.active;
    if (active.state === 'activating') await new Promise((resolve) => active.addEventListener('statechange', resolve));
    return {scope: registration.scope, active: active.state};
  });
  assert.equal(worker.scope, `https://game.test:${port}/`);
  assert.equal(worker.active, 'activated');

  const session = await page.createCDPSession();
  const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);

  await served.server.stop();
  await page.setOfflineMode(true);
  await page.reload();
  await game.mainScreen();
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
  assert.deepEqual(game.errors, []);
  await page.close();
});

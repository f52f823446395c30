// The game's page: loads the game onto the canvas and does what a page does
// for a game on a phone. The game stops while the page is hidden or the
// phone is held upright (it asks to be turned); the browser's Back is the
// phone's Back key (closing an open dialog first); nothing opens a menu or
// zooms under the fingers; the first tap on a phone asks for full screen; a
// service worker keeps the game for offline play. window.hogState() gives
// the game's state, as the headless runner's `state` command prints it, and
// window.hogPointInside(KIND) the port point where its `tap-instance` taps.
//
// The download: the bundle's table (in index.html, made by Bundle.mjs) names
// the game's code and the packs of the asset folder. The code and the `main`
// pack come first, under a progress bar; the other packs once the main screen
// is up, the next level's room first, one after another, what a room plays
// without waiting for it (its tune, the whole faces) after what it waits
// for; a room whose packs are not in yet waits under a loading card (the
// game stands still) while they are fetched at once. Every file is kept in the browser's cache as it
// downloads (the worker answers from the same cache), so one download serves
// the page and the offline play, and a later visit downloads nothing.
'use strict';

(function() {
  const $ = function(id) { return document.getElementById(id); };
  const upright = matchMedia('(orientation: portrait) and (pointer: coarse)');
  const bundle = JSON.parse($('bundle').textContent);
  let running = false;

  const notices = {
    storage: 'This browser does not let the game keep its data: your progress will not be saved.',
  };

  window.Module = {
    canvas: $('canvas'),
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    instantiateWasm: function(imports, receive) {
      wasm.then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) { receive(instance, module); });
      }).catch(cannotLoad);
      return {};
    },
    preRun: [function() {
      Module.addRunDependency('main pack');
      mainPack.then(function(bytes) {
        install('main', bytes);
        Module.removeRunDependency('main pack');
      }, cannotLoad);
    }],
    hogRoomReady: roomReady,
    hogNotice: function(kind) {
      $('notice-text').textContent = notices[kind] || kind;
      $('notice').hidden = false;
    },
    // What the game tells the page: "started", "main-screen" (its first frame), "ended", "failed".
    hogEvent: function(what) {
      if (what === 'started') {
        running = true;
        inFront();
      } else if (what === 'main-screen') {
        $('loading').hidden = true;
        window.hogMainScreenAt = performance.now();
        setTimeout(inBackground);  // after the game's frame
        if ('serviceWorker' in navigator) {  // its few files after the first download
          navigator.serviceWorker.register('sw.js').catch(function(e) { console.warn('no offline play: ' + e); });
        }
      } else if (what === 'ended') {
        $('ended').hidden = false;
      } else if (what === 'failed') {
        $('loading').hidden = true;
        $('failed').hidden = false;
      }
    },
    onRuntimeInitialized: function() {
      window.hogState = function() { return JSON.parse(Module.UTF8ToString(Module._hog_state())); };
      window.hogPointInside = function(kind) {
        return JSON.parse(Module.ccall('hog_point_inside', 'string', ['string'], [kind]));
      };
    },
  };

  // ---- the download ----------------------------------------------------------------

  const sleep = function(ms) { return new Promise(function(resolve) { setTimeout(resolve, ms); }); };
  const cache = 'caches' in window ? caches.open('hog-bundle').catch(function() { return null; }) : Promise.resolve(null);

  // A file of the bundle as it comes: the kept copy, or the network's, kept as it arrives.
  async function fetched(file) {
    const kept = await cache;
    const hit = kept && await kept.match(file).catch(function() { return undefined; });
    const response = hit || await fetch(file);
    if (!response.ok) throw new Error(file + ': ' + response.status);
    if (kept && !hit) kept.put(file, response.clone()).catch(function() {});
    return response;
  }

  // The bytes of a file of the bundle; `progress` is told of every piece that comes.
  async function download(file, progress) {
    return bytesOf(await fetched(file), progress);
  }

  async function bytesOf(response, progress) {
    const reader = response.body.getReader();
    const pieces = [];
    let length = 0;
    for (;;) {
      const piece = await reader.read();
      if (piece.done) break;
      pieces.push(piece.value);
      length += piece.value.length;
      progress(piece.value.length);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const piece of pieces) {
      bytes.set(piece, at);
      at += piece.length;
    }
    return bytes;
  }

  // Every pack: its file and size, the bytes come so far, whether it is in.
  const packs = {};
  for (const name in bundle.packs) packs[name] = {file: bundle.packs[name].file, bytes: bundle.packs[name].bytes, got: 0};

  // A pack: a little-endian 32-bit length, a JSON list of [path, bytes], the files' bytes in that order.
  // A pack that comes after the game started has its files checked by the game.
  // A file that a fuller pack holds too (`game`'s first forms of the faces,
  // `fonts` the whole ones) is not written over that pack's once it is in.
  function install(name, bytes) {
    const length = new DataView(bytes.buffer, bytes.byteOffset, 4).getUint32(0, true);
    const list = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + length)));
    const fuller = packs[bundle.fuller[name]];
    const written = [];
    let at = 4 + length;
    for (const [file, size] of list) {
      const place = '/assets/' + file;
      if (!(fuller && fuller.in && fuller.files.indexOf(file) >= 0)) {
        Module.FS.mkdirTree(place.slice(0, place.lastIndexOf('/')));
        Module.FS.writeFile(place, bytes.subarray(at, at + size));
        written.push(file);
      }
      at += size;
    }
    packs[name].files = list.map(function(f) { return f[0]; });
    packs[name].in = true;
    if (running) Module.ccall('hog_check_pack', null, ['string'], [JSON.stringify(written)]);
  }

  // The first download: the game's code and the main screen's pack, at once.
  const first = {got: 0, bytes: bundle.code.js.bytes + bundle.code.wasm.bytes + packs.main.bytes};
  const firstProgress = function(bytes) {
    first.got += bytes;
    $('loaded').style.width = (100 * first.got / first.bytes) + '%';
  };
  // The game's code is compiled as it comes, its pieces counted on the way.
  const wasm = fetched(bundle.code.wasm.file).then(function(response) {
    const [compiled, counted] = response.body.tee();
    bytesOf(new Response(counted), firstProgress).catch(function() {});
    return WebAssembly.compileStreaming(new Response(compiled, {headers: {'Content-Type': 'application/wasm'}}));
  });
  const mainPack = download(packs.main.file, function(bytes) { packs.main.got += bytes; firstProgress(bytes); });
  download(bundle.code.js.file, firstProgress).then(function(bytes) {
    const code = document.createElement('script');
    code.textContent = new TextDecoder().decode(bytes);
    document.body.appendChild(code);
  }, cannotLoad);

  function cannotLoad(error) {
    console.warn('the game could not be downloaded: ' + error);
    $('loading').hidden = true;
    $('failed-text').textContent = 'The game could not be downloaded. Check the connection and try again.';
    $('failed').hidden = false;
  }

  // A pack fetched and put in place once; after a failure, again no sooner than 3 s later.
  function load(name) {
    const pack = packs[name];
    if (!pack.loading && !(pack.failedAt > performance.now() - 3000)) {
      pack.got = 0;
      pack.loading = download(pack.file, function(bytes) {
        pack.got += bytes;
        showWaiting();
      }).then(function(bytes) { install(name, bytes); }, function(error) {
        pack.loading = null;
        pack.failedAt = performance.now();
        showWaiting();
        throw error;
      });
    }
    return pack.loading || Promise.reject(new Error(name + ' failed a moment ago'));
  }

  // After the main screen, one after another, each time the first not in
  // of: what the room being played plays on without waiting for it (its
  // tune and ambience; on the main screen, one tap from the next level,
  // after that level's packs), the next level's room's packs, those of the
  // rooms that are no scene (the level map's, the help's), what the next
  // level's room plays on, then the coming levels' rooms' packs, each
  // room's waited-for packs before the others, then any other; then, once
  // wanted, the sharper copies of each in that order (docs/assets.md); none
  // begins while a room waits for its own.
  function nextPack() {
    const ahead = JSON.parse(Module.UTF8ToString(Module._hog_rooms_ahead()));  // no ccall: the game may be waiting on a question
    const rooms = Object.keys(bundle.needs);
    const needs = function(room) { return bundle.needs[room] || []; };
    const then = function(room) { return bundle.then[room] || []; };
    const others = rooms.filter(function(r) { return ahead.indexOf(r) < 0; });  // no scene of the coming levels
    let order = playing in bundle.needs ? then(playing).concat(needs(ahead[0])) : needs(ahead[0]).concat(then(playing));
    for (const room of others) order = order.concat(needs(room));
    order = order.concat(then(ahead[0]));
    for (const room of others.concat(ahead, rooms)) order = order.concat(needs(room), then(room));
    const all = order.concat(Object.keys(packs)), copies = Object.values(bundle.sharp);
    const first = all.find(function(name) { return !packs[name].in && copies.indexOf(name) < 0; });
    if (first || !sharpWanted) return first;
    return ['main'].concat(all).map(function(name) { return bundle.sharp[name]; })
                   .find(function(name) { return name && !packs[name].in; });
  }
  async function inBackground() {
    for (;;) {
      while (waitingFor !== null) await sleep(100);
      const name = nextPack();
      if (!name && sharpWanted) return;
      if (!name) await new Promise(function(resolve) { wantSharp = resolve; });
      else await load(name).catch(function() { return sleep(3000); });
    }
  }

  // The sharper pictures are wanted on a dense screen, or once a second finger zooms.
  let sharpWanted = window.devicePixelRatio >= 1.5, wantSharp = null;
  document.addEventListener('touchstart', function(e) {
    if (e.touches.length < 2 || sharpWanted) return;
    sharpWanted = true;
    if (wantSharp) wantSharp();
  }, {passive: true});

  // The room a room change waits for: ready once its packs are in; until
  // then they are fetched at once, under the loading card.
  let waitingFor = null;
  let playing = 'Main_Screen';  // the room entered last
  function roomReady(room) {
    const missing = (bundle.needs[room] || []).filter(function(name) { return !packs[name].in; });
    waitingFor = missing.length ? room : null;
    if (!missing.length) playing = room;
    for (const name of missing) load(name).catch(function() {});
    showWaiting();
    return missing.length === 0;
  }

  function showWaiting() {
    $('waiting').hidden = waitingFor === null;
    if (waitingFor === null) return;
    const names = bundle.needs[waitingFor];
    const got = names.reduce(function(sum, name) { return sum + (packs[name].in ? packs[name].bytes : packs[name].got); }, 0);
    const bytes = names.reduce(function(sum, name) { return sum + packs[name].bytes; }, 0);
    $('waited').style.width = (100 * got / bytes) + '%';
    const failed = names.some(function(name) { return !packs[name].in && !packs[name].loading; });
    $('waiting-text').textContent = failed ? 'Waiting for the network\u2026' : 'Loading the scene\u2026';
  }

  // ---- the page ------------------------------------------------------------------------

  // The game runs only while a player can see it.
  function inFront() {
    if (running) Module._hog_set_in_front(document.visibilityState === 'visible' && !upright.matches ? 1 : 0);
  }
  document.addEventListener('visibilitychange', inFront);
  upright.addEventListener('change', inFront);

  // The browser's Back: one history entry of our own, put back after each Back.
  history.replaceState({hog: 'base'}, '');
  history.pushState({hog: 'game'}, '');
  window.addEventListener('popstate', function() {
    if (!$('ended').hidden) {
      history.back();  // the game is over: Back leaves the page
      return;
    }
    if (running && !(Module.hogDialogs && Module.hogDialogs.back())) Module._hog_back();
    history.pushState({hog: 'game'}, '');
  });

  document.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function(e) { e.preventDefault(); });
  $('notice-close').addEventListener('click', function() { $('notice').hidden = true; });
  $('again').addEventListener('click', function() { location.reload(); });

  // Full screen, landscape, at the first tap on a phone (where the browser allows it).
  document.addEventListener('touchend', function first() {
    document.removeEventListener('touchend', first, true);
    const page = document.documentElement;
    if (!page.requestFullscreen || document.fullscreenElement) return;
    page.requestFullscreen({navigationUI: 'hide'}).then(function() {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function() {});
  }, true);
})();

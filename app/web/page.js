// The game's page: loads the game (hog.js) onto the canvas and does what a
// page does for a game on a phone. The game stops while the page is hidden
// or the phone is held upright (it asks to be turned); the browser's Back is
// the phone's Back key (closing an open dialog first); nothing opens a menu
// or zooms under the fingers; the first tap on a phone asks for full screen;
// a service worker keeps the game for offline play. window.hogState() gives
// the game's state, as the headless runner's `state` command prints it, and
// window.hogPointInside(KIND) the port point where its `tap-instance` taps.
'use strict';

(function() {
  const $ = function(id) { return document.getElementById(id); };
  const upright = matchMedia('(orientation: portrait) and (pointer: coarse)');
  let running = false;

  const notices = {
    storage: 'This browser does not let the game keep its data: your progress will not be saved.',
  };

  window.Module = {
    canvas: $('canvas'),
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    setStatus: function(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) $('loaded').style.width = (100 * m[1] / m[2]) + '%';
    },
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

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function() {
      navigator.serviceWorker.register('sw.js').catch(function(e) { console.warn('no offline play: ' + e); });
    });
  }
})();

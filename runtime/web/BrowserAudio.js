// The page's sound for BrowserPlatform. A browser starts a page's audio
// suspended and lets it run only from inside a user activation: the end of a
// touch, a pointer's lift, a click or a key (a touch's start is none, and a
// tap on the canvas sends no mouse events). Every one of them wakes the
// audio up while it is not running, so the first tap of any kind starts the
// sound, and the first one after the browser suspended it again (a page
// hidden, a phone locked or called) starts it again; coming back into view
// tries at once, where the browser allows it. Module.hogSoundsHeard(NAME)
// says how many plays of a sound the speakers have been given (the tests
// hear the game through it).
mergeInto(LibraryManager.library, {
  hog_listen_activation: function(platform) {
    const wake = function() {
      const SDL2 = Module['SDL2'];
      const audio = SDL2 && SDL2.audioContext;
      if (audio && audio.state !== 'running' && audio.state !== 'closed') audio.resume().catch(function() {});
    };
    for (const kind of ['touchend', 'pointerup', 'click', 'keydown']) window.addEventListener(kind, wake, true);
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'visible') wake();
    });
    Module.hogSoundsHeard = function(name) {
      return Module.ccall('hog_sounds_heard', 'number', ['number', 'string'], [platform, name]);
    };
  },
});

// The page's fingers and mouse for BrowserPlatform, at the page's own
// precision (emscripten's html5 events round positions to whole CSS pixels,
// a pixel and a half of the port on a phone). Touches on the canvas never
// scroll, zoom or turn into mouse events; a mouse press starts on the canvas
// and its moves and lift are followed anywhere, so a drag off it still ends.
// A move that moves nothing is the browser's own after a change of layout
// (entering full screen, where a phone's mouse is at the page's corner): it
// must not take the point of the finger that has just lifted.
mergeInto(LibraryManager.library, {
  hog_listen_pointers: function(platform) {
    const canvas = Module.canvas;
    const send = function(kind, finger, x, y) { _hog_pointer_event(platform, kind, finger, x, y); };
    const touches = function(kind) {
      return function(event) {
        event.preventDefault();
        for (const t of event.changedTouches) send(kind, t.identifier, t.clientX, t.clientY);
      };
    };
    canvas.addEventListener('touchstart', touches(0), {passive: false});
    canvas.addEventListener('touchmove', touches(1), {passive: false});
    canvas.addEventListener('touchend', touches(2), {passive: false});
    canvas.addEventListener('touchcancel', touches(2), {passive: false});
    // The mouse is finger -1, its right button (the second finger's stand-in) -2.
    const button = function(event) { return event.button === 0 ? -1 : event.button === 2 ? -2 : 0; };
    canvas.addEventListener('mousedown', function(event) {
      if (!button(event)) return;
      event.preventDefault();
      send(0, button(event), event.clientX, event.clientY);
    });
    window.addEventListener('mousemove', function(event) {
      if (event.movementX !== 0 || event.movementY !== 0) send(1, -1, event.clientX, event.clientY);
    });
    window.addEventListener('mouseup', function(event) {
      if (button(event)) send(2, button(event), event.clientX, event.clientY);
    });
  },
});

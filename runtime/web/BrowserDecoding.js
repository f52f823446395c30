// The browser's side of BrowserDecoding and BrowserAssetDecoding:
// createImageBitmap decodes the bytes at the size asked or at their own, a
// canvas gives them back as RGBA, both in a worker of the page where the
// browser has canvases there (else the canvas is the page's, on its main
// thread); the results wait in their queue (the web's pictures, the asset
// folder's) until the game takes them.
mergeInto(LibraryManager.library, {
  $HogPictures: {
    queues: [],          // by number: the results waiting, and the ids whose result is not wanted
    worker: undefined,   // made at the first decode; null where there is none

    queue: function(n) {
      return HogPictures.queues[n] || (HogPictures.queues[n] = {done: [], cancelled: new Set()});
    },

    // A blob's picture as {width, height, rgba} (0 x 0 when it cannot be
    // decoded), `width` 0 for its own size. Self-contained: it runs in the worker too.
    pixels: async function(blob, width, height) {
      try {
        const options = {premultiplyAlpha: 'none', colorSpaceConversion: 'none'};
        if (width > 0) Object.assign(options, {resizeWidth: width, resizeHeight: height, resizeQuality: 'high'});
        const bitmap = await createImageBitmap(blob, options);
        width = bitmap.width, height = bitmap.height;
        const canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(width, height)
                                                               : Object.assign(document.createElement('canvas'),
                                                                               {width: width, height: height});
        const context = canvas.getContext('2d', {willReadFrequently: true});
        context.drawImage(bitmap, 0, 0, width, height);
        bitmap.close();
        return {width: width, height: height, rgba: context.getImageData(0, 0, width, height).data};
      } catch (e) {
        return {width: 0, height: 0, rgba: null};
      }
    },

    startWorker: function() {
      if (typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined') return null;
      const source = 'const pixels = ' + HogPictures.pixels.toString() + ';\n' +
                     'onmessage = async function(e) {\n' +
                     '  const job = e.data, picture = await pixels(job.blob, job.width, job.height);\n' +
                     '  const moved = picture.rgba ? [picture.rgba.buffer] : [];  // handed over, not copied\n' +
                     '  postMessage({queue: job.queue, id: job.id, picture: picture}, moved);\n' +
                     '};\n';
      try {
        const worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
        worker.onmessage = function(e) { HogPictures.finished(e.data.queue, e.data.id, e.data.picture); };
        return worker;
      } catch (e) {
        return null;
      }
    },

    // The blob holds the bytes: the only copy the page keeps, until the browser has decoded them.
    decode: function(queue, id, blob, width, height) {
      if (HogPictures.worker === undefined) HogPictures.worker = HogPictures.startWorker();
      if (HogPictures.worker) {
        HogPictures.worker.postMessage({queue: queue, id: id, blob: blob, width: width, height: height});
      } else {
        HogPictures.pixels(blob, width, height).then(function(picture) { HogPictures.finished(queue, id, picture); });
      }
    },

    finished: function(queue, id, picture) {
      const q = HogPictures.queue(queue);
      if (q.cancelled.delete(id)) return;
      picture.id = id;
      q.done.push(picture);
    },
  },

  // Decodes `size` bytes to `width` x `height` pixels (0: the picture's own
  // size) into a queue; the bytes are the caller's again once this returns.
  hog_picture_decode__deps: ['$HogPictures'],
  hog_picture_decode: function(queue, id, bytesPtr, size, png, width, height) {
    const blob = new Blob([HEAPU8.subarray(bytesPtr, bytesPtr + size)], {type: png ? 'image/png' : 'image/jpeg'});
    HogPictures.decode(queue, id, blob, width, height);
  },

  hog_picture_cancel__deps: ['$HogPictures'],
  hog_picture_cancel: function(queue, id) {
    const q = HogPictures.queue(queue), waiting = q.done.length;
    q.done = q.done.filter(function(r) { return r.id !== id; });
    if (q.done.length === waiting) q.cancelled.add(id);  // still with the browser
  },

  // Whether a decoded picture waits in the queue: its id and size (0 x 0
  // when it could not be decoded) set, for hog_picture_take.
  hog_picture_next__deps: ['$HogPictures'],
  hog_picture_next: function(queue, idPtr, widthPtr, heightPtr) {
    const next = HogPictures.queue(queue).done[0];
    if (!next) return 0;
    HEAP32[idPtr >> 2] = next.id;
    HEAP32[widthPtr >> 2] = next.width;
    HEAP32[heightPtr >> 2] = next.height;
    return 1;
  },

  // Takes the picture hog_picture_next told of out of the queue, its RGBA
  // pixels written to `into` (room for width x height x 4 bytes), or dropped when 0.
  hog_picture_take__deps: ['$HogPictures'],
  hog_picture_take: function(queue, into) {
    const next = HogPictures.queue(queue).done.shift();
    if (next && next.rgba && into) HEAPU8.set(next.rgba, into);
  },
});

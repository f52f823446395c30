// The browser's side of BrowserDecoding: createImageBitmap decodes the bytes
// (off the page's main thread) at the size asked, a canvas gives them back
// as RGBA; the results wait in a queue until the game takes them.
mergeInto(LibraryManager.library, {
  $HogPictures: {
    done: [],
    cancelled: null,  // ids whose result is not wanted (a Set, made at the first decode)

    decode: async function(id, bytes, type, width, height) {
      let result = {id: id, width: 0, height: 0, rgba: new Uint8Array(1)};
      try {
        const options = {premultiplyAlpha: 'none', colorSpaceConversion: 'none',
                         resizeWidth: width, resizeHeight: height, resizeQuality: 'high'};
        const bitmap = await createImageBitmap(new Blob([bytes], {type: type}), options);
        const canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(width, height)
                                                               : Object.assign(document.createElement('canvas'),
                                                                               {width: width, height: height});
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0, width, height);
        bitmap.close();
        result = {id: id, width: width, height: height, rgba: context.getImageData(0, 0, width, height).data};
      } catch (e) {
        // reported as a picture that could not be decoded
      }
      if (HogPictures.cancelled.delete(id)) return;
      HogPictures.done.push(result);
    },
  },

  hog_picture_decode__deps: ['$HogPictures'],
  hog_picture_decode: function(id, bytesPtr, size, png, width, height) {
    if (!HogPictures.cancelled) HogPictures.cancelled = new Set();
    HogPictures.decode(id, HEAPU8.slice(bytesPtr, bytesPtr + size), png ? 'image/png' : 'image/jpeg', width, height);
  },

  hog_picture_cancel__deps: ['$HogPictures'],
  hog_picture_cancel: function(id) {
    if (HogPictures.cancelled) HogPictures.cancelled.add(id);
    HogPictures.done = HogPictures.done.filter(function(r) { return r.id !== id; });
  },

  // The next decoded picture: its RGBA pixels in memory the caller frees
  // (width and height 0 when it could not be decoded), or 0 when none is waiting.
  hog_picture_take__deps: ['$HogPictures', 'malloc'],
  hog_picture_take: function(idPtr, widthPtr, heightPtr) {
    const next = HogPictures.done.shift();
    if (!next) return 0;
    const data = _malloc(next.rgba.length);
    HEAPU8.set(next.rgba, data);
    HEAP32[idPtr >> 2] = next.id;
    HEAP32[widthPtr >> 2] = next.width;
    HEAP32[heightPtr >> 2] = next.height;
    return data;
  },
});

// The browser's side of BrowserFiles: the storage folder's files in
// IndexedDB (database "hog-hidden-objects", store "files", one record a
// file: its whole text). Every record is read before the game starts; a
// write updates the copy here and puts the record in a transaction of its
// own, so a tab that closes mid-write keeps the previous record whole.
mergeInto(LibraryManager.library, {
  $HogStorage: {
    files: null,  // name -> text (a Map, made at start)
    db: null,
    kept: true,  // false once the browser refused the storage or a write
    openTimeoutMs: 5000,

    // Progress will not be kept: the page tells the player once.
    refused: function(why) {
      if (!HogStorage.kept) return;
      HogStorage.kept = false;
      HogStorage.db = null;
      err('storage: ' + why);
      if (Module.hogNotice) Module.hogNotice('storage');
    },

    load: function() {
      HogStorage.files = new Map();
      addRunDependency('hog-storage');
      let finished = false;
      const finish = function(why) {
        if (finished) return;
        finished = true;
        if (why) HogStorage.refused(why);
        removeRunDependency('hog-storage');
      };
      const timer = setTimeout(function() { finish('no answer from IndexedDB'); }, HogStorage.openTimeoutMs);
      let request;
      try {
        request = indexedDB.open('hog-hidden-objects', 1);
      } catch (e) {
        clearTimeout(timer);
        finish('IndexedDB is not available (' + e + ')');
        return;
      }
      request.onupgradeneeded = function() { request.result.createObjectStore('files'); };
      request.onblocked = function() { clearTimeout(timer); finish('IndexedDB is blocked'); };
      request.onerror = function() { clearTimeout(timer); finish('IndexedDB refused: ' + request.error); };
      request.onsuccess = function() {
        const db = request.result;
        try {
          const store = db.transaction('files', 'readonly').objectStore('files');
          const keys = store.getAllKeys();
          const values = store.getAll();
          values.onsuccess = function() {
            clearTimeout(timer);
            keys.result.forEach(function(key, i) {
              // Anything but text (a damaged record) reads as an empty file: every key its default.
              HogStorage.files.set(String(key), typeof values.result[i] === 'string' ? values.result[i] : '');
            });
            HogStorage.db = db;
            if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
            finish(null);
          };
          values.onerror = function() { clearTimeout(timer); finish('cannot read IndexedDB: ' + values.error); };
        } catch (e) {
          clearTimeout(timer);
          finish('cannot read IndexedDB: ' + e);
        }
      };
    },

    // One record put or deleted in a transaction of its own.
    store: function(name, text) {
      if (!HogStorage.db) return;
      try {
        const tx = HogStorage.db.transaction('files', 'readwrite');
        const store = tx.objectStore('files');
        if (text === null) store.delete(name);
        else store.put(text, name);
        tx.onabort = function() { HogStorage.refused('a write was refused: ' + tx.error); };
      } catch (e) {
        HogStorage.refused('a write was refused: ' + e);
      }
    },
  },
  $HogStorage__postset: 'addOnPreRun(HogStorage.load);',

  hog_storage_read__deps: ['$HogStorage'],
  hog_storage_read: function(namePtr) {
    const text = HogStorage.files.get(UTF8ToString(namePtr));
    return text === undefined ? 0 : allocateUTF8(text);
  },

  hog_storage_write__deps: ['$HogStorage'],
  hog_storage_write: function(namePtr, textPtr) {
    const name = UTF8ToString(namePtr);
    const text = UTF8ToString(textPtr);
    HogStorage.files.set(name, text);
    HogStorage.store(name, text);
    return 1;
  },

  hog_storage_delete__deps: ['$HogStorage'],
  hog_storage_delete: function(namePtr) {
    const name = UTF8ToString(namePtr);
    const had = HogStorage.files.delete(name);
    HogStorage.store(name, null);
    return had ? 1 : 0;
  },

  hog_storage_kept__deps: ['$HogStorage'],
  hog_storage_kept: function() { return HogStorage.kept ? 1 : 0; },
});

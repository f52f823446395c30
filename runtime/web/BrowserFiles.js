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

    // Opens the database at whatever version it has; one without a usable
    // "files" store (another program's, an older layout's, a damaged one)
    // is rebuilt at the next version, its readable records (text by name)
    // kept. Only a browser that refuses the database, or does not answer,
    // turns saving off.
    load: function() {
      HogStorage.files = new Map();
      addRunDependency('hog-storage');
      let finished = false;
      const finish = function(why) {
        if (finished) return;
        finished = true;
        clearTimeout(timer);
        if (why) HogStorage.refused(why);
        removeRunDependency('hog-storage');
      };
      const timer = setTimeout(function() { finish('no answer from IndexedDB'); }, HogStorage.openTimeoutMs);
      const usable = function(db) {
        if (!db.objectStoreNames.contains('files')) return false;
        const store = db.transaction('files', 'readonly').objectStore('files');
        return store.keyPath === null && !store.autoIncrement;
      };
      const rebuild = function(db, tx) {
        if (!db.objectStoreNames.contains('files')) {
          db.createObjectStore('files');
          return;
        }
        const old = tx.objectStore('files');
        if (old.keyPath === null && !old.autoIncrement) return;
        const keys = old.getAllKeys();
        const values = old.getAll();
        values.onsuccess = function() {
          db.deleteObjectStore('files');
          const store = db.createObjectStore('files');
          keys.result.forEach(function(key, i) {
            if (typeof key === 'string' && typeof values.result[i] === 'string') store.put(values.result[i], key);
          });
        };
      };
      const read = function(db) {
        const store = db.transaction('files', 'readonly').objectStore('files');
        const keys = store.getAllKeys();
        const values = store.getAll();
        values.onsuccess = function() {
          keys.result.forEach(function(key, i) {
            // Anything but text (a damaged record) reads as an empty file: every key its default.
            HogStorage.files.set(String(key), typeof values.result[i] === 'string' ? values.result[i] : '');
          });
          HogStorage.db = db;
          if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
          finish(null);
        };
        values.onerror = function() { finish('cannot read IndexedDB: ' + values.error); };
      };
      // version: 0 for the database's own; tries: rebuilds left (another tab may rebuild it meanwhile).
      const open = function(version, tries) {
        let request;
        try {
          request = version ? indexedDB.open('hog-hidden-objects', version) : indexedDB.open('hog-hidden-objects');
        } catch (e) {
          finish('IndexedDB is not available (' + e + ')');
          return;
        }
        request.onupgradeneeded = function() { rebuild(request.result, request.transaction); };
        request.onerror = function(event) {
          if (request.error && request.error.name === 'VersionError' && tries > 0) {
            event.preventDefault();
            open(0, tries - 1);
          } else {
            finish('IndexedDB refused: ' + request.error);
          }
        };
        request.onsuccess = function() {
          const db = request.result;
          try {
            if (usable(db)) {
              read(db);
            } else if (tries > 0) {
              const next = db.version + 1;
              db.close();
              open(next, tries - 1);
            } else {
              finish('IndexedDB keeps no usable store');
            }
          } catch (e) {
            finish('cannot read IndexedDB: ' + e);
          }
        };
      };
      open(0, 3);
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

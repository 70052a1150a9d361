// The browser side of the preference store: one IndexedDB database per store, opened and
// read whole before the game's main() runs, so that the first frame already sees every
// saved value. The wasm side (IndexedDbPreferenceFile.cpp) then writes each frame's
// changes as one readwrite transaction through Module.pizzeriaPrefs.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  var prefs = Module.pizzeriaPrefs = {
    name: 'pizzeria',
    db: null,
    values: new Map(),
    // Why the database could not be used; empty while it works.
    error: '',
    // Changes of transactions that failed, key to value (null deletes), written again
    // with the next batch so that nothing is lost to one failed transaction.
    retry: new Map(),
    retryDeleteAll: false,
    failures: 0,
    // Transactions sent and not yet complete (tests wait for 0 before a reload).
    inFlight: 0,
    // The batch being built between begin and commit.
    batch: null,
    batchDeleteAll: false,
    // Keys and texts are bytes to the game. Valid UTF-8 is kept as a string (readable in
    // the browser's tools); anything else as its bytes, so that nothing is altered.
    decoder: typeof TextDecoder !== 'undefined' ? new TextDecoder('utf-8', {fatal: true}) : null,
    encoder: typeof TextEncoder !== 'undefined' ? new TextEncoder() : null,
    fromWasm: function (pointer, size) {
      var bytes = HEAPU8.slice(pointer, pointer + size);
      try {
        return prefs.decoder.decode(bytes);
      } catch (e) {
        return bytes;
      }
    },
    toBytes: function (value) {
      if (typeof value === 'string') return prefs.encoder.encode(value);
      return new Uint8Array(value instanceof ArrayBuffer ? value : value.buffer.slice(value.byteOffset, value.byteOffset + value.byteLength));
    },
    // One name per key for the maps that merge changes: a string key and a byte key of
    // the same text are different keys.
    mapKey: function (key) {
      return typeof key === 'string' ? 's' + key : 'b' + Array.from(prefs.toBytes(key)).join(',');
    },
  };
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    prefs.error = 'this browser has no IndexedDB';
    return;
  }
  addRunDependency('pizzeria-prefs');
  var done = function (error) {
    if (error) prefs.error = error;
    removeRunDependency('pizzeria-prefs');
  };
  var request;
  try {
    request = indexedDB.open(prefs.name, 1);
  } catch (e) {
    done('cannot open IndexedDB: ' + e);
    return;
  }
  request.onupgradeneeded = function () { request.result.createObjectStore('prefs'); };
  request.onerror = function () { done('cannot open IndexedDB: ' + request.error); };
  request.onblocked = function () { done('IndexedDB is blocked by another tab of an older version'); };
  request.onsuccess = function () {
    var db = request.result;
    var cursorRequest;
    try {
      cursorRequest = db.transaction('prefs', 'readonly').objectStore('prefs').openCursor();
    } catch (e) {
      done('cannot read IndexedDB: ' + e);
      return;
    }
    cursorRequest.onerror = function () { done('cannot read IndexedDB: ' + cursorRequest.error); };
    cursorRequest.onsuccess = function () {
      var cursor = cursorRequest.result;
      if (cursor) {
        prefs.values.set(prefs.mapKey(cursor.key), {key: cursor.key, value: cursor.value});
        cursor.continue();
        return;
      }
      prefs.db = db;
      done('');
    };
  };
});

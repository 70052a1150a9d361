// The browser persistence of PreferenceStore: one IndexedDB database, read whole before
// main() by IndexedDbPreferenceFile.js.
//
// Durability: each frame's batch is one readwrite transaction, committed at once. Once
// IndexedDB reports a transaction complete, the browser has it on disk; a browser or tab
// that dies loses at most the frame in progress and the one transaction in flight. A
// transaction that fails (the storage quota, say) is not lost either: its changes are
// written again with the next batch. localStorage gives no such bound: its writes reach
// the disk whenever the browser chooses.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceBackend.h"

namespace engine {
namespace {

// clang-format off
EM_JS(char*, PrefsOpenError, (), {
    var prefs = Module.pizzeriaPrefs;
    return allocateUTF8(prefs ? (prefs.db ? "" : (prefs.error || "not loaded before the game started")) : "no loader");
});

EM_JS(char*, PrefsDatabaseName, (), { return allocateUTF8(Module.pizzeriaPrefs.name); });

EM_JS(int, PrefsLoadedCount, (), {
    var prefs = Module.pizzeriaPrefs;
    prefs.loaded = Array.from(prefs.values.values());
    prefs.values = new Map();
    return prefs.loaded.length;
});

// Kind of loaded entry `index`: 1 integer, 2 text, 0 anything else (not ours).
EM_JS(int, PrefsLoadedKind, (int index), {
    var value = Module.pizzeriaPrefs.loaded[index].value;
    if (typeof value === "number") return (Number.isInteger(value) && value >= -2147483648 && value <= 2147483647) ? 1 : 0;
    return (typeof value === "string" || value instanceof Uint8Array) ? 2 : 0;
});

EM_JS(int, PrefsLoadedInt, (int index), { return Module.pizzeriaPrefs.loaded[index].value; });

// Stages the key (part 0) or text (part 1) of entry `index` as bytes; returns their count.
EM_JS(int, PrefsStage, (int index, int part), {
    var prefs = Module.pizzeriaPrefs;
    var entry = prefs.loaded[index];
    prefs.staged = prefs.toBytes(part === 0 ? entry.key : entry.value);
    return prefs.staged.length;
});

EM_JS(void, PrefsCopyStaged, (char* destination), {
    HEAPU8.set(Module.pizzeriaPrefs.staged, destination);
    Module.pizzeriaPrefs.staged = null;
});

EM_JS(void, PrefsLoadedDone, (), { Module.pizzeriaPrefs.loaded = null; });

EM_JS(void, PrefsBegin, (int deleteAll), {
    var prefs = Module.pizzeriaPrefs;
    prefs.batch = new Map();
    prefs.batchDeleteAll = !!deleteAll;
});

EM_JS(void, PrefsPutInt, (const char* key, int size, int value), {
    var prefs = Module.pizzeriaPrefs;
    var name = prefs.fromWasm(key, size);
    prefs.batch.set(prefs.mapKey(name), {key: name, value: value});
});

EM_JS(void, PrefsPutText, (const char* key, int keySize, const char* text, int textSize), {
    var prefs = Module.pizzeriaPrefs;
    var name = prefs.fromWasm(key, keySize);
    prefs.batch.set(prefs.mapKey(name), {key: name, value: prefs.fromWasm(text, textSize)});
});

EM_JS(void, PrefsDelete, (const char* key, int size), {
    var prefs = Module.pizzeriaPrefs;
    var name = prefs.fromWasm(key, size);
    prefs.batch.set(prefs.mapKey(name), {key: name, value: null});
});

// Sends the batch, merged after the changes of failed transactions, as one readwrite
// transaction. Returns how many transactions failed since the last call.
EM_JS(int, PrefsCommit, (), {
    var prefs = Module.pizzeriaPrefs;
    var deleteAll = prefs.retryDeleteAll || prefs.batchDeleteAll;
    var changes = prefs.batchDeleteAll ? new Map() : prefs.retry;
    prefs.batch.forEach(function (change, name) { changes.set(name, change); });
    prefs.retry = new Map();
    prefs.retryDeleteAll = false;
    prefs.batch = null;
    var failed = function () {
      prefs.inFlight--;
      prefs.failures++;
      // Later batches may have changed the same keys again; theirs are newer.
      changes.forEach(function (change, name) { if (!prefs.retry.has(name)) prefs.retry.set(name, change); });
      if (deleteAll) prefs.retryDeleteAll = true;
    };
    try {
      var transaction = prefs.db.transaction("prefs", "readwrite", {durability: "strict"});
      var store = transaction.objectStore("prefs");
      if (deleteAll) store.clear();
      changes.forEach(function (change) {
        if (change.value === null) store.delete(change.key);
        else store.put(change.value, change.key);
      });
      prefs.inFlight++;
      transaction.oncomplete = function () { prefs.inFlight--; };
      transaction.onabort = failed;
      if (transaction.commit) transaction.commit();
    } catch (e) {
      prefs.inFlight++;
      failed();
    }
    var failures = prefs.failures;
    prefs.failures = 0;
    return failures;
});
// clang-format on

std::string Staged(int index, int part) {
    std::string bytes(static_cast<std::size_t>(PrefsStage(index, part)), '\0');
    PrefsCopyStaged(bytes.data());
    return bytes;
}

std::string TakeString(char* text) {
    std::string result(text);
    free(text);
    return result;
}

class IndexedDbPreferenceFile final : public PreferenceBackend {
public:
    explicit IndexedDbPreferenceFile(std::string name) : name_(std::move(name)) {}

    PreferenceWriteResult Write(const PreferenceBatch& batch) override {
        PrefsBegin(batch.deleteAll ? 1 : 0);
        for (const auto& change : batch.changes) {
            const auto keySize = static_cast<int>(change.key.size());
            switch (change.value->kind) {
                case PreferenceValue::Kind::Absent: PrefsDelete(change.key.data(), keySize); break;
                case PreferenceValue::Kind::Int: PrefsPutInt(change.key.data(), keySize, change.value->intValue); break;
                case PreferenceValue::Kind::Text:
                    PrefsPutText(change.key.data(), keySize, change.value->text.data(),
                                 static_cast<int>(change.value->text.size()));
                    break;
            }
        }
        // A failure shows only after the transaction has run, frames later; its changes
        // then go out again with this batch.
        const int failures = PrefsCommit();
        if (failures > 0 && !failing_) {
            Log::Error("prefs: cannot save to IndexedDB " + name_ +
                       "; the changes are kept and saving is retried every frame that changes something");
        } else if (failures == 0 && failing_) {
            Log::Info("prefs: saving to IndexedDB " + name_ + " works again");
        }
        failing_ = failures > 0;
        return PreferenceWriteResult::Written;
    }

private:
    std::string name_;
    bool failing_ = false;
};

}  // namespace

std::unique_ptr<PreferenceBackend> OpenPreferenceFile(const std::string& path, PreferenceValues& values) {
    if (const std::string error = TakeString(PrefsOpenError()); !error.empty()) {
        Log::Error("prefs: cannot use IndexedDB (" + error + "); preferences are kept in memory only, nothing will be saved");
        return nullptr;
    }
    const std::string name = TakeString(PrefsDatabaseName());
    if (path != name) {
        Log::Warning("prefs: the browser keeps one store, IndexedDB " + name + "; " + path + " is not used");
    }
    int ignored = 0;
    const int count = PrefsLoadedCount();
    for (int index = 0; index < count; ++index) {
        PreferenceValue value;
        switch (PrefsLoadedKind(index)) {
            case 1:
                value.kind = PreferenceValue::Kind::Int;
                value.intValue = PrefsLoadedInt(index);
                break;
            case 2:
                value.kind = PreferenceValue::Kind::Text;
                value.text = Staged(index, 1);
                break;
            default: ++ignored; continue;
        }
        values.insert_or_assign(Staged(index, 0), std::move(value));
    }
    PrefsLoadedDone();
    if (ignored > 0) {
        Log::Warning("prefs: ignored " + std::to_string(ignored) +
                     " stored values that are neither a 32-bit integer nor a text");
    }
    return std::make_unique<IndexedDbPreferenceFile>(name);
}

// Tests of the store in the browser go through the real database.
std::unique_ptr<PreferenceBackend> OpenPreferenceScratch() { return nullptr; }

}  // namespace engine

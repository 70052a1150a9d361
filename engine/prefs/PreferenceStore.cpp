#include "engine/prefs/PreferenceStore.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceBackend.h"

namespace engine {

using Kind = PreferenceValue::Kind;

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)), batch_(std::make_unique<PreferenceBatch>()) {}

PreferenceStore::~PreferenceStore() {
    CommitFrame();
    if (HasUnsavedChanges()) {
        const std::size_t keys = dirty_.size();
        Log::Error("prefs: the last changes (" + std::to_string(keys) + (keys == 1 ? " key" : " keys") +
                   ") could not be saved to " + path_ +
                   " before closing; they are lost");
    }
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& path) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(path));
    if (path.empty()) {
        Log::Error("prefs: no place to keep preferences (no path, PIZZERIA_PREFS, XDG_DATA_HOME or HOME); "
                   "running on memory only, nothing will be saved");
        return store;
    }
    PreferenceValues values;
    store->backend_ = OpenPreferenceFile(path, values);
    for (auto& [key, value] : values) {
        store->entries_.emplace_hint(store->entries_.end(), key, Entry{std::move(value)});
    }
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::string()));
    store->backend_ = OpenPreferenceScratch();
    return store;
}

bool PreferenceStore::IsPersistent() const { return backend_ != nullptr && !path_.empty(); }

bool PreferenceStore::HasUnsavedChanges() const { return IsPersistent() && (deleteAll_ || !dirty_.empty()); }

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.value.kind == Kind::Absent) return defaultValue;
    if (it->second.value.kind == Kind::Int) return it->second.value.intValue;
    // A number stored as text comes from an edited or foreign store; reading it as the
    // default without a word would let the next write replace, say, a money total. Other
    // texts are the other kind of value under a shared key (a spot's unlock where a pile
    // counts its notes) and read as the default, as they always have.
    const std::string& text = it->second.value.text;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool spellsNumber = error == std::errc() && end == text.data() + text.size() && !text.empty();
    if (spellsNumber && std::find(textReadAsInt_.begin(), textReadAsInt_.end(), key) == textReadAsInt_.end()) {
        textReadAsInt_.emplace_back(key);
        Log::Warning("prefs: \"" + std::string(key) + "\" holds the number " + text +
                     " stored as text; reading it as that number");
    }
    return spellsNumber ? number : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.value.kind != Kind::Text) return std::string(defaultValue);
    return it->second.value.text;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.value.kind != Kind::Absent;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    auto it = FindOrAdd(key);
    PreferenceValue& stored = it->second.value;
    // Money loops write the same total many times; an unchanged value costs no disk write.
    if (stored.kind == Kind::Int && stored.intValue == value) return;
    stored.kind = Kind::Int;
    stored.intValue = value;
    stored.text.clear();
    MarkDirty(it);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    auto it = FindOrAdd(key);
    PreferenceValue& stored = it->second.value;
    if (stored.kind == Kind::Text && stored.text == value) return;
    stored.kind = Kind::Text;
    stored.intValue = 0;
    stored.text.assign(value);
    MarkDirty(it);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.value.kind == Kind::Absent) return;
    it->second.value = PreferenceValue{};
    MarkDirty(it);
}

std::vector<std::pair<std::string, PreferenceValue>> PreferenceStore::Snapshot() const {
    std::vector<std::pair<std::string, PreferenceValue>> values;
    for (const auto& [key, entry] : entries_) {
        if (entry.value.kind != PreferenceValue::Kind::Absent) values.emplace_back(key, entry.value);
    }
    return values;
}

void PreferenceStore::DeleteAll() {
    entries_.clear();
    dirty_.clear();
    deleteAll_ = true;
}

void PreferenceStore::CommitFrame() {
    if (!deleteAll_ && dirty_.empty()) return;
    if (!backend_) {
        ForgetChanges();
        return;
    }
    auto result = PreferenceWriteResult::Failed;
    // A file found corrupt while saving is replaced by an empty one; one more write then
    // puts back everything held in memory, so nothing is lost.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PreferenceBatch& batch = *batch_;
        batch.deleteAll = deleteAll_;
        batch.changes.clear();
        for (auto it : dirty_) batch.changes.push_back({it->first, &it->second.value});
        result = backend_->Write(batch);
        if (result != PreferenceWriteResult::Recreated) break;
        ForgetChanges();
        MarkAllDirty();
    }
    // What it points at may go with ForgetChanges below.
    batch_->changes.clear();
    switch (result) {
        case PreferenceWriteResult::Written: ForgetChanges(); break;
        // The changes stay marked, so the next commit tries them again.
        case PreferenceWriteResult::Failed:
        case PreferenceWriteResult::Recreated: break;
        case PreferenceWriteResult::Lost:
            backend_.reset();
            ForgetChanges();
            break;
    }
}

PreferenceStore::Entries::iterator PreferenceStore::FindOrAdd(std::string_view key) {
    auto it = entries_.lower_bound(key);
    if (it != entries_.end() && it->first == key) return it;
    return entries_.emplace_hint(it, std::string(key), Entry{});
}

void PreferenceStore::MarkDirty(Entries::iterator entry) {
    if (entry->second.dirty) return;
    entry->second.dirty = true;
    dirty_.push_back(entry);
}

void PreferenceStore::MarkAllDirty() {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) MarkDirty(it);
}

void PreferenceStore::ForgetChanges() {
    for (auto it : dirty_) {
        it->second.dirty = false;
        if (it->second.value.kind == Kind::Absent) entries_.erase(it);
    }
    dirty_.clear();
    deleteAll_ = false;
}

}  // namespace engine

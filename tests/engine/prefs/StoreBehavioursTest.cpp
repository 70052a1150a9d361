// The table of store behaviours that every backend must keep across a restart, run here
// on the desktop's SQLite file; the browser tests run the same table on IndexedDB.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::PreferenceStore;
using nlohmann::json;

// Applies one change from the table: an array with the operation first, then the key and value
// where needed, such as ["int", "Level", 2]. FAIL() returns from this function alone, so after an
// unknown operation the caller carries on with the next change, though the test is marked failed.
void Apply(PreferenceStore& store, const json& change) {
    const std::string operation = change.at(0);
    if (operation == "int") store.SetInt(change.at(1).get<std::string>(), change.at(2).get<int>());
    else if (operation == "text") store.SetString(change.at(1).get<std::string>(), change.at(2).get<std::string>());
    else if (operation == "delete") store.DeleteKey(change.at(1).get<std::string>());
    else if (operation == "deleteAll") store.DeleteAll();
    else FAIL() << "unknown change " << change.dump();
}

TEST(StoreBehaviours, EveryCaseOfTheSharedTableHoldsAfterReopeningTheFile) {
    std::ifstream file(std::string(PIZZERIA_SOURCE_DIR) + "/tests/engine/prefs/store_behaviours.json");
    ASSERT_TRUE(file) << "store_behaviours.json";
    const json table = json::parse(file);
    // With no cases the loop below would check nothing and the test would pass.
    ASSERT_FALSE(table.at("cases").empty());
    for (const json& behaviour : table.at("cases")) {
        const std::string name = behaviour.at("name");
        prefs_test::TempFolder folder;
        const std::string path = folder / "prefs.sqlite3";
        {
            auto store = PreferenceStore::OpenFile(path);
            ASSERT_TRUE(store->IsPersistent()) << name;
            for (const json& frame : behaviour.at("frames")) {
                // One inner array is one frame: its changes are applied in order and committed
                // together.
                for (const json& change : frame) Apply(*store, change);
                store->CommitFrame();
            }
        }
        auto store = PreferenceStore::OpenFile(path);
        for (const auto& [key, expected] : behaviour.at("expect").items()) {
            // The JSON type picks the check: null means the key must be absent, a number is read
            // as an integer, and anything else as text.
            if (expected.is_null()) EXPECT_FALSE(store->HasKey(key)) << name << ": " << key;
            else if (expected.is_number()) EXPECT_EQ(store->GetInt(key, -1), expected.get<int>()) << name << ": " << key;
            else EXPECT_EQ(store->GetString(key, "<missing>"), expected.get<std::string>()) << name << ": " << key;
        }
    }
}

}  // namespace

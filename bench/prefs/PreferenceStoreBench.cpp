#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace {

// One frame of a money loop: state.range(0) writes of the money total, then the frame's
// commit, on a real store file.
void BM_PrefsWritesInOneFrame(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "pizzeria-prefs-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    {
        auto store = engine::PreferenceStore::OpenFile(folder + "/prefs.sqlite3");
        const int writes = static_cast<int>(state.range(0));
        int money = 0;
        for (auto _ : state) {
            for (int i = 0; i < writes; ++i) store->SetInt("TotalMoney", ++money);
            store->CommitFrame();
        }
        state.SetItemsProcessed(state.iterations() * writes);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrefsWritesInOneFrame)->Arg(1)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The same frame on the scratch store a session without a file uses (the benchmarks', the
// tests'): what SQLite's statements cost without the disk.
void BM_PrefsWritesInOneFrameInMemory(benchmark::State& state) {
    auto store = engine::PreferenceStore::OpenInMemory();
    int money = 0;
    for (auto _ : state) {
        store->SetInt("TotalMoney", ++money);
        store->CommitFrame();
    }
}
BENCHMARK(BM_PrefsWritesInOneFrameInMemory)->Unit(benchmark::kMicrosecond);

// A frame that changed two keys (a purchase: the money and what was bought).
void BM_PrefsTwoKeysInOneFrame(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "pizzeria-prefs-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    {
        auto store = engine::PreferenceStore::OpenFile(folder + "/prefs.sqlite3");
        int money = 0;
        for (auto _ : state) {
            store->SetInt("TotalMoney", ++money);
            store->SetInt("Spent", money);
            store->CommitFrame();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrefsTwoKeysInOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

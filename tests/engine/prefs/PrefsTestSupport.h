#pragma once
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

namespace prefs_test {

using TempFolder = testing_support::TempFolder;

/// Every line of warning level or above logged while it lives.
class LogCapture {
public:
    LogCapture() {
        id_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
            if (level >= engine::LogLevel::Warning) lines.emplace_back(text);
        });
    }
    ~LogCapture() { engine::Log::RemoveListener(id_); }
    std::vector<std::string> lines;

private:
    int id_;
};

/// A second, plain SQLite connection to a store file, for looking behind the store's back.
class RawDatabase {
public:
    explicit RawDatabase(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    /// Closing will leave the -wal and -shm as they are, as a killed program would.
    void LeaveWalOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }
    /// Runs statements; returns SQLite's error text, empty on success.
    std::string Exec(const std::string& sql) {
        char* error = nullptr;
        sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        std::string text = error ? error : "";
        sqlite3_free(error);
        return text;
    }
    /// The first column of the first row as text ("<error: ...>" when the query fails).
    std::string Query(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            return std::string("<error: ") + sqlite3_errmsg(db_) + ">";
        }
        std::string text = "<no row>";
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            text = bytes ? bytes : "<null>";
        }
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace prefs_test

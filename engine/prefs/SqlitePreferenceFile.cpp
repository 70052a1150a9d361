// The desktop persistence of PreferenceStore: one SQLite database in WAL mode.
//
// Durability: WAL with synchronous=NORMAL. Each commit appends the frame's pages to the
// -wal file with write() before COMMIT returns, and from then on they live in the kernel's
// page cache, which outlives a killed or crashed process; an fsync (FULL) would only add
// protection against power loss or a kernel crash, at the price of a flash-storage flush
// every frame. NORMAL still never corrupts the file on power loss; the last few frames
// may roll back then.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/MoveAside.h"
#include "engine/prefs/PreferenceBackend.h"

namespace engine {
namespace {

// Stored in PRAGMA user_version (kCreateSchema writes it); 0 is a new file, a higher number
// a newer game's file, and a negative one no version's at all.
constexpr int kSchemaVersion = 1;
// The database file grows in steps of this many bytes, so that the few pages a new key
// needs are usually there already: a checkpoint into the file then needs no free space,
// which is what gives a WAL that filled the disk its room back.
constexpr int kFileChunkBytes = 32 * 1024;
// Opening may wait for another process's brief lock; a frame's commit must not stall.
constexpr int kOpenBusyMilliseconds = 1000;
constexpr int kCommitBusyMilliseconds = 10;

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  int_value INTEGER,"
    "  text_value TEXT,"
    "  CHECK ((int_value IS NULL) <> (text_value IS NULL))"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

bool IsCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// How a connection may touch the store's files.
enum class Access {
    // Read and write, sharing the WAL index (-shm) with other processes: the usual way.
    Shared,
    // Read and write with the WAL index in this process's memory, so that no -shm file has
    // to be made: a store on a full disk still loads, and saves once there is room.
    Exclusive,
    // Read only. SQLite would make a -wal and -shm beside the file, which a file that
    // cannot be written keeps for good (with its read-only mode); so a file without a WAL
    // is read as immutable, and one with a WAL loses the index this run made.
    ReadOnly,
};

// The URI that opens `path` read-only as a file that nothing changes while it is read.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* const digits = "0123456789ABCDEF";
            uri += '%';
            uri += digits[(c >> 4) & 0xf];
            uri += digits[c & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?mode=ro&immutable=1";
}

// False for a file that has bytes but not SQLite's header. Such a file is judged before
// SQLite opens it: SQLite would first play back (and so delete) a -journal beside it.
bool StartsLikeADatabase(const std::string& path) {
    static constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    std::ifstream file(path, std::ios::binary);
    char start[sizeof kHeader] = {};
    file.read(start, sizeof start);
    const std::streamsize got = file.gcount();
    return got == 0 || (got == sizeof start && std::memcmp(start, kHeader, sizeof start) == 0);
}

bool HasFrames(const std::string& walPath) {
    std::error_code error;
    const auto size = std::filesystem::file_size(walPath, error);
    return !error && size > 0;
}

std::string Describe(sqlite3* db, int code) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    // The operating system's reason only belongs to failures of the file itself.
    const int primary = code & 0xff;
    const bool fileFailure = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL;
    const int systemError = db && fileFailure ? sqlite3_system_errno(db) : 0;
    if (systemError != 0) text += std::string(": ") + std::strerror(systemError);
    return text;
}

// Steps a statement to its end and rewinds it for the next use.
int Run(sqlite3_stmt* statement) {
    int code = sqlite3_step(statement);
    while (code == SQLITE_ROW) code = sqlite3_step(statement);
    sqlite3_reset(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL, not an empty text.
    const char* bytes = text.data() ? text.data() : "";
    return sqlite3_bind_text64(statement, index, bytes, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                 : std::string();
}

// An open store database with its statements prepared once and reused every frame.
class Connection {
public:
    enum class Status {
        Opened,
        Unreadable,   // corrupt, not a database, or not this game's: move it aside
        Unavailable,  // cannot be opened, read or written (now): leave it alone
        Newer,        // written by a newer schema: leave it alone
        ReadOnly,     // read (values loaded) but cannot be written
    };
    struct Opening {
        std::unique_ptr<Connection> connection;  // set only when Opened
        Status status = Status::Unavailable;
        std::string error;
        // Another process holds the file locked: it is in use, not broken.
        bool locked = false;
    };

    // Opens or creates the database at `path` (":memory:" for a scratch one), checks it
    // and loads every stored value into `values`. With Access::ReadOnly, a file that
    // loads gives Status::ReadOnly and no connection.
    static Opening Open(const std::string& path, PreferenceValues& values, Access access);

    // Writes the batch in one transaction; returns the SQLite code of the first failure
    // (with its description in `error`), or SQLITE_OK.
    int Write(const PreferenceBatch& batch, std::string& error);

    // Copies the WAL into the file; `truncate` also empties it, giving its disk space back
    // (waiting, within the busy timeout, for other processes' reads to end).
    int Checkpoint(bool truncate) {
        const int mode = truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE;
        return sqlite3_wal_checkpoint_v2(db_.get(), "main", mode, nullptr, nullptr);
    }

    // For a scratch database only: no rollback journal, which SQLite otherwise keeps in
    // memory, page by page, for every commit. Nothing there can outlive the process
    // anyway, and a batch that failed half-way is written whole by the retry that follows:
    // every statement of a batch sets or deletes a key outright, so applying it again
    // gives the same store.
    int DropRollbackJournal() { return sqlite3_exec(db_.get(), "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr); }
    // When set, closing neither checkpoints nor removes the -wal and -shm files.
    void KeepFilesOnClose(bool keep) {
        sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, nullptr);
    }

private:
    int Prepare(const char* sql, Statement& statement);
    // The first column of the first row; SQLITE_DONE when there is no row.
    int QueryText(const char* sql, std::string& result);
    int Load(PreferenceValues& values);
    Opening Failure(int code) const;
    // Stores or deletes one key, within whatever transaction is open.
    int WriteChange(const PreferenceBatch::Change& change);
    // Stores `changes` (values, no deletions) with one statement, which SQLite makes a
    // transaction by itself; false when the statement cannot be prepared.
    bool WriteRows(const std::vector<PreferenceBatch::Change>& changes, int& code);

    Database db_;
    Statement begin_, commit_, rollback_, upsert_, deleteKey_, deleteAll_;
    // upsertRows_[n - 2] stores n keys at once, prepared at its first use.
    static constexpr std::size_t kMostRowsAtOnce = 4;
    Statement upsertRows_[kMostRowsAtOnce - 1];
};

Connection::Opening Connection::Failure(int code) const {
    Opening opening;
    // Only SQLite's own verdict on the bytes condemns a file: a -wal or -shm that cannot be
    // opened, a read-only place or a full disk say nothing about the store itself.
    opening.status = IsCorruption(code) ? Status::Unreadable : Status::Unavailable;
    opening.error = Describe(db_.get(), code);
    opening.locked = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    return opening;
}

Connection::Opening Connection::Open(const std::string& path, PreferenceValues& values, Access access) {
    std::unique_ptr<Connection> connection(new Connection);
    sqlite3* raw = nullptr;
    int code = SQLITE_OK;
    if (access != Access::ReadOnly) {
        code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    } else if (HasFrames(path + "-wal")) {
        code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    } else {
        code = sqlite3_open_v2(ImmutableUri(path).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    }
    connection->db_.reset(raw);
    if (code != SQLITE_OK) return connection->Failure(code);
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyMilliseconds);
    // Until the file has passed every check, closing must leave it and its -wal exactly
    // as they are, to be moved aside; SQLite would otherwise checkpoint and delete the -wal.
    connection->KeepFilesOnClose(true);
    // A file SQLite could only open for reading is read the read-only way, before the
    // first read would make a -wal and -shm beside it that outlive this run.
    if (access != Access::ReadOnly && sqlite3_db_readonly(db, "main") == 1) {
        return {nullptr, Status::ReadOnly, "the file is read-only"};
    }
    // Set before the first read, so that the WAL index lives in memory (no -shm file).
    if (access == Access::Exclusive &&
        (code = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return connection->Failure(code);
    }

    // Nothing is written before the file has shown it is ours and sound: a file that is
    // moved aside must stay exactly as it was found. Reading the header and the first
    // pages is not enough, as a damaged page deeper in would only show at a later commit.
    std::string verdict;
    if ((code = connection->QueryText("PRAGMA quick_check", verdict)) != SQLITE_OK) return connection->Failure(code);
    if (verdict != "ok") return {nullptr, Status::Unreadable, "quick_check: " + verdict};
    std::string schemaVersion;
    if ((code = connection->QueryText("PRAGMA user_version", schemaVersion)) != SQLITE_OK) {
        return connection->Failure(code);
    }
    const bool fresh = schemaVersion == "0";
    if (fresh) {
        std::string objects;
        if ((code = connection->QueryText("SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK) {
            return connection->Failure(code);
        }
        if (objects != "0") return {nullptr, Status::Unreadable, "another program's database"};
    } else if (schemaVersion.starts_with('-')) {
        return {nullptr, Status::Unreadable, "schema version " + schemaVersion + ", which no version of the game writes"};
    } else if (schemaVersion != std::to_string(kSchemaVersion)) {
        return {nullptr, Status::Newer, "schema version " + schemaVersion};
    } else if ((code = connection->Load(values)) != SQLITE_OK) {
        values.clear();
        // The file read well up to here: a store whose table is missing or has other
        // columns is not this game's store.
        if ((code & 0xff) == SQLITE_ERROR) return {nullptr, Status::Unreadable, Describe(db, code)};
        return connection->Failure(code);
    }
    if (access == Access::ReadOnly) return {nullptr, Status::ReadOnly, "the file cannot be written"};

    int chunk = kFileChunkBytes;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_CHUNK_SIZE, &chunk);
    // A new store takes pages of a quarter of SQLite's usual size: each commit writes, and
    // checksums, whole pages to the WAL, while a frame changes a few bytes of one of them.
    // (A store made with other pages keeps them; the size is the file's own.)
    if (fresh && (code = sqlite3_exec(db, "PRAGMA page_size = 1024", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return connection->Failure(code);
    }
    code = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK && fresh) code = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return connection->Failure(code);
    // Every page the store has goes into the file now, so that a later checkpoint need not
    // grow it on a disk the WAL may have filled. On a full disk this fails, harmlessly.
    connection->Checkpoint(false);

    const char* const upsert =
        "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3)";
    for (auto [sql, statement] : {std::pair{"BEGIN IMMEDIATE", &connection->begin_},
                                  std::pair{"COMMIT", &connection->commit_},
                                  std::pair{"ROLLBACK", &connection->rollback_},
                                  std::pair{upsert, &connection->upsert_},
                                  std::pair{"DELETE FROM prefs WHERE key = ?1", &connection->deleteKey_},
                                  std::pair{"DELETE FROM prefs", &connection->deleteAll_}}) {
        if ((code = connection->Prepare(sql, *statement)) != SQLITE_OK) return connection->Failure(code);
    }
    sqlite3_busy_timeout(db, kCommitBusyMilliseconds);
    connection->KeepFilesOnClose(false);
    return {std::move(connection), Status::Opened, std::string()};
}

int Connection::Prepare(const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    return code;
}

int Connection::QueryText(const char* sql, std::string& result) {
    Statement statement;
    int code = Prepare(sql, statement);
    if (code == SQLITE_OK && (code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        result = ColumnText(statement.get(), 0);
        code = SQLITE_OK;
    }
    return code;
}

int Connection::Load(PreferenceValues& values) {
    Statement select;
    int code = Prepare("SELECT key, int_value, text_value FROM prefs", select);
    if (code != SQLITE_OK) return code;
    int ignored = 0;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        PreferenceValue value;
        if (sqlite3_column_type(select.get(), 1) == SQLITE_INTEGER) {
            const std::int64_t number = sqlite3_column_int64(select.get(), 1);
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                ++ignored;
                continue;
            }
            value.kind = PreferenceValue::Kind::Int;
            value.intValue = static_cast<int>(number);
        } else if (sqlite3_column_type(select.get(), 2) == SQLITE_TEXT) {
            value.kind = PreferenceValue::Kind::Text;
            value.text = ColumnText(select.get(), 2);
        } else {
            ++ignored;
            continue;
        }
        values.insert_or_assign(ColumnText(select.get(), 0), std::move(value));
    }
    if (code != SQLITE_DONE) return code;
    if (ignored > 0) {
        Log::Warning("prefs: ignored " + std::to_string(ignored) +
                     " stored values that are neither a 32-bit integer nor a text");
    }
    return SQLITE_OK;
}

// Binds one key and its value to the three parameters from `first` on.
void BindRow(sqlite3_stmt* statement, int first, std::string_view key, const PreferenceValue& value) {
    BindText(statement, first, key);
    if (value.kind == PreferenceValue::Kind::Int) {
        sqlite3_bind_int(statement, first + 1, value.intValue);
        sqlite3_bind_null(statement, first + 2);
    } else {
        sqlite3_bind_null(statement, first + 1);
        BindText(statement, first + 2, value.text);
    }
}

int Connection::WriteChange(const PreferenceBatch::Change& change) {
    const PreferenceValue& value = *change.value;
    if (value.kind == PreferenceValue::Kind::Absent) {
        BindText(deleteKey_.get(), 1, change.key);
        return Run(deleteKey_.get());
    }
    BindRow(upsert_.get(), 1, change.key, value);
    return Run(upsert_.get());
}

bool Connection::WriteRows(const std::vector<PreferenceBatch::Change>& changes, int& code) {
    Statement& statement = upsertRows_[changes.size() - 2];
    if (!statement) {
        std::string sql = "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES";
        for (std::size_t row = 0; row < changes.size(); ++row) {
            const std::string first = std::to_string(3 * row + 1);
            sql += (row == 0 ? "(?" : ", (?") + first + ", ?" + std::to_string(3 * row + 2) + ", ?" + std::to_string(3 * row + 3) + ")";
        }
        // Not fatal: the frame is then saved statement by statement, as larger ones are.
        if (Prepare(sql.c_str(), statement) != SQLITE_OK) return false;
    }
    int parameter = 1;
    for (const auto& change : changes) {
        BindRow(statement.get(), parameter, change.key, *change.value);
        parameter += 3;
    }
    code = Run(statement.get());
    return true;
}

int Connection::Write(const PreferenceBatch& batch, std::string& error) {
    // Most frames that save change one count, some a count and the money total (a note
    // collected): one statement is a transaction SQLite makes by itself, as atomic as one
    // begun and committed around it, for a third of the statements or fewer (and the same
    // locks and writes to the file). Keys of a batch are distinct, so no row of it
    // replaces another.
    const std::size_t count = batch.changes.size();
    const bool alone = !batch.deleteAll && count == 1;
    const auto deletes = [](const PreferenceBatch::Change& change) { return change.value->kind == PreferenceValue::Kind::Absent; };
    int code = SQLITE_OK;
    if (!batch.deleteAll && count >= 2 && count <= kMostRowsAtOnce &&
        std::none_of(batch.changes.begin(), batch.changes.end(), deletes) && WriteRows(batch.changes, code)) {
        if (code != SQLITE_OK) error = Describe(db_.get(), code);
        return code;
    }
    code = alone ? SQLITE_OK : Run(begin_.get());
    if (code == SQLITE_OK && batch.deleteAll) code = Run(deleteAll_.get());
    for (const auto& change : batch.changes) {
        if (code != SQLITE_OK) break;
        code = WriteChange(change);
    }
    if (code == SQLITE_OK && !alone) code = Run(commit_.get());
    if (code != SQLITE_OK) {
        error = Describe(db_.get(), code);
        if (!sqlite3_get_autocommit(db_.get())) Run(rollback_.get());
    }
    return code;
}

class SqlitePreferenceFile final : public PreferenceBackend {
public:
    SqlitePreferenceFile(std::string path, std::unique_ptr<Connection> connection)
        : path_(std::move(path)), connection_(std::move(connection)) {}

    PreferenceWriteResult Write(const PreferenceBatch& batch) override;

private:
    PreferenceWriteResult Recreate(const std::string& error);

    std::string path_;
    std::unique_ptr<Connection> connection_;
    // Set while saves fail, so a full disk logs once rather than every frame.
    bool failing_ = false;
};

PreferenceWriteResult SqlitePreferenceFile::Write(const PreferenceBatch& batch) {
    std::string error;
    int code = connection_->Write(batch, error);
    // SQLite checkpoints only after a commit that succeeded, so a WAL that has filled the
    // disk would stay full for good: checkpointing it here empties it, and once the disk
    // has room for the file's few pages the same batch goes in at once.
    if (code != SQLITE_OK && !IsCorruption(code) && connection_->Checkpoint(true) == SQLITE_OK) {
        code = connection_->Write(batch, error);
    }
    if (code == SQLITE_OK) {
        if (failing_) Log::Info("prefs: saving to " + path_ + " works again");
        failing_ = false;
        return PreferenceWriteResult::Written;
    }
    if (IsCorruption(code)) return Recreate(error);
    if (!failing_) {
        Log::Error("prefs: cannot save to " + path_ + " (" + error +
                   "); the changes are kept in memory and saving is retried every frame");
    }
    failing_ = true;
    return PreferenceWriteResult::Failed;
}

PreferenceWriteResult SqlitePreferenceFile::Recreate(const std::string& error) {
    const std::string problem = "prefs: " + path_ + " became corrupt while saving (" + error + ")";
    connection_->KeepFilesOnClose(true);
    connection_.reset();  // closed before its files move
    const MovedAside aside = MoveAside(path_);
    if (aside.path.empty()) {
        Log::Error(problem + " and cannot be moved aside (" + aside.error +
                   "); running on memory only, nothing more will be saved");
        return PreferenceWriteResult::Lost;
    }
    PreferenceValues leftovers;
    Connection::Opening fresh = Connection::Open(path_, leftovers, Access::Shared);
    if (!fresh.connection) {
        Log::Error(problem + "; moved it to " + aside.path + " but cannot start a fresh store (" + fresh.error +
                   "); running on memory only, nothing more will be saved");
        return PreferenceWriteResult::Lost;
    }
    connection_ = std::move(fresh.connection);
    failing_ = false;
    Log::Error(problem + "; moved it to " + aside.path + " and saved every preference into a fresh store");
    return PreferenceWriteResult::Recreated;
}

// Opens the store the first way that works: shared; with the WAL index in memory when the
// shared one cannot be made (a full disk); read only when the file cannot be written. Stops
// at the first verdict on the file itself (corrupt, not ours, newer).
Connection::Opening OpenEachWay(const std::string& path, PreferenceValues& values) {
    using Status = Connection::Status;
    Connection::Opening opening = Connection::Open(path, values, Access::Shared);
    // A file another process holds is left to it: reading it as immutable meanwhile could
    // see half of that process's checkpoint and take the file for corrupt.
    if (opening.locked) return opening;
    if (opening.status == Status::Unavailable) {
        values.clear();
        Connection::Opening exclusive = Connection::Open(path, values, Access::Exclusive);
        if (exclusive.status == Status::Opened) {
            Log::Warning("prefs: " + path + " cannot be opened the usual way (" + opening.error +
                         "); it is loaded with its index kept in this run's memory");
        }
        if (exclusive.status != Status::Unavailable) return exclusive;
    }
    if (opening.status != Status::Unavailable && opening.status != Status::ReadOnly) return opening;
    values.clear();
    const std::string index = path + "-shm";
    std::error_code ignored;
    const bool indexExisted = std::filesystem::exists(std::filesystem::symlink_status(index, ignored));
    Connection::Opening readOnly = Connection::Open(path, values, Access::ReadOnly);
    // Closed by now; an index this run made would keep the store read-only for the next.
    if (!indexExisted) std::filesystem::remove(index, ignored);
    // The first way's reason says best why the file cannot be used as it should.
    if (readOnly.status == Status::ReadOnly || readOnly.status == Status::Unavailable) readOnly.error = opening.error;
    return readOnly;
}

}  // namespace

std::unique_ptr<PreferenceBackend> OpenPreferenceFile(const std::string& path, PreferenceValues& values) {
    using Status = Connection::Status;
    namespace fs = std::filesystem;
    std::error_code statusError;
    const fs::file_status status = fs::status(path, statusError);
    const bool existed = fs::exists(fs::symlink_status(path, statusError));
    Connection::Opening opening;
    if (existed && fs::exists(status) && !fs::is_regular_file(status)) {
        opening.status = Status::Unreadable;
        opening.error = "not a file";
    } else if (fs::is_regular_file(status) && !StartsLikeADatabase(path)) {
        opening.status = Status::Unreadable;
        opening.error = "not a database: it does not start as one";
    } else {
        opening = OpenEachWay(path, values);
    }
    switch (opening.status) {
        case Status::Opened: return std::make_unique<SqlitePreferenceFile>(path, std::move(opening.connection));
        case Status::Newer:
            values.clear();
            Log::Error("prefs: " + path + " comes from a newer version of the game (" + opening.error +
                       "); it is left untouched and preferences are kept in memory only");
            return nullptr;
        case Status::ReadOnly:
            Log::Warning("prefs: cannot write " + path + " (" + opening.error +
                         "); playing with its values, but progress is kept in memory only and will not be saved");
            return nullptr;
        case Status::Unavailable:
            values.clear();
            if (!existed) {
                Log::Error("prefs: cannot create " + path + " (" + opening.error +
                           "); preferences are kept in memory only, nothing will be saved");
            } else {
                Log::Error("prefs: cannot read " + path + " (" + opening.error +
                           "); it is left as it is, and preferences are kept in memory only, nothing will be saved");
            }
            return nullptr;
        case Status::Unreadable: break;
    }
    // Whatever was read before the file failed a later check came from a file that is no
    // longer the store; keeping it would show values that are not saved anywhere.
    values.clear();
    const MovedAside aside = MoveAside(path);
    if (aside.path.empty()) {
        Log::Error("prefs: cannot read " + path + " (" + opening.error + ") nor move it aside (" + aside.error +
                   "); preferences are kept in memory only, nothing will be saved");
        return nullptr;
    }
    Connection::Opening fresh = Connection::Open(path, values, Access::Shared);
    if (!fresh.connection) {
        values.clear();
        Log::Error("prefs: cannot read " + path + " (" + opening.error + "); moved it to " + aside.path +
                   " but cannot start a fresh store (" + fresh.error +
                   "); preferences are kept in memory only, nothing will be saved");
        return nullptr;
    }
    Log::Error("prefs: " + path + " is corrupt or not a store of this game (" + opening.error + "); moved it to " +
               aside.path + " and started a fresh store");
    return std::make_unique<SqlitePreferenceFile>(path, std::move(fresh.connection));
}

std::unique_ptr<PreferenceBackend> OpenPreferenceScratch() {
    PreferenceValues none;
    Connection::Opening opening = Connection::Open(":memory:", none, Access::Shared);
    if (!opening.connection) {
        Log::Error("prefs: cannot open a scratch database (" + opening.error + "); keeping preferences in memory");
        return nullptr;
    }
    // Harmless if refused: the scratch store then keeps its journal.
    opening.connection->DropRollbackJournal();
    return std::make_unique<SqlitePreferenceFile>(":memory:", std::move(opening.connection));
}

}  // namespace engine

// Sections, in order: helpers; the open database (connection and cached statements); opening
// and recovery (schema checks, moving a corrupt file aside); reads; writes; transactions.
#include "engine/save/key_value_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>

#include "engine/core/log.h"

namespace engine {

// ---- helpers ----------------------------------------------------------------------------------

namespace {

namespace fs = std::filesystem;

constexpr const char* kMemoryPath = ":memory:";

// Keys and values are bound without copying: every statement is stepped and reset before the
// bound string_view can go out of scope.
const char* DataOrEmpty(std::string_view s) {
    return s.data() ? s.data() : "";
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, DataOrEmpty(text), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Resets a cached statement when the call that used it returns.
class StatementUse {
  public:
    StatementUse(sqlite3_stmt* stmt, std::string_view key) : stmt_(stmt) { BindText(stmt, 1, key); }
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

bool IsCorruptionCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int ClampToInt(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int TruncateToInt(double d) {
    if (d >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

// ---- the open database ------------------------------------------------------------------------

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    std::string path;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    int depth = 0;
    std::string writeError;

    ~Impl() {
        for (sqlite3_stmt* s : {get, set, has, del, delAll})
            sqlite3_finalize(s);
        // Closing the last connection checkpoints the log and removes the -wal file; an open
        // transaction is rolled back, which is what an uncommitted change should do.
        sqlite3_close_v2(db);
    }

    std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    std::string LogFailure(std::string_view what, std::string_view key) const {
        std::string msg = "save file " + path + ": " + std::string(what);
        if (!key.empty()) msg += " '" + std::string(key) + "'";
        msg += " failed: " + Message();
        Log::Error(msg);
        return msg;
    }

    void NoteWriteFailure(std::string line) {
        if (writeError.empty()) writeError = std::move(line);
    }

    bool Exec(const char* sql, std::string_view what) {
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string line = "save file " + path + ": " + std::string(what) +
                               " failed: " + (err ? err : sqlite3_errstr(rc));
            Log::Error(line);
            NoteWriteFailure(std::move(line));
        }
        sqlite3_free(err);
        return rc == SQLITE_OK;
    }

    // Runs a write statement whose key is already bound.
    bool StepWrite(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
        int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            NoteWriteFailure(LogFailure(what, key));
            return false;
        }
        return true;
    }
};

// ---- opening and recovery ---------------------------------------------------------------------

namespace {

enum class Failure { None, Corrupt, Error };

struct Attempt {
    std::unique_ptr<KeyValueStore::Impl> impl;
    Failure failure = Failure::None;
    std::string reason;
};

Attempt Fail(Failure f, std::string reason) {
    Attempt a;
    a.failure = f;
    a.reason = std::move(reason);
    return a;
}

Failure Classify(int rc) {
    return IsCorruptionCode(rc) ? Failure::Corrupt : Failure::Error;
}

// A plain SQL error while creating the table or its statements means the file holds a table
// of that name we cannot use.
Failure ClassifySchema(int rc) {
    return (rc & 0xff) == SQLITE_ERROR ? Failure::Corrupt : Classify(rc);
}

// Returns the first column of the first row of a query, or sets rc on failure.
std::string QueryText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::string out;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            if (text) out = reinterpret_cast<const char*>(text);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return out;
}

// The table must be the one this store creates: a TEXT primary key "key" and a "value".
bool TableUsable(sqlite3* db, std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &stmt, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    bool key = false, value = false;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(stmt, col);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        std::string name = text(1);
        if (name == "key")
            key = sqlite3_column_int(stmt, 5) == 1 &&
                  sqlite3_strnicmp(text(2).c_str(), "TEXT", 5) == 0;
        else if (name == "value")
            value = true;
    }
    sqlite3_finalize(stmt);
    if (!key || !value) reason = "table kv does not have a text key and a value column";
    return key && value;
}

// Only the one table this store creates may be there: anything else is somebody else's database,
// which must not be written to.
bool SchemaIsOurs(sqlite3* db, int& rc, std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &stmt, nullptr);
    bool ours = true;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* type = sqlite3_column_text(stmt, 0);
            const unsigned char* name = sqlite3_column_text(stmt, 1);
            const std::string t = type ? reinterpret_cast<const char*>(type) : "";
            const std::string n = name ? reinterpret_cast<const char*>(name) : "";
            if (t != "table" || n != "kv") {
                ours = false;
                reason = "it holds " + t + " '" + n + "', which this game never writes";
                break;
            }
        }
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return ours;
}

Attempt TryOpenFile(const std::string& path) {
    const bool memory = path == kMemoryPath;
    if (!memory) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return Fail(Failure::Error, "not a regular file");
    }

    auto impl = std::make_unique<KeyValueStore::Impl>();
    impl->path = path;
    int rc =
        sqlite3_open_v2(path.c_str(), &impl->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(Failure::Error, impl->Message());
    sqlite3* db = impl->db;
    // Until the file has passed every check, closing must not fold its log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) return Fail(Failure::Error, "file is read-only");
    sqlite3_busy_timeout(db, 1000);

    // Reads only: the first statement reads the header, so a file that is not a database fails
    // here, and a database of something else is refused before anything is written to it.
    std::string reason;
    if (!SchemaIsOurs(db, rc, reason)) return Fail(Failure::Corrupt, reason);
    if (rc != SQLITE_OK) return Fail(Classify(rc), impl->Message());
    std::string check = QueryText(db, "PRAGMA integrity_check(1)", rc);
    if (rc != SQLITE_OK) return Fail(Classify(rc), impl->Message());
    if (check != "ok") return Fail(Failure::Corrupt, "integrity check failed: " + check);

    if (!memory) {
        std::string mode = QueryText(db, "PRAGMA journal_mode=WAL", rc);
        if (rc != SQLITE_OK) return Fail(Classify(rc), impl->Message());
        // In WAL mode a commit has been written to the log when it returns, so killing the
        // process cannot lose it; only a power cut can lose the newest commits. Without WAL,
        // sync every commit.
        const char* sync = mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
        rc = sqlite3_exec(db, sync, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(Classify(rc), impl->Message());
    }

    rc = sqlite3_exec(db,
                      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) "
                      "WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(ClassifySchema(rc), impl->Message());
    if (!TableUsable(db, reason)) return Fail(Failure::Corrupt, reason);

    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&impl->get, "SELECT value FROM kv WHERE key = ?1"},
        {&impl->set,
         "INSERT INTO kv(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&impl->has, "SELECT 1 FROM kv WHERE key = ?1"},
        {&impl->del, "DELETE FROM kv WHERE key = ?1"},
        {&impl->delAll, "DELETE FROM kv"},
    };
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) return Fail(ClassifySchema(rc), impl->Message());
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    Attempt ok;
    ok.impl = std::move(impl);
    return ok;
}

// Opening a database in WAL mode creates its -wal and -shm; a file that fails the checks is left
// as it was found, so those go again unless they were there before.
Attempt TryOpen(const std::string& path) {
    if (path == kMemoryPath) return TryOpenFile(path);
    const bool hadWal = PathExists(path + "-wal"), hadShm = PathExists(path + "-shm");
    Attempt attempt = TryOpenFile(path);
    if (attempt.failure != Failure::None) {
        std::error_code ec;
        if (!hadWal) fs::remove(path + "-wal", ec);
        if (!hadShm) fs::remove(path + "-shm", ec);
    }
    return attempt;
}

// One value as stored: the column type decides how it is written back.
struct Row {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

// Every row of the table that can still be read from a damaged file. A walk through the table
// stops at the first damaged page it meets, so it walks from both ends: rows between two damaged
// places are the only ones lost. Reads only; the file stays as it is.
std::map<std::string, Row> ReadableRows(const std::string& path) {
    std::map<std::string, Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // writable_schema lets a file shorter than its header says be read at all; query_only
        // keeps anything from being written.
        sqlite3_exec(db, "PRAGMA query_only=1; PRAGMA writable_schema=1", nullptr, nullptr,
                     nullptr);
        // Bounds the walk even if a damaged page made the tree loop.
        constexpr size_t kMaxRows = 10'000'000;
        for (const char* sql : {"SELECT key, value FROM kv ORDER BY key",
                                "SELECT key, value FROM kv ORDER BY key DESC"}) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) break;
            size_t seen = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW && ++seen < kMaxRows) {
                if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
                std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
                Row row;
                row.type = sqlite3_column_type(stmt, 1);
                if (row.type == SQLITE_INTEGER) {
                    row.integer = sqlite3_column_int64(stmt, 1);
                } else if (row.type == SQLITE_FLOAT) {
                    row.real = sqlite3_column_double(stmt, 1);
                } else if (row.type == SQLITE_TEXT) {
                    row.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                                    static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
                } else {
                    continue;  // the store writes no other kind
                }
                rows.emplace(std::move(key), std::move(row));
            }
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close_v2(db);
    return rows;
}

// Writes the recovered rows into the new store in one commit; false if it could not.
bool WriteRows(KeyValueStore::Impl& impl, const std::map<std::string, Row>& rows) {
    if (rows.empty()) return true;
    if (!impl.Exec("BEGIN", "recovering the damaged save")) return false;
    for (const auto& [key, row] : rows) {
        BindText(impl.set, 1, key);
        if (row.type == SQLITE_INTEGER)
            sqlite3_bind_int64(impl.set, 2, row.integer);
        else if (row.type == SQLITE_FLOAT)
            sqlite3_bind_double(impl.set, 2, row.real);
        else
            BindText(impl.set, 2, row.text);
        const bool ok = impl.StepWrite(impl.set, "recovering", key);
        sqlite3_reset(impl.set);
        sqlite3_clear_bindings(impl.set);
        if (!ok) {
            impl.Exec("ROLLBACK", "recovering the damaged save");
            return false;
        }
    }
    return impl.Exec("COMMIT", "recovering the damaged save");
}

// Renames the file and its companions to "<path>.corrupt-<timestamp>[-n]". The log must move
// with the file: left behind, it would be replayed into the fresh database.
bool MoveAside(const std::string& path, std::string& target, std::string& error) {
    std::string base = path + ".corrupt-" + Timestamp();
    target = base;
    for (int n = 2; PathExists(target) || PathExists(target + "-wal"); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = "could not rename it to " + target + ": " + ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!PathExists(path + suffix)) continue;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) {
            error = "moved it to " + target + " but could not move " + path + suffix + ": " +
                    ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace

KeyValueStore::OpenResult KeyValueStore::Open(const std::string& path, DamagedSave damaged) {
    OpenResult result;
    Attempt attempt = TryOpen(path);
    if (attempt.failure == Failure::Corrupt && damaged == DamagedSave::Refuse) {
        result.error = "save file " + path + " is not a usable save of this game (" +
                       attempt.reason + "); it was left as it is";
        result.refused = true;
        Log::Error(result.error);
        return result;
    }
    std::map<std::string, Row> rows;
    const std::string damage = attempt.reason;
    if (attempt.failure == Failure::Corrupt && path != kMemoryPath) {
        std::string target, moveError;
        if (!MoveAside(path, target, moveError)) {
            result.error = "save file " + path + " is damaged (" + attempt.reason + ") and " +
                           moveError + "; leaving it untouched";
            Log::Error(result.error);
            return result;
        }
        result.movedTo = target;
        rows = ReadableRows(target);
        attempt = TryOpen(path);
    }
    if (attempt.failure != Failure::None) {
        result.error = "cannot open save file " + path + ": " + attempt.reason;
        Log::Error(result.error);
        return result;
    }
    if (!result.movedTo.empty()) {
        if (!WriteRows(*attempt.impl, rows)) {
            result.error = "cannot write the values recovered from " + result.movedTo + " to " +
                           path + ": " + attempt.impl->Message();
            Log::Error(result.error);
            return result;
        }
        result.recovered = static_cast<int>(rows.size());
        result.warning = "save file " + path + " was damaged (" + damage + "); " +
                         std::to_string(result.recovered) +
                         " values recovered into a new save; the damaged file is kept as " +
                         result.movedTo;
        Log::Warn(result.warning);
    }
    result.store.reset(new KeyValueStore(std::move(attempt.impl)));
    return result;
}

std::string KeyValueStore::DefaultSavePath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = home ? fs::path(home) / ".local" / "share" : fs::path(".");
    }
    fs::path dir = base / "fortmerge";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return (dir / "save.db").string();
}

// ---- reads ------------------------------------------------------------------------------------

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() = default;

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    StatementUse use(impl_->get, key);
    int rc = sqlite3_step(impl_->get);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(impl_->get, 0)) {
            case SQLITE_INTEGER:
                return ClampToInt(sqlite3_column_int64(impl_->get, 0));
            case SQLITE_FLOAT:
                return TruncateToInt(sqlite3_column_double(impl_->get, 0));
            default:
                return defaultValue;
        }
    }
    if (rc != SQLITE_DONE) impl_->LogFailure("reading", key);
    return defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    StatementUse use(impl_->get, key);
    int rc = sqlite3_step(impl_->get);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(impl_->get, 0)) {
            case SQLITE_INTEGER:
                return static_cast<float>(sqlite3_column_int64(impl_->get, 0));
            case SQLITE_FLOAT:
                return static_cast<float>(sqlite3_column_double(impl_->get, 0));
            default:
                return defaultValue;
        }
    }
    if (rc != SQLITE_DONE) impl_->LogFailure("reading", key);
    return defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    StatementUse use(impl_->get, key);
    int rc = sqlite3_step(impl_->get);
    if (rc == SQLITE_ROW && sqlite3_column_type(impl_->get, 0) == SQLITE_TEXT) {
        const unsigned char* text = sqlite3_column_text(impl_->get, 0);
        int size = sqlite3_column_bytes(impl_->get, 0);
        return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->LogFailure("reading", key);
    return std::string(defaultValue);
}

// ---- writes -----------------------------------------------------------------------------------

bool KeyValueStore::SetInt(std::string_view key, int value) {
    StatementUse use(impl_->set, key);
    sqlite3_bind_int64(impl_->set, 2, value);
    return impl_->StepWrite(impl_->set, "writing", key);
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
    StatementUse use(impl_->set, key);
    sqlite3_bind_double(impl_->set, 2, static_cast<double>(value));
    return impl_->StepWrite(impl_->set, "writing", key);
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    StatementUse use(impl_->set, key);
    BindText(impl_->set, 2, value);
    return impl_->StepWrite(impl_->set, "writing", key);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    StatementUse use(impl_->has, key);
    int rc = sqlite3_step(impl_->has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->LogFailure("reading", key);
    return rc == SQLITE_ROW;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    StatementUse use(impl_->del, key);
    return impl_->StepWrite(impl_->del, "deleting", key);
}

bool KeyValueStore::DeleteAll() {
    sqlite3_reset(impl_->delAll);
    bool ok = impl_->StepWrite(impl_->delAll, "deleting all keys", {});
    sqlite3_reset(impl_->delAll);
    return ok;
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(impl_->db, "SELECT key, value FROM kv ORDER BY key", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        impl_->LogFailure("reading all keys", {});
        return out;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
        Entry e;
        e.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                     static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER:
                e.type = Entry::Type::Int;
                e.integer = sqlite3_column_int64(stmt, 1);
                break;
            case SQLITE_FLOAT:
                e.type = Entry::Type::Float;
                e.real = sqlite3_column_double(stmt, 1);
                break;
            case SQLITE_TEXT:
                e.type = Entry::Type::Text;
                e.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                              static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
                break;
            default:
                continue;  // the store writes no other kind
        }
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) impl_->LogFailure("reading all keys", {});
    sqlite3_finalize(stmt);
    return out;
}

bool KeyValueStore::SetEntry(const Entry& e) {
    StatementUse use(impl_->set, e.key);
    switch (e.type) {
        case Entry::Type::Int:
            sqlite3_bind_int64(impl_->set, 2, e.integer);
            break;
        case Entry::Type::Float:
            sqlite3_bind_double(impl_->set, 2, e.real);
            break;
        case Entry::Type::Text:
            BindText(impl_->set, 2, e.text);
            break;
    }
    return impl_->StepWrite(impl_->set, "writing", e.key);
}

bool KeyValueStore::Flush() {
    if (impl_->depth > 0) {
        Log::Warn("save file " + impl_->path + ": flush skipped inside a transaction");
        return false;
    }
    int rc =
        sqlite3_wal_checkpoint_v2(impl_->db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        impl_->LogFailure("flush", {});
        return false;
    }
    return true;
}

// ---- transactions -----------------------------------------------------------------------------

// Savepoints give nesting for free; the outermost one acts as BEGIN ... COMMIT.
bool KeyValueStore::BeginTransaction() {
    std::string sql = "SAVEPOINT t" + std::to_string(impl_->depth);
    if (!impl_->Exec(sql.c_str(), "begin transaction")) return false;
    ++impl_->depth;
    return true;
}

bool KeyValueStore::Commit() {
    if (impl_->depth == 0) {
        Log::Error("save file " + impl_->path + ": commit without a transaction");
        return false;
    }
    std::string name = "t" + std::to_string(impl_->depth - 1);
    if (impl_->Exec(("RELEASE " + name).c_str(), "commit")) {
        --impl_->depth;
        return true;
    }
    // A failed commit (disk full, locked) would leave the transaction open forever; discard
    // it so later writes still commit on their own.
    Rollback();
    return false;
}

bool KeyValueStore::Rollback() {
    if (impl_->depth == 0) {
        Log::Error("save file " + impl_->path + ": rollback without a transaction");
        return false;
    }
    std::string name = "t" + std::to_string(impl_->depth - 1);
    bool ok = impl_->Exec(("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), "rollback");
    --impl_->depth;
    return ok;
}

int KeyValueStore::TransactionDepth() const {
    return impl_->depth;
}

const std::string& KeyValueStore::Path() const {
    return impl_->path;
}

const std::string& KeyValueStore::WriteError() const {
    return impl_->writeError;
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store)
    : store_(store), active_(store.BeginTransaction()) {}

KeyValueStore::Transaction::~Transaction() {
    if (active_) store_.Rollback();
}

bool KeyValueStore::Transaction::Commit() {
    if (!active_) return false;
    active_ = false;
    return store_.Commit();
}

void KeyValueStore::Transaction::Rollback() {
    if (!active_) return;
    active_ = false;
    store_.Rollback();
}

}  // namespace engine

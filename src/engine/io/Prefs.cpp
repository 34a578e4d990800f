/*
 * Keeps typed values in a map and writes each change through to a SQLite table. Opening checks the
 * database and loads its rows into the map; from then on reads use the map alone, while setters
 * change the map first and the table second. A null db_ is the memory-only mode, in which the same
 * calls work without the file. Public methods take mutex_ themselves or call one that does;
 * openFile(), loadAll(), closeDb() and exec() do not lock and rely on their caller. The mutex is
 * not recursive, so a method holding it must not call a locking one.
 */
#include "engine/io/Prefs.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace fern {

namespace {

constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT "
    "ROWID";

bool isCorruption(int rc) {
    // The low byte of an extended result code is its primary code: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff gives 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Joins the general text of the code with the connection's own message when the two differ. Must
// run before closeDb(), as the message lives in the connection.
std::string describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && text != detail) text += std::string(" (") + detail + ")";
    }
    return text;
}

// Owns one prepared statement and finalizes it at the end of the scope. When preparing fails the
// statement is null, so ok() must be checked before binding or stepping; finalizing null does
// nothing.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    void bindText(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so it need not outlive this call. The
        // length is passed because a string_view has no terminating zero.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = sqlite3_column_text(stmt, column);
    // Asked for after the text, since fetching the text may convert the value and change its size.
    // Using the size keeps zero bytes inside a string.
    int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

// Finds the first free name: "prefs.db.corrupt", then "prefs.db.corrupt.2", "prefs.db.corrupt.3"
// and so on, so an earlier damaged copy is not overwritten.
std::filesystem::path asideName(const std::filesystem::path& path) {
    std::filesystem::path candidate = path.string() + ".corrupt";
    for (int n = 2; std::filesystem::exists(candidate); ++n) {
        candidate = path.string() + ".corrupt." + std::to_string(n);
    }
    return candidate;
}

}  // namespace

Prefs::Prefs() = default;

Prefs::Prefs(const std::filesystem::path& path) {
    open(path);
}

Prefs::~Prefs() {
    closeDb();
}

bool Prefs::open(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    // Old values go together with the old file, so nothing from it shows up under the new path.
    closeDb();
    values_.clear();
    path_ = path;
    if (path_.empty()) return false;
    return openFile();
}

void Prefs::closeDb() {
    // This form of close accepts statements that are still open and finishes once they are
    // finalized; store() depends on that.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Prefs::exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// Tries the file, and on damage moves it aside and tries once more with a new one. Other failures,
// such as missing permission or a locked file, leave the file where it is, since its content may
// be fine.
bool Prefs::openFile() {
    // Returns the first failing SQLite code, SQLITE_OK when the store is ready.
    auto attempt = [this]() -> int {
        if (path_.has_parent_path()) ensureDirectory(path_.parent_path());
        // A failed open usually still yields a handle. It stays in db_ for the error text and is
        // closed by the code after the attempt.
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return rc;
        // Set before the first statement, so that a lock held by another connection is waited for,
        // up to two seconds, instead of failing at once.
        sqlite3_busy_timeout(db_, 2000);
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
            rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok()) return check.rc();
        // A sound database answers with the single row "ok"; other text describes damage and is
        // treated as corruption.
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return rc;
        if (columnText(check.get(), 0) != "ok") return SQLITE_CORRUPT;
        return loadAll() ? SQLITE_OK : sqlite3_errcode(db_);
    };

    int rc = attempt();
    if (rc == SQLITE_OK) return true;
    // Taken while the connection is still open. A partly finished loadAll() may have filled
    // values_, hence the clear below.
    std::string reason = describe(db_, rc);
    closeDb();
    values_.clear();

    if (!isCorruption(rc)) {
        Log::error("prefs: cannot use " + path_.string() + ": " + reason + "; keeping values in memory only");
        return false;
    }

    std::filesystem::path aside = asideName(path_);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        Log::error("prefs: " + path_.string() + " is damaged (" + reason +
                   ") and cannot be moved aside: " + ec.message() + "; keeping values in memory only");
        return false;
    }
    // The journal belongs to the damaged file: it goes along with it, the shared-memory index is rebuilt.
    std::filesystem::path wal = path_.string() + "-wal";
    // The copy's journal is named after the copy, which is where SQLite looks for it when the copy
    // is opened.
    if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, aside.string() + "-wal", ec);
    std::filesystem::remove(path_.string() + "-shm", ec);
    Log::error("prefs: " + path_.string() + " is damaged (" + reason + "); kept it as " + aside.string() +
               " and started a fresh store");

    rc = attempt();
    if (rc == SQLITE_OK) return true;
    Log::error("prefs: cannot create " + path_.string() + ": " + describe(db_, rc) +
               "; keeping values in memory only");
    closeDb();
    values_.clear();
    return false;
}

// Adds the rows to values_ and returns true only if the last step reported the end of the rows. An
// error halfway returns false with the earlier rows already added, and openFile() clears them.
bool Prefs::loadAll() {
    Statement select(db_, "SELECT key, kind, value FROM prefs");
    if (!select.ok()) return false;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        std::string key = columnText(s, 0);
        std::string kind = columnText(s, 1);
        if (kind == "i") {
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            // The column holds 64 bits, so values outside int are clamped: 3000000000 becomes
            // 2147483647.
            values_[key] = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
        } else if (kind == "f") {
            values_[key] = static_cast<float>(sqlite3_column_double(s, 2));
        } else if (kind == "s") {
            values_[key] = columnText(s, 2);
        } else {
            // The row is skipped, not deleted, so it stays in the file.
            Log::warning("prefs: ignoring key '" + key + "' of unknown kind '" + kind + "'");
        }
    }
    return rc == SQLITE_DONE;
}

// The map is updated before the database is touched, so readers see the new value even if writing
// fails.
void Prefs::store(std::string_view key, const Value& value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    if (!db_) return;
    // One statement outside a transaction commits by itself. REPLACE also overwrites the kind, so
    // the row follows a change of type.
    Statement insert(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    int rc = insert.rc();
    if (insert.ok()) {
        insert.bindText(1, key);
        if (const int* i = std::get_if<int>(&value)) {
            insert.bindText(2, "i");
            sqlite3_bind_int64(insert.get(), 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            insert.bindText(2, "f");
            // A float fits a double exactly, so loading gives back the same float.
            sqlite3_bind_double(insert.get(), 3, *f);
        } else {
            insert.bindText(2, "s");
            insert.bindText(3, std::get<std::string>(value));
        }
        rc = sqlite3_step(insert.get());
        // An INSERT returns no rows, so SQLITE_DONE is its success code; everything else falls
        // through to the error report.
        if (rc == SQLITE_DONE) return;
    }
    Log::error("prefs: cannot store '" + std::string(key) + "' in " + path_.string() + ": " +
               describe(db_, rc) + "; the value is kept in memory");
    if (isCorruption(rc)) {
        // Left on disk for the next start to move aside; writing on would only repeat the error.
        Log::error("prefs: " + path_.string() + " is damaged; keeping values in memory only");
        // `insert` is still open here. The connection is finally freed when it is finalized on
        // return, and later calls see a null db_.
        closeDb();
    }
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Null when the key holds another type; the caller then gets the default, just as for an
    // absent key.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void Prefs::setInt(std::string_view key, int value) {
    store(key, Value(value));
}
void Prefs::setFloat(std::string_view key, float value) {
    store(key, Value(value));
}
void Prefs::setString(std::string_view key, std::string_view value) {
    // Builds the string inside the variant, because a string_view does not convert to std::string
    // implicitly.
    store(key, Value(std::in_place_type<std::string>, value));
}

bool Prefs::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void Prefs::deleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    if (!db_) return;
    // Runs even if the map had no such key: loadAll() may have skipped a row of unknown kind.
    // Deleting no row still ends in SQLITE_DONE.
    Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
    int rc = remove.rc();
    if (remove.ok()) {
        remove.bindText(1, key);
        rc = sqlite3_step(remove.get());
        if (rc == SQLITE_DONE) return;
    }
    Log::error("prefs: cannot delete '" + std::string(key) + "' from " + path_.string() + ": " +
               describe(db_, rc));
}

void Prefs::deleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    if (db_ && !exec("DELETE FROM prefs")) {
        Log::error("prefs: cannot clear " + path_.string() + ": " + describe(db_, sqlite3_errcode(db_)));
    }
}

void Prefs::save() {
    std::lock_guard lock(mutex_);
    if (db_ && !exec("PRAGMA wal_checkpoint(FULL)")) {
        Log::warning("prefs: cannot flush " + path_.string() + ": " + describe(db_, sqlite3_errcode(db_)));
    }
}

bool Prefs::isPersistent() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

std::filesystem::path Prefs::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

// Does nothing when the store already runs on this path. If it fell back to memory, the same path
// is tried again, and open() then discards the values held in memory.
void Prefs::setDefaultPath(const std::filesystem::path& path) {
    Prefs& prefs = shared();
    if (prefs.path() == path && prefs.isPersistent()) return;
    prefs.open(path);
}

Prefs& Prefs::shared() {
    // Created on first use, with thread-safe initialization, and in memory only until open() gives
    // it a path.
    static Prefs prefs;
    return prefs;
}

}  // namespace fern

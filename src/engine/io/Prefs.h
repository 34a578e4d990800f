#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace fern {

// The persistent key-value store behind the scripts' Prefs table: int, float and string values by key, kept
// in one SQLite database file.
//
// - Every set/delete is its own committed transaction by the time it returns (WAL journal, synchronous
//   NORMAL): a process that is killed afterwards keeps the value, and the file is never left damaged. save()
//   additionally checkpoints the journal into the database with a disk flush, which also covers power loss.
// - A key holds one type at a time; setting it with another type replaces the value and its type. Reading it
//   as a different type returns the caller's default (no conversion), as the usual engine does on phones;
//   hasKey() is true whatever the type.
// - Faults never take the store down: when the file cannot be opened or written, the store logs the reason
// and
//   goes on in memory. A damaged database file is moved aside as "<name>.corrupt" (with a number appended if
//   that exists), logged, and a fresh database is started in its place.
// - The values live in memory as well, so reads never touch the disk. Use one instance per file per process.
class Prefs {
public:
    Prefs();  // in memory only
    explicit Prefs(const std::filesystem::path& path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Closes the current file and opens `path` (an empty path: memory only). True when the store is backed
    // by the file afterwards.
    bool open(const std::filesystem::path& path);

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    void save();

    bool isPersistent() const;  // false when running in memory only
    std::filesystem::path path() const;

    // The process-wide store the scripts use. Until a path is set it lives in memory only; setting a path
    // reopens the same instance on that file.
    static void setDefaultPath(const std::filesystem::path& path);
    static Prefs& shared();

private:
    using Value = std::variant<int, float, std::string>;

    bool openFile();
    bool loadAll();
    void closeDb();
    void store(std::string_view key, const Value& value);
    bool exec(const char* sql);

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace fern

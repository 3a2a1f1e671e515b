#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/prefs/PreferencesStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ls {

// Where the saved progress lives when no --save-dir is given: $XDG_DATA_HOME/longshot, or
// ~/.local/share/longshot when XDG_DATA_HOME is unset, empty or relative (the XDG rule). Without
// a usable HOME it falls back on the account's home directory from the password database.
std::filesystem::path defaultSaveDir();

// Another copy of the game holds the save folder: two games on one save would each write back
// their own idea of the progress over the other's.
class SaveInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Saved progress in one SQLite file, `<dir>/progress.db`, a table kv(k TEXT PRIMARY KEY, v).
//
// Every write is its own transaction in WAL mode with synchronous=NORMAL: once setInt or
// setString returns, the value survives the process being killed; only a power loss or an OS crash
// may take back the last few writes. A crash never damages earlier ones.
//
// One game per save folder: the store holds an advisory lock (flock) on `<dir>/progress.lock`,
// which holds the holder's process number, for as long as it lives. A second store on the same
// folder, in this process or another, throws SaveInUse naming the folder and that process. The
// kernel drops the lock when its holder dies, so a killed game leaves no stale lock behind.
//
// Writes made inside a PreferencesStore::Together scope are one transaction.
//
// Apart from SaveInUse, opening never throws and never loses a file:
// - directories are created as needed;
// - a file that is not a usable database (not SQLite at all, truncated, failing integrity_check, or
//   another program's tables) is renamed, with its -wal and -shm files, to
//   progress.db.broken-YYYYMMDD-HHMMSS (made unique), one line on stderr names both paths, and a
//   fresh empty save starts;
// - a save that can be read but not written (read-only file or directory) is read, and the
//   session's writes are kept in memory (see below);
// - a file written by a newer version of the game (a higher schema number) is left untouched, and
//   so is any file that cannot be opened for another reason (permissions, I/O): one line on stderr,
//   and the session keeps its progress in memory only.
//
// When a write fails (disk full, a lock another program holds for longer than the busy timeout)
// or a read fails, one line goes to stderr, failure() says what happened, and the store stops
// writing to the file for the rest of the session: the failed value (with the rest of its
// Together scope) and every later one are kept in memory and read back from there, while
// untouched keys are still read from the file. The file therefore keeps the consistent state it
// had before the failure, and a read that failed cannot lead the game to overwrite real progress
// with defaults. The program ends the session on failure(): nothing may play on as if saved.
//
// A value the game could not have written (a real number, a blob, a null, an integer outside 32
// bits) reads as absent for all three reads, reported once per key on stderr.
class SqlitePreferences final : public PreferencesStore {
public:
    // The value of PRAGMA user_version for the layout above.
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kFileName = "progress.db";

    explicit SqlitePreferences(const std::filesystem::path& dir);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The renames, in order, that move a broken `database` and its companion files to `target`;
    // a process killed after any of them has lost nothing.
    static std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moveAsidePlan(
        const std::filesystem::path& database, const std::filesystem::path& target);
    // False once writes no longer reach the file (see above), or if it could never be opened.
    bool savesToDisk() const { return db_ != nullptr && !savingStopped_; }
    // Empty until a read or write of the session fails; then what failed, in which file.
    const std::string& failure() const { return failure_; }
    static constexpr const char* kLockFileName = "progress.lock";

    // Every key holding a value the game can read, with that value, as the game would read it
    // now: a journal of a session starts from a copy of them.
    using Entries = std::map<std::string, std::variant<int32_t, std::string>>;
    Entries entries() const;

private:
    enum class OpenResult { Ok, Broken, NewerSchema, Failed };
    enum class Access { ReadWrite, ReadOnly, Immutable };

    std::optional<Value> read(std::string_view key) const override;
    void write(std::string_view key, Value value) override;
    void beginTogether() override;
    void endTogether() override;
    // A transaction that cannot be finished: undone in the file, its values kept in memory.
    void abandonTogether(const std::string& why);
    void lockFolder(const std::filesystem::path& dir);

    // Read-only: only a save already set up counts, and nothing about the file is changed.
    OpenResult openFile(std::string& fault, Access access = Access::ReadWrite);
    void closeFile();
    // Renames the broken file and its companions; returns the new name of the database, or empty.
    std::filesystem::path moveAside(std::string& fault) const;
    void stopSaving(const std::string& why) const;
    // A failure during play, as opposed to a save found unwritable at start.
    void fail(const std::string& why) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // After a failure: values written since, served before the file.
    std::map<std::string, Value, std::less<>> unsaved_;
    mutable bool savingStopped_ = false;
    mutable std::string failure_;
    // Inside a Together scope: the transaction is open and these writes are not yet durable.
    bool together_ = false;
    std::map<std::string, Value, std::less<>> pending_;
    int lockFd_ = -1;
    std::filesystem::path lockPath_;
    mutable std::set<std::string, std::less<>> reportedKeys_;
    // What the file holds for the keys read or written so far (absent ones too): the game reads
    // the same few keys again and again, and each read of the file takes its locks anew. This
    // store is the file's only writer while the game runs.
    mutable std::map<std::string, std::optional<Value>, std::less<>> known_;
};

}  // namespace ls

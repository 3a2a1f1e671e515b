#include "platform/prefs/SqlitePreferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include "platform/core/UserDirs.h"

namespace ls {

namespace fs = std::filesystem;

namespace {

// A second game window waits this long for the other one's write before giving up.
constexpr int kBusyTimeoutMs = 1000;

// One line per event, whatever SQLite's own messages contain (integrity_check's have line breaks).
void report(std::string line) {
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    std::fprintf(stderr, "longshot: %s\n", line.c_str());
}

// An empty view may carry no pointer, and SQLite binds a null pointer as NULL, not as "".
const char* textOf(std::string_view s) { return s.data() ? s.data() : ""; }

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs one statement and hands back the first column of its first row, if any.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = text ? text : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool pathTaken(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// A rename that refuses to replace an existing file, so moving a broken save aside can never
// destroy an earlier one. Falls back on a plain rename where the file system lacks the flag; the
// caller has checked the name is free.
bool renameNoReplace(const fs::path& from, const fs::path& to, std::string& fault) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL || errno == ENOSYS) {
        if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    }
    fault = "cannot rename " + quoted(from) + " to " + quoted(to) + ": " + std::strerror(errno);
    return false;
}

const char* const kCompanions[] = {"-wal", "-shm"};

const char* typeName(int type) {
    switch (type) {
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_BLOB:
            return "a blob";
        case SQLITE_NULL:
            return "a null";
        default:
            return "an integer outside 32 bits";
    }
}

}  // namespace

fs::path defaultSaveDir() {
    const fs::path data = userBaseDir("XDG_DATA_HOME", ".local/share");
    // With no home at all, the working directory is the only durable place left.
    return (data.empty() ? fs::path(".local/share") : data) / "longshot";
}

SqlitePreferences::SqlitePreferences(const fs::path& dir) : path_(dir / kFileName) {
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) {
        report("cannot create the save directory " + quoted(dir) + ": " + ec.message() +
               "; progress is kept in memory for this session");
        return;
    }
    lockFolder(dir);
    std::string fault;
    OpenResult result = openFile(fault);
    if (result == OpenResult::Broken) {
        closeFile();
        std::string moveFault;
        const fs::path moved = moveAside(moveFault);
        if (moved.empty()) {
            report(quoted(path_) + " is not a valid save (" + fault + ") and could not be moved aside (" +
                   moveFault + "); it is left as it is and progress is kept in memory for this session");
            return;
        }
        report(quoted(path_) + " is not a valid save (" + fault + "); moved it to " + quoted(moved) +
               " and started a fresh one");
        result = openFile(fault);
    }
    if (result == OpenResult::Ok) return;
    closeFile();
    if (result == OpenResult::Failed && pathTaken(path_)) {
        // A save that cannot be written may still be read: the player keeps seeing their progress.
        for (Access access : {Access::ReadOnly, Access::Immutable}) {
            std::string readFault;
            if (openFile(readFault, access) == OpenResult::Ok) {
                stopSaving(quoted(path_) + " can be read but not written (" + fault + ")");
                return;
            }
            closeFile();
        }
    }
    if (result == OpenResult::NewerSchema) {
        report(quoted(path_) + " was saved by a newer version of the game (" + fault +
               "); it is left untouched and progress is kept in memory for this session");
    } else {
        report("cannot open " + quoted(path_) + ": " + fault +
               "; progress is kept in memory for this session");
    }
}

SqlitePreferences::~SqlitePreferences() {
    // A scope still open here was cut short by an exception: what it wrote is not kept.
    if (together_) abandonTogether("the game stopped in the middle of saving");
    closeFile();
    if (lockFd_ >= 0) {
        // Removed while still held: a game starting now either sees the file gone or finds, once
        // it holds the lock, that its file is no longer the one under the name, and tries again.
        if (!lockPath_.empty()) unlink(lockPath_.c_str());
        close(lockFd_);
    }
}

void SqlitePreferences::lockFolder(const fs::path& dir) {
    const fs::path lock = dir / kLockFileName;
    for (int attempt = 0; attempt < 16; ++attempt) {
        bool writable = true;
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            writable = false;
            fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        }
        // A folder that cannot take the file cannot take saves either; the store reports that.
        if (fd < 0) return;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            char text[32] = {};
            const ssize_t n = pread(fd, text, sizeof text - 1, 0);
            close(fd);
            std::string holder;
            for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) holder += text[i];
            if (error == EWOULDBLOCK)
                throw SaveInUse("the save folder " + quoted(dir) + " is in use by another copy of the game" +
                                (holder.empty() ? "" : " (process " + holder + ")") +
                                "; close that one first, or give this one another --save-dir");
            // A file system without locks (some network shares): the game plays unguarded.
            report("cannot lock " + quoted(lock) + ": " + std::strerror(error) +
                   "; nothing keeps a second copy of the game off this save");
            return;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(fd, &held) == 0 && lstat(lock.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            if (writable) {
                const std::string pid = std::to_string(getpid()) + "\n";
                if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) writable = false;
            }
            lockFd_ = fd;
            // Only a file this game wrote is its to remove.
            if (writable) lockPath_ = lock;
            return;
        }
        close(fd);
    }
}

SqlitePreferences::OpenResult SqlitePreferences::openFile(std::string& fault, Access access) {
    auto fail = [&](int rc) {
        fault = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return isDamage(rc) ? OpenResult::Broken : OpenResult::Failed;
    };
    const bool readOnly = access != Access::ReadWrite;
    // SQLite takes a file shorter than its header for an empty database and would write a fresh
    // save over it: a file with anything in it must start as an SQLite database does.
    if (FILE* existing = std::fopen(path_.c_str(), "rb")) {
        char header[16] = {};
        const size_t n = std::fread(header, 1, sizeof header, existing);
        std::fclose(existing);
        if (n > 0 && (n < sizeof header || std::memcmp(header, "SQLite format 3", sizeof header) != 0)) {
            fault = "it is not an SQLite database";
            return OpenResult::Broken;
        }
    }
    int rc = SQLITE_OK;
    if (access == Access::Immutable) {
        // SQLite cannot read a WAL save without its -shm index, which a read-only directory does
        // not let it create, unless it may take the file for unchanging.
        std::string uri = "file:";
        for (char c : path_.string()) {
            if (c == '%' || c == '?' || c == '#') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                uri += escaped;
            } else {
                uri += c;
            }
        }
        uri += "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    }
    if (rc != SQLITE_OK) return fail(rc);
    // Closing a connection normally checkpoints the log into the database and deletes it. A file
    // found broken must leave exactly as it was found, log and all; closeFile allows the
    // checkpoint again once the file has proved sound.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // A file that is not SQLite at all opens fine and fails here; a truncated or damaged one
    // fails here or reports its first fault.
    std::string text;
    // The full check, not quick_check: a table whose keys are out of order passes the quick one,
    // and then loses every write to a key it can no longer find. A save is a few pages.
    if ((rc = queryText(db_, "PRAGMA integrity_check", text)) != SQLITE_OK) return fail(rc);
    if (text != "ok") {
        fault = "integrity_check: " + text;
        return OpenResult::Broken;
    }
    if ((rc = queryText(db_, "PRAGMA user_version", text)) != SQLITE_OK) return fail(rc);
    const int version = std::atoi(text.c_str());
    if (version < 0) {
        fault = "schema " + text + ", a number no version of the game writes";
        return OpenResult::Broken;
    }
    if (version > kSchemaVersion) {
        fault = "schema " + text + ", this game knows " + std::to_string(kSchemaVersion);
        return OpenResult::NewerSchema;
    }
    // The statements double as the check that a file claiming our schema really has our table.
    auto prepare = [&] {
        const unsigned persistent = SQLITE_PREPARE_PERSISTENT;
        int prc = sqlite3_prepare_v3(db_, "SELECT v FROM kv WHERE k = ?1", -1, persistent, &select_, nullptr);
        if (prc != SQLITE_OK) return prc;
        return sqlite3_prepare_v3(
            db_, "INSERT INTO kv(k, v) VALUES(?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v", -1,
            persistent, &upsert_, nullptr);
    };
    auto failPrepare = [&](int prc) {
        const OpenResult r = fail(prc);
        return (prc & 0xff) == SQLITE_ERROR ? OpenResult::Broken : r;
    };
    if (version == kSchemaVersion) {
        if ((rc = prepare()) != SQLITE_OK) return failPrepare(rc);
        if (readOnly) return OpenResult::Ok;
    } else if (readOnly) {
        fault = "it holds no saved progress";
        return OpenResult::Failed;
    } else {
        // Schema 0 is a file nobody has set up: either brand new and empty, or someone else's.
        if ((rc = queryText(db_, "SELECT count(*) FROM sqlite_schema", text)) != SQLITE_OK) return fail(rc);
        if (text != "0") {
            fault = "it holds tables of another program";
            return OpenResult::Broken;
        }
    }

    // Only now may the file change: switching the journal mode rewrites its header.
    if ((rc = queryText(db_, "PRAGMA journal_mode=WAL", text)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(rc);
    }
    if (version < kSchemaVersion) {
        // The table and the schema number appear together or not at all.
        rc = sqlite3_exec(db_,
                          "BEGIN IMMEDIATE;"
                          "CREATE TABLE kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
                          "PRAGMA user_version = 1;"
                          "COMMIT;",
                          nullptr, nullptr, nullptr);
        static_assert(kSchemaVersion == 1, "the schema set-up above writes version 1");
        if (rc != SQLITE_OK) {
            const OpenResult r = fail(rc);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return r;
        }
        if ((rc = prepare()) != SQLITE_OK) return failPrepare(rc);
    }
    return OpenResult::Ok;
}

void SqlitePreferences::closeFile() {
    // Prepared statements mean the file proved sound: it may checkpoint and remove its log now, so a
    // clean exit leaves the single file.
    if (select_ != nullptr && upsert_ != nullptr) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

std::vector<std::pair<fs::path, fs::path>> SqlitePreferences::moveAsidePlan(const fs::path& database,
                                                                            const fs::path& target) {
    // The log holds committed data of the database: it goes first, so a kill between two renames
    // leaves either both in place (the next start tries again) or the log safe under the broken
    // name. Moving the database first would leave its log beside the fresh save, which takes it
    // for its own and overwrites it.
    std::vector<std::pair<fs::path, fs::path>> plan;
    for (const char* companion : kCompanions) {
        fs::path from = database.string() + companion;
        if (pathTaken(from)) plan.emplace_back(std::move(from), target.string() + companion);
    }
    plan.emplace_back(database, target);
    return plan;
}

fs::path SqlitePreferences::moveAside(std::string& fault) const {
    const std::string base = path_.string() + ".broken-" + timeStamp();
    std::string target = base;
    auto taken = [](const std::string& name) {
        return pathTaken(name) || pathTaken(name + "-wal") || pathTaken(name + "-shm");
    };
    for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);

    const auto plan = moveAsidePlan(path_, target);
    for (size_t i = 0; i < plan.size(); ++i) {
        if (renameNoReplace(plan[i].first, plan[i].second, fault)) continue;
        // All of them move, or none does.
        while (i-- > 0) std::rename(plan[i].second.c_str(), plan[i].first.c_str());
        return {};
    }
    return target;
}

void SqlitePreferences::stopSaving(const std::string& why) const {
    if (savingStopped_) return;
    savingStopped_ = true;
    report(why + "; progress is kept in memory for the rest of this session");
}

void SqlitePreferences::fail(const std::string& why) const {
    if (savingStopped_) return;
    savingStopped_ = true;
    failure_ = why;
    report(why + "; the save keeps what it held before");
}

void SqlitePreferences::beginTogether() {
    if (!savesToDisk()) return;
    // IMMEDIATE takes the write lock now, so a busy file fails here rather than halfway through.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("cannot save to " + quoted(path_) + ": " + sqlite3_errmsg(db_));
        return;
    }
    together_ = true;
}

void SqlitePreferences::endTogether() {
    if (!together_) return;
    if (savingStopped_) {
        abandonTogether(failure_);
        return;
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        together_ = false;
        pending_.clear();
        return;
    }
    abandonTogether("cannot save to " + quoted(path_) + ": " + sqlite3_errmsg(db_));
}

void SqlitePreferences::abandonTogether(const std::string& why) {
    together_ = false;
    // A failed COMMIT may leave the transaction open (a busy file) or may have undone it already.
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& [key, value] : pending_) {
        known_.erase(key);
        unsaved_.insert_or_assign(key, std::move(value));
    }
    pending_.clear();
    fail(why);
}

std::optional<PreferencesStore::Value> SqlitePreferences::read(std::string_view key) const {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    if (db_ == nullptr) return std::nullopt;
    if (auto it = known_.find(key); it != known_.end()) return it->second;

    std::optional<Value> value;
    int unreadableType = 0;
    sqlite3_bind_text(select_, 1, textOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        const int type = sqlite3_column_type(select_, 0);
        const sqlite3_int64 i = type == SQLITE_INTEGER ? sqlite3_column_int64(select_, 0) : 0;
        if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
            value.emplace(std::string(text, static_cast<size_t>(sqlite3_column_bytes(select_, 0))));
        } else if (type == SQLITE_INTEGER && i >= std::numeric_limits<int32_t>::min() &&
                   i <= std::numeric_limits<int32_t>::max()) {
            value.emplace(static_cast<int32_t>(i));
        } else {
            unreadableType = type;
        }
    }
    const std::string fault = rc == SQLITE_ROW || rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(select_);

    if (fault.empty() && unreadableType == 0) known_.insert_or_assign(std::string(key), value);
    if (!fault.empty()) {
        // Inside a Together scope, its end undoes the writes made so far.
        fail("cannot read \"" + std::string(key) + "\" from " + quoted(path_) + ": " + fault);
    } else if (unreadableType != 0 && reportedKeys_.emplace(key).second) {
        report(quoted(path_) + ": key \"" + std::string(key) + "\" holds " + typeName(unreadableType) +
               ", neither a 32-bit integer nor text; it reads as absent");
    }
    return value;
}

SqlitePreferences::Entries SqlitePreferences::entries() const {
    std::set<std::string> keys;
    for (const auto& [key, value] : unsaved_) keys.insert(key);
    sqlite3_stmt* stmt = nullptr;
    if (db_ != nullptr && sqlite3_prepare_v2(db_, "SELECT k FROM kv", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            if (const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                keys.emplace(k, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    Entries out;
    for (const std::string& key : keys)
        if (std::optional<Value> v = read(key)) out.emplace(key, std::move(*v));
    return out;
}

void SqlitePreferences::write(std::string_view key, Value value) {
    if (savesToDisk()) {
        sqlite3_bind_text(upsert_, 1, textOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(upsert_, 2, *i);
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        const int rc = sqlite3_step(upsert_);
        const std::string fault = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        if (rc == SQLITE_DONE) {
            if (together_) pending_.insert_or_assign(std::string(key), value);
            known_.insert_or_assign(std::string(key), std::move(value));
            return;
        }
        const std::string why = "cannot save \"" + std::string(key) + "\" to " + quoted(path_) + ": " + fault;
        if (together_) {
            unsaved_.insert_or_assign(std::string(key), std::move(value));
            abandonTogether(why);
            return;
        }
        fail(why);
    }
    unsaved_.insert_or_assign(std::string(key), std::move(value));
}

}  // namespace ls

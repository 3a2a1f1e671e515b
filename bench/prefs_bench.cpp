// One saved-progress write and read through the store, next to the same statements on a bare
// SQLite connection with the same settings: the ratio is the store's own overhead.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/prefs/SqlitePreferences.h"

namespace {

namespace fs = std::filesystem;

// A directory for this run's files, removed at exit.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "longshot-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path fresh(const char* name) const { return root_ / name; }

private:
    fs::path root_;
};

const ScratchDir& scratch() {
    static const ScratchDir dir;
    return dir;
}

// The statements the store prepares, on a connection set up the way it sets up its own.
class RawSqlite {
public:
    explicit RawSqlite(const fs::path& dir) {
        fs::create_directories(dir);
        check(sqlite3_open_v2((dir / "progress.db").c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr));
        sqlite3_busy_timeout(db_, 1000);
        check(sqlite3_exec(db_,
                           "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                           "CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
                           "PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr));
        check(sqlite3_prepare_v3(db_, "SELECT v FROM kv WHERE k = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                 &select_, nullptr));
        check(sqlite3_prepare_v3(
            db_, "INSERT INTO kv(k, v) VALUES(?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v", -1,
            SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr));
    }
    ~RawSqlite() {
        sqlite3_finalize(select_);
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    void setInt(const std::string& key, int value) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, value);
        if (sqlite3_step(upsert_) != SQLITE_DONE) std::abort();
        sqlite3_reset(upsert_);
    }
    int getInt(const std::string& key) {
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int v = sqlite3_step(select_) == SQLITE_ROW ? sqlite3_column_int(select_, 0) : 0;
        sqlite3_reset(select_);
        return v;
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "prefs_bench: %s\n", sqlite3_errmsg(db_));
            std::abort();
        }
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

const std::string kKey = "Gold";

// The library runs each benchmark several times over the same file. Rewriting an unchanged value
// commits nothing, and a read over an empty log takes another path (it asks the file system for
// the file's size), so every run writes a value of its own before it reads.
int32_t freshValue() {
    static int32_t value = 500;
    return ++value;
}

void BM_PrefsStoreSetInt(benchmark::State& state) {
    ls::SqlitePreferences store(scratch().fresh("store-set"));
    int32_t gold = 0;
    for (auto _ : state) store.setInt(kKey, ++gold);
}
BENCHMARK(BM_PrefsStoreSetInt);

void BM_PrefsRawSetInt(benchmark::State& state) {
    RawSqlite raw(scratch().fresh("raw-set"));
    int gold = 0;
    for (auto _ : state) raw.setInt(kKey, ++gold);
}
BENCHMARK(BM_PrefsRawSetInt);

void BM_PrefsStoreGetInt(benchmark::State& state) {
    ls::SqlitePreferences store(scratch().fresh("store-get"));
    store.setInt(kKey, freshValue());
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt(kKey));
}
BENCHMARK(BM_PrefsStoreGetInt);

void BM_PrefsRawGetInt(benchmark::State& state) {
    RawSqlite raw(scratch().fresh("raw-get"));
    raw.setInt(kKey, freshValue());
    for (auto _ : state) benchmark::DoNotOptimize(raw.getInt(kKey));
}
BENCHMARK(BM_PrefsRawGetInt);

// The string path: "timeDate" is rewritten every ten seconds of play.
void BM_PrefsStoreSetString(benchmark::State& state) {
    ls::SqlitePreferences store(scratch().fresh("store-set-string"));
    int64_t seconds = 0;
    for (auto _ : state) store.setString("timeDate", std::to_string(++seconds));
}
BENCHMARK(BM_PrefsStoreSetString);

}  // namespace

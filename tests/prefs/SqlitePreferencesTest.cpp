/*
 * Runs the store against real files in a throwaway directory and checks both the answers it gives
 * and the bytes it leaves behind. A typical test prepares a save with writeFile or rawQuery, opens
 * a SqlitePreferences in its own block, and inspects the directory once that block has ended. The
 * block matters: a live store keeps the folder to itself, and closing it folds the write-ahead log
 * back into progress.db. What the store prints on stderr is checked too, usually as exactly one
 * line per problem. Situations that would harm the test process, such as a kill, a full disk or
 * reduced rights, run in a forked child that answers through its exit status.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <regex>

#include "platform/prefs/SqlitePreferences.h"
#include "prefs/TempHome.h"
#include "support/BuildPaths.h"

namespace {

using ls::SqlitePreferences;
using prefs_test::lines;
using prefs_test::rawQuery;
using prefs_test::readFile;
using prefs_test::writeFile;
using prefs_test::fs::path;

class SqliteStore : public prefs_test::TempHome {
protected:
    // A real save with enough keys to span several pages, closed cleanly.
    void writeRealSave() {
        // Must be destroyed before a caller reads progress.db as plain bytes, because recent
        // writes may still sit in the write-ahead log until the last connection closes. The 300
        // values alone come to 300 * 40 = 12000 bytes, so the file takes several 4096-byte pages.
        SqlitePreferences store(saveDir());
        for (int i = 0; i < 300; ++i)
            store.setString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
    }

    // The names under which broken saves were moved aside.
    std::vector<std::string> brokenFiles() const {
        // Keeps the sorted order of saveFiles(), so a moved database comes before its own "-shm"
        // and "-wal" companions, and element 0 is a database whenever one was moved along with
        // them.
        std::vector<std::string> out;
        for (const std::string& name : saveFiles()) {
            // rfind with position 0 can only match at the start, which makes this a prefix test.
            // The live progress.db and its companions are left out.
            if (name.rfind("progress.db.broken-", 0) == 0) out.push_back(name);
        }
        return out;
    }
};

TEST_F(SqliteStore, ValuesSurviveReopeningInTheDocumentedLayout) {
    testing::internal::CaptureStderr();
    {
        // Neither directory exists yet, so the store has to create the whole chain.
        SqlitePreferences store(saveDir() / "nested" / "deeper");
        EXPECT_TRUE(store.savesToDisk());
        store.setInt("Gold", 1500);
        store.setString("timeDate", "12345");
    }
    {
        // Opens only after the first store's block has ended; two stores on one folder at once
        // would be refused.
        SqlitePreferences store(saveDir() / "nested" / "deeper");
        EXPECT_EQ(store.getInt("Gold"), 1500);
        EXPECT_EQ(store.getString("timeDate"), "12345");
        EXPECT_FALSE(store.hasKey("Lv"));
    }
    // An ordinary save and reload must print nothing, since the other tests read stderr as a
    // problem report.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const path db = saveDir() / "nested" / "deeper" / "progress.db";
    // WAL mode is recorded in the database file itself, so this separate connection sees what the
    // store chose.
    EXPECT_EQ(rawQuery(db, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(rawQuery(db, "PRAGMA user_version"), "1");
    EXPECT_EQ(rawQuery(db, "SELECT sql FROM sqlite_schema WHERE name = 'kv'"),
              "CREATE TABLE kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID");
    // Integers are stored as integers, so another tool reading the file sees numbers.
    EXPECT_EQ(rawQuery(db, "SELECT typeof(v) FROM kv WHERE k = 'Gold'"), "integer");
    // The value looks like a number but must stay text. Column v has no declared type, so SQLite
    // does not convert what is stored there.
    EXPECT_EQ(rawQuery(db, "SELECT typeof(v) FROM kv WHERE k = 'timeDate'"), "text");
}

// The store remembers what it read and wrote; every read still answers what the file holds,
// whether the key was absent, read before, or given the other type since.
TEST_F(SqliteStore, ReadsAfterWritesAnswerTheFileEvenForKeysReadBefore) {
    {
        SqlitePreferences store(saveDir());
        // Asking for the key before it exists gives the store an absence to remember, which the
        // following setInt has to overrule.
        EXPECT_FALSE(store.hasKey("Gold"));
        EXPECT_EQ(store.getInt("Gold", -1), -1);
        store.setInt("Gold", 10);
        EXPECT_EQ(store.getInt("Gold"), 10);
        store.setInt("Gold", 25);
        EXPECT_EQ(store.getInt("Gold"), 25);
        // Changes the type under the same key: the integer 25 must no longer be answered, so
        // getInt falls back to its default while getString sees the text.
        store.setString("Gold", "plenty");
        EXPECT_EQ(store.getInt("Gold", -1), -1);
        EXPECT_EQ(store.getString("Gold"), "plenty");
        EXPECT_EQ(store.getString("Name", "none"), "none");
        // An empty string is a stored value and not an absence, so hasKey must become true.
        store.setString("Name", "");
        EXPECT_TRUE(store.hasKey("Name"));
        // Read through a second connection while the store is still open, which shows that a write
        // outside a scope is committed at once and does not wait for the close.
        EXPECT_EQ(rawQuery(dbPath(), "SELECT v FROM kv WHERE k = 'Gold'"), "plenty");
    }
    SqlitePreferences again(saveDir());
    EXPECT_EQ(again.getString("Gold"), "plenty");
    EXPECT_TRUE(again.hasKey("Name"));
}

TEST_F(SqliteStore, DefaultSaveDirFollowsXdgRules) {
    struct Case {
        const char* name;
        // nullopt means the variable is unset, which is a different case from being set to an
        // empty string.
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        std::string expected;  // relative to the temporary root
    };
    const std::string r = root_.string();
    const Case cases[] = {
        {"absolute XDG", r + "/xdg", r + "/home", "xdg/longshot"},
        {"empty XDG", "", r + "/home", "home/.local/share/longshot"},
        {"relative XDG", "rel/data", r + "/home", "home/.local/share/longshot"},
        {"unset XDG", std::nullopt, r + "/home", "home/.local/share/longshot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conditional is used as a statement to pick between setting and unsetting. The
        // changes leak into the next row, so each row sets or clears both variables; TearDown
        // restores the original values.
        c.xdgDataHome ? setenv("XDG_DATA_HOME", c.xdgDataHome->c_str(), 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home->c_str(), 1) : unsetenv("HOME");
        EXPECT_EQ(ls::defaultSaveDir(), root_ / c.expected);
    }
    // Without HOME the account's home directory still gives an absolute place.
    unsetenv("XDG_DATA_HOME");
    // HOME is set but empty here, and has to count as missing. The fallback path depends on the
    // account running the test, so only its being absolute and its last component can be checked.
    setenv("HOME", "", 1);
    const path fallback = ls::defaultSaveDir();
    EXPECT_TRUE(fallback.is_absolute()) << fallback;
    EXPECT_EQ(fallback.filename(), "longshot");
}

// Each case builds one kind of unusable save in an empty directory. The same checks then follow
// for all: the old files survive under new names, one line reports it, and a new save takes their
// place.
TEST_F(SqliteStore, BrokenFilesAreMovedAsideWholeAndAFreshSaveStarts) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"garbage with a log",
         [&] {
             writeFile(dbPath(), std::string(5000, '\x5a'));
             writeFile(path(dbPath().string() + "-wal"), "a log that belongs to the garbage");
             writeFile(path(dbPath().string() + "-shm"), "its index");
         }},
        {"a few bytes", [&] { writeFile(dbPath(), "SQLite"); }},
        {"truncated",
         [&] {
             // Starts from a valid save so that the header is intact. Cutting at 6000 bytes leaves
             // one full 4096-byte page and part of the second.
             writeRealSave();
             const std::string whole = readFile(dbPath());
             // Makes sure the cut below really removes data. An ASSERT inside a lambda leaves only
             // the lambda, not the test.
             ASSERT_GT(whole.size(), 12000u);
             writeFile(dbPath(), whole.substr(0, 6000));
         }},
        {"damaged page",
         [&] {
             writeRealSave();
             // The patch starts at 2 * 4096 + 100 = 8292, inside the third page, which covers 8192
             // to 12287. Its twelve 0xff bytes make two-byte pointers of 65535, far beyond a
             // 4096-byte page. The length of the file stays the same, so this is not a second
             // truncation case.
             std::string bytes = readFile(dbPath());
             // The cell pointers of the third page: quick_check finds them out of range.
             bytes.replace(2 * 4096 + 100, 12, std::string(12, '\xff'));
             writeFile(dbPath(), bytes);
         }},
        {"another program's database", [&] { rawQuery(dbPath(), "CREATE TABLE scores(name, points)"); }},
        // Found by the fuzz target: our table with its keys out of order passes quick_check.
        {"keys out of order",
         [&] {
             // The first byte of the stored fuzz input is not part of the database; the 2048 bytes
             // after it are.
             const std::string input =
                 readFile(path(testing_support::sourceDir()) / "tests/fuzz/prefs/misordered-keys");
             writeFile(dbPath(), input.substr(1, 2048));
         }},
        {"our schema number on another table",
         [&] { rawQuery(dbPath(), "CREATE TABLE kv(a, b); PRAGMA user_version = 1"); }},
        // SQLite takes both for a fresh database of its own, and would write over them.
        {"one byte", [&] { writeFile(dbPath(), "x"); }},
        {"a schema number below zero", [&] { rawQuery(dbPath(), "PRAGMA user_version = -1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(saveDir());
        c.make();
        // Taken before the store opens, as the reference for the comparison below. originals[i]
        // holds the bytes of before[i], so the two lists must stay in step.
        const std::vector<std::string> before = saveFiles();
        std::vector<std::string> originals;
        for (const std::string& name : before) originals.push_back(readFile(saveDir() / name));

        testing::internal::CaptureStderr();
        {
            SqlitePreferences store(saveDir());
            EXPECT_TRUE(store.savesToDisk());
            // Some cases began as a real save containing key1; finding it here would mean that the
            // broken file was still in use.
            EXPECT_FALSE(store.hasKey("key1"));
            store.setInt("Gold", 500);
        }
        const std::vector<std::string> report = lines(testing::internal::GetCapturedStderr());

        // One database moved aside, with its log and index when it has them (SQLite may have made
        // them while finding out the file is broken).
        const std::vector<std::string> broken = brokenFiles();
        // Guards the uses of broken[0] below, which would be undefined on an empty list.
        ASSERT_FALSE(broken.empty());
        EXPECT_TRUE(std::regex_match(broken[0], std::regex(R"(progress\.db\.broken-\d{8}-\d{6})")))
            << broken[0];
        for (const std::string& name : broken) {
            EXPECT_TRUE(name == broken[0] || name == broken[0] + "-wal" || name == broken[0] + "-shm")
                << name;
        }
        // The database and a log it had move byte for byte (SQLite rebuilds the -shm index whenever it
        // opens a log).
        for (size_t i = 0; i < before.size(); ++i) {
            // Replaces the leading "progress.db" with the new name and keeps the rest:
            // "progress.db-wal" becomes broken[0] + "-wal", and "progress.db" becomes broken[0]
            // itself.
            const std::string moved = broken[0] + before[i].substr(std::string("progress.db").size());
            if (!moved.ends_with("-shm")) {
                EXPECT_EQ(readFile(saveDir() / moved), originals[i]) << moved;
            }
        }

        ASSERT_EQ(report.size(), 1u);
        // The single line has to name both the old place and the new one, so that a player can
        // find the moved save.
        EXPECT_NE(report[0].find(dbPath().string()), std::string::npos) << report[0];
        EXPECT_NE(report[0].find((saveDir() / broken[0]).string()), std::string::npos) << report[0];

        EXPECT_EQ(rawQuery(dbPath(), "SELECT v FROM kv WHERE k = 'Gold'"), "500");
    }
}

// A kill between two renames of the move aside, at each point, then a fresh start: the broken
// database and its log both survive under broken names, and the new save works.
TEST_F(SqliteStore, AKillDuringTheMoveAsideLosesNothing) {
    const std::string database(5000, '\x5a');
    const std::string log = "a log that belongs to the garbage";
    // A fixed stamp in the past, so the files moved before the kill and those moved by the
    // restarted store may carry different stamps. The counts below therefore search all broken
    // names.
    const path target = dbPath().string() + ".broken-20240101-000000";
    // Has no condition because the number of steps is known only from the plan. With three
    // renames, the body runs for 0, 1 and 2 completed ones and breaks at 3, where the move is no
    // longer interrupted.
    for (size_t killedAfter = 0;; ++killedAfter) {
        SCOPED_TRACE(killedAfter);
        std::filesystem::remove_all(saveDir());
        writeFile(dbPath(), database);
        writeFile(path(dbPath().string() + "-wal"), log);
        writeFile(path(dbPath().string() + "-shm"), "its index");
        // Computed after the three files are written, so that the plan covers the database, its
        // log and its index.
        const auto plan = SqlitePreferences::moveAsidePlan(dbPath(), target);
        ASSERT_EQ(plan.size(), 3u);
        if (killedAfter == plan.size()) break;
        // Replays the first killedAfter renames by hand, leaving the directory as a process killed
        // at that point would.
        for (size_t i = 0; i < killedAfter; ++i) std::filesystem::rename(plan[i].first, plan[i].second);

        testing::internal::CaptureStderr();
        {
            SqlitePreferences store(saveDir());
            store.setInt("Gold", 500);
        }
        testing::internal::GetCapturedStderr();
        int databases = 0, logs = 0;
        for (const std::string& name : brokenFiles()) {
            const std::string bytes = readFile(saveDir() / name);
            databases += bytes == database;
            // The log must also keep its "-wal" ending, by which SQLite pairs a log with its
            // database. The index is not counted, since SQLite can rebuild it.
            logs += bytes == log && name.ends_with("-wal");
        }
        EXPECT_EQ(databases, 1);
        EXPECT_EQ(logs, 1);
        EXPECT_EQ(rawQuery(dbPath(), "SELECT v FROM kv WHERE k = 'Gold'"), "500");
    }
}

TEST_F(SqliteStore, MovingAsideNeverReplacesAnEarlierBrokenSave) {
    // The three rounds normally fall within one second, so a name made from the time alone would
    // collide. Each round overwrites the fresh save of the previous one with new garbage.
    for (char fill : {'1', '2', '3'}) {
        writeFile(dbPath(), std::string(3000, fill));
        testing::internal::CaptureStderr();
        SqlitePreferences store(saveDir());
        testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> contents;
    for (const std::string& name : brokenFiles()) contents.push_back(readFile(saveDir() / name).substr(0, 1));
    // Sorted because the order of the names need not be the order of creation. Comparing the whole
    // list also shows that no extra broken file appeared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(SqliteStore, ASaveFromANewerVersionIsLeftUntouched) {
    rawQuery(dbPath(),
             "CREATE TABLE kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID; INSERT INTO kv VALUES('Gold', 9000);"
             "PRAGMA user_version = 2");
    // Read after rawQuery has closed its connection, so the bytes are final. Version 2 is above
    // the 1 that the store writes itself.
    const std::string original = readFile(dbPath());

    testing::internal::CaptureStderr();
    {
        SqlitePreferences store(saveDir());
        EXPECT_FALSE(store.savesToDisk());
        // The session plays on from memory.
        store.setInt("Gold", 500);
        EXPECT_EQ(store.getInt("Gold"), 500);
    }
    const std::vector<std::string> report = lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("newer version"), std::string::npos) << report[0];
    EXPECT_EQ(readFile(dbPath()), original);
    // Rules out both a move aside and a leftover log, index or lock file.
    EXPECT_EQ(saveFiles(), std::vector<std::string>{"progress.db"});
}

TEST_F(SqliteStore, ValuesTheGameCannotHaveWrittenReadAsAbsentAndAreReportedOnce) {
    { SqlitePreferences store(saveDir()); }
    // 4294967296 is 2^32, which would turn into 0 if cut down to 32 bits. -2147483648 is the
    // smallest 32-bit integer and must still be accepted.
    rawQuery(dbPath(),
             "INSERT INTO kv VALUES('real', 2.5), ('blob', x'00ff'), ('null', NULL), ('wide', 4294967296),"
             "('edge', -2147483648)");

    testing::internal::CaptureStderr();
    SqlitePreferences store(saveDir());
    // The second pass repeats the same reads to prove that reporting happens once per key: 4 keys
    // * 3 reads * 2 passes make 24 reads but only 4 lines.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* key : {"real", "blob", "null", "wide"}) {
            SCOPED_TRACE(key);
            EXPECT_FALSE(store.hasKey(key));
            EXPECT_EQ(store.getInt(key, 7), 7);
            EXPECT_EQ(store.getString(key, "d"), "d");
        }
    }
    EXPECT_EQ(store.getInt("edge"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()).size(), 4u);

    // Such a value is simply replaced by the next write.
    store.setInt("real", 3);
    EXPECT_EQ(store.getInt("real"), 3);
    EXPECT_TRUE(store.savesToDisk());
}

// Runs `body` in a child process, returning its exit status (128 + the signal if one killed it)
// and what it wrote on stderr. An unprivileged child has no right to write the save directory:
// root ignores permissions, so a root test drops to "nobody".
struct ChildResult {
    // Stays -1 when the pipe cannot be created, so such a failure never looks like a successful
    // child.
    int status = -1;
    std::string stderrText;
};
enum class Rights { Own, Unprivileged };
ChildResult runInChild(const std::function<int()>& body, Rights rights = Rights::Own) {
    int err[2];
    if (pipe(err) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        // The order is required: once setuid has given up root, the process may no longer change
        // its groups. Status 77 tells the caller that the rights could not be dropped, and the
        // test is then skipped.
        if (rights == Rights::Unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(77);
        _exit(body());
    }
    // The parent has to close its copy of the write end, or read would never see end of file after
    // the child exits.
    close(err[1]);
    ChildResult result;
    char buffer[512];
    // Drains the pipe before waiting. Waiting first could hang, with the child blocked on a full
    // pipe and the parent blocked on the child.
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) {
        result.stderrText.append(buffer, static_cast<size_t>(n));
    }
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by SIGKILL, signal 9, gives 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// A child process whose file size limit makes the disk "full" mid-session; works as root too.
TEST_F(SqliteStore, AFullDiskKeepsTheSessionGoingInMemoryAndTheFileConsistent) {
    { SqlitePreferences store(saveDir()); }
    const ChildResult child = runInChild([&] {
        // Each kind of failure sets its own bit, so the exit status shows which checks failed: 5
        // means the first and the third.
        int code = 0;
        SqlitePreferences store(saveDir());
        store.setInt("before", 1);
        // By default this signal ends a process that writes past its file size limit. Ignored, the
        // write fails with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // A limit of zero makes file writes fail, yet the report still gets out because stderr is
        // a pipe, to which the limit does not apply.
        const rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        store.setInt("during", 2);
        store.setString("after", "x");
        store.setInt("before", 3);
        if (store.savesToDisk()) code |= 1;
        if (store.getInt("during") != 2 || store.getString("after") != "x") code |= 2;
        if (store.getInt("before") != 3) code |= 4;
        return code;
    });
    EXPECT_EQ(child.status, 0) << child.stderrText;

    const std::vector<std::string> report = lines(child.stderrText);
    ASSERT_EQ(report.size(), 1u) << child.stderrText;
    // Names the key of the first failed write; the two writes after it add no further lines.
    EXPECT_NE(report[0].find("cannot save \"during\""), std::string::npos) << report[0];

    // The file holds exactly what was saved before the failure.
    EXPECT_EQ(rawQuery(dbPath(), "PRAGMA integrity_check"), "ok");
    SqlitePreferences store(saveDir());
    EXPECT_EQ(store.getInt("before"), 1);
    EXPECT_FALSE(store.hasKey("during"));
    EXPECT_FALSE(store.hasKey("after"));
}

TEST_F(SqliteStore, AReadOnlySaveIsReadAndTheSessionsWritesStayInMemory) {
    {
        SqlitePreferences store(saveDir());
        store.setInt("Gold", 900);
    }
    namespace fs = std::filesystem;
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms traversable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // mkdtemp creates the root for its owner alone, so the unprivileged child needs these bits to
    // get in. The owner keeps write permission for the cleanup.
    fs::permissions(root_, readable | traversable | fs::perms::owner_write);
    // Without write permission on the directory, SQLite cannot create the log and index that it
    // normally keeps beside a WAL database.
    fs::permissions(saveDir(), readable | traversable);
    fs::permissions(dbPath(), readable);
    const std::string original = readFile(dbPath());

    const ChildResult child = runInChild(
        [&] {
            SqlitePreferences store(saveDir());
            int code = 0;
            if (store.savesToDisk()) code |= 1;
            if (store.getInt("Gold") != 900) code |= 2;
            store.setInt("Gold", 7);
            store.setString("timeDate", "60");
            if (store.getInt("Gold") != 7 || store.getString("timeDate") != "60") code |= 4;
            return code;
        },
        Rights::Unprivileged);
    if (child.status == 77) GTEST_SKIP() << "cannot drop root's privileges here";
    EXPECT_EQ(child.status, 0) << child.stderrText;
    const std::vector<std::string> report = lines(child.stderrText);
    ASSERT_EQ(report.size(), 1u) << child.stderrText;
    EXPECT_NE(report[0].find(dbPath().string()), std::string::npos) << report[0];
    EXPECT_EQ(readFile(dbPath()), original);
    EXPECT_EQ(saveFiles(), std::vector<std::string>{"progress.db"});
}

TEST_F(SqliteStore, AnUnwritableDirectoryWithoutASaveKeepsTheSessionInMemory) {
    namespace fs = std::filesystem;
    fs::create_directories(saveDir());
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // owner_read is kept for the parent: saveFiles() gives an empty list when it cannot open the
    // directory, which would make the last check pass for the wrong reason.
    fs::permissions(saveDir(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_exec);
    const ChildResult child = runInChild(
        [&] {
            SqlitePreferences store(saveDir());
            store.setInt("Gold", 500);
            return store.getInt("Gold") == 500 && !store.savesToDisk() ? 0 : 1;
        },
        Rights::Unprivileged);
    if (child.status == 77) GTEST_SKIP() << "cannot drop root's privileges here";
    EXPECT_EQ(child.status, 0) << child.stderrText;
    const std::vector<std::string> report = lines(child.stderrText);
    ASSERT_EQ(report.size(), 1u) << child.stderrText;
    EXPECT_NE(report[0].find(dbPath().string()), std::string::npos) << report[0];
    EXPECT_TRUE(saveFiles().empty());
}

// One game per save folder: a second store is refused while the first lives, in this process or
// another, and a holder that is killed leaves no lock behind.
TEST_F(SqliteStore, ASecondStoreOnTheFolderIsRefusedWhileTheFirstLives) {
    // Tries to open a second store and turns the outcome into text. When nothing is thrown, "not
    // refused" lacks the expected parts and appears in the failure message.
    auto refusal = [&] {
        try {
            SqlitePreferences second(saveDir());
        } catch (const ls::SaveInUse& e) {
            return std::string(e.what());
        }
        return std::string("not refused");
    };
    {
        SqlitePreferences first(saveDir());
        first.setInt("Gold", 1);
        const std::string message = refusal();
        EXPECT_NE(message.find("'" + saveDir().string() + "'"), std::string::npos) << message;
        EXPECT_NE(message.find("process " + std::to_string(getpid())), std::string::npos) << message;
        // The refused attempt must not disturb the store that holds the folder.
        EXPECT_EQ(first.getInt("Gold"), 1);
    }
    { SqlitePreferences again(saveDir()); }
    EXPECT_EQ(saveFiles(), std::vector<std::string>{"progress.db"});

    // The pipe acts as a signal: the child writes one byte once its store is open, and the
    // parent's read blocks until then. Without it the parent could open the folder first.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        SqlitePreferences store(saveDir());
        if (write(ready[1], "x", 1) != 1) _exit(1);
        for (;;) pause();
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const std::string message = refusal();
    EXPECT_NE(message.find("process " + std::to_string(holder)), std::string::npos) << message;
    // SIGKILL cannot be caught, so the holder's destructors do not run and the lock has to vanish
    // with the process.
    kill(holder, SIGKILL);
    // Waits until the holder is really gone; opening the next store earlier could still find the
    // folder in use.
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    SqlitePreferences after(saveDir());
    EXPECT_EQ(after.getInt("Gold"), 1);
}

// The writes of one Together scope: a process that ends anywhere before the outermost scope
// closes has saved none of them; once it has closed, all.
TEST_F(SqliteStore, WritesMadeTogetherAreSavedAllOrNone) {
    struct Case {
        const char* name;
        int stopAt;  // 1: after the first write, 2: after an inner scope ended, 3: after the scope
        bool saved;
    };
    for (const Case& c : {Case{"after the first write", 1, false}, Case{"after an inner scope", 2, false},
                          Case{"after the scope", 3, true}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(saveDir());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SqlitePreferences store(saveDir());
            // Committed before the scope opens, as the value that must come back if the scope is
            // lost.
            store.setInt("Gold", 1000);
            {
                const ls::PreferencesStore::Together purchase(&store);
                store.setInt("Gold", 20);
                // _exit runs no destructors, so neither the scope nor the store gets to close,
                // much as in a crash.
                if (c.stopAt == 1) _exit(0);
                {
                    const ls::PreferencesStore::Together level(&store);
                    store.setInt("PowerLv", 2);
                }
                // The inner scope has ended but the outer one is still open: the session must
                // already see the value, although the file must not keep it yet.
                if (store.getInt("PowerLv") != 2) _exit(1);
                if (c.stopAt == 2) _exit(0);
            }
            // The scope has closed but the store has not, so the saved values are owed to the end
            // of the scope and not to the store's destructor.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(rawQuery(dbPath(), "PRAGMA integrity_check"), "ok");
        SqlitePreferences store(saveDir());
        // Gold replaces an existing value and PowerLv adds a new key, so both an update and an
        // insert are checked for being undone or kept together.
        EXPECT_EQ(store.getInt("Gold"), c.saved ? 20 : 1000);
        EXPECT_EQ(store.hasKey("PowerLv"), c.saved);
    }
}

// A scope whose commit fails (the disk fills up) is undone in the file as a whole; the session
// sees its values in memory and the store says what failed, so the program can stop.
TEST_F(SqliteStore, AScopeThatCannotBeSavedLeavesTheFileAsItWasAndSaysSo) {
    { SqlitePreferences store(saveDir()); }
    const ChildResult child = runInChild([&] {
        int code = 0;
        SqlitePreferences store(saveDir());
        store.setInt("Gold", 1000);
        std::signal(SIGXFSZ, SIG_IGN);
        {
            const ls::PreferencesStore::Together purchase(&store);
            store.setInt("Gold", 20);
            // Set between the two writes, so the scope already holds a changed Gold when the disk
            // becomes "full". Undoing only the write that failed would leave 20 in the file.
            const rlimit limit{0, 0};
            setrlimit(RLIMIT_FSIZE, &limit);
            store.setInt("PowerLv", 2);
        }
        if (store.failure().find(dbPath().string()) == std::string::npos) code |= 1;
        if (store.getInt("Gold") != 20 || store.getInt("PowerLv") != 2) code |= 2;
        return code;
    });
    EXPECT_EQ(child.status, 0) << child.stderrText;
    EXPECT_EQ(lines(child.stderrText).size(), 1u) << child.stderrText;

    EXPECT_EQ(rawQuery(dbPath(), "PRAGMA integrity_check"), "ok");
    SqlitePreferences store(saveDir());
    // 1000 was saved before the scope opened, so the undo must go back to exactly that point and
    // no further.
    EXPECT_EQ(store.getInt("Gold"), 1000);
    EXPECT_FALSE(store.hasKey("PowerLv"));
}

}  // namespace

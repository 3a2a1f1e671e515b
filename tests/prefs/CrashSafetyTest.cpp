// A game killed at any moment keeps every value whose write had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <variant>

#include "platform/prefs/SqlitePreferences.h"
#include "prefs/TempHome.h"

namespace {

using Value = std::variant<int32_t, std::string>;

constexpr int kRounds = 25;
constexpr uint32_t kKeys = 40;

// The child's i-th write of a round: keys revisited in a scattered order, integers and strings
// mixed, every value unique to its round and position.
std::string keyOf(uint32_t i) { return "key" + std::to_string(i * 7 % kKeys); }
Value valueOf(int round, uint32_t i) {
    const int32_t v = round * 1000000 + static_cast<int32_t>(i);
    if (i % 3 == 0) return "text " + std::to_string(v);
    return v;
}

[[noreturn]] void writeUntilKilled(const prefs_test::fs::path& dir, int round, int ackFd) {
    ls::SqlitePreferences store(dir);
    if (!store.savesToDisk()) _exit(3);
    for (uint32_t i = 0;; ++i) {
        const Value v = valueOf(round, i);
        if (const int32_t* n = std::get_if<int32_t>(&v)) {
            store.setInt(keyOf(i), *n);
        } else {
            store.setString(keyOf(i), std::get<std::string>(v));
        }
        // Only now is the write acknowledged.
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

std::optional<Value> readBack(const ls::PreferencesStore& store, const std::string& key) {
    if (!store.hasKey(key)) return std::nullopt;
    const std::string s = store.getString(key, "\x01");
    if (s != "\x01") return s;
    return store.getInt(key);
}

std::string describe(const std::optional<Value>& v) {
    if (!v) return "absent";
    if (const int32_t* n = std::get_if<int32_t>(&*v)) return std::to_string(*n);
    return "\"" + std::get<std::string>(*v) + "\"";
}

class CrashSafety : public prefs_test::TempHome {};

TEST_F(CrashSafety, EveryAcknowledgedWriteSurvivesSigkill) {
    std::mt19937 rng(20261222);
    std::map<std::string, Value> saved;  // what the store must hold: every acknowledged write
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ack[2];
        ASSERT_EQ(pipe(ack), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ack[0]);
            writeUntilKilled(saveDir(), round, ack[1]);
        }
        close(ack[1]);

        // Let a random number of writes through, then kill the child a random moment later,
        // most likely in the middle of a write or a checkpoint.
        const uint32_t killAfter = std::uniform_int_distribution<uint32_t>(0, 3000)(rng);
        const int delayMicros = std::uniform_int_distribution<int>(0, 200)(rng);
        uint32_t acknowledged = 0;
        bool killed = false;
        uint32_t next = 0;
        for (;;) {
            if (!killed && acknowledged >= killAfter) {
                usleep(static_cast<useconds_t>(delayMicros));
                kill(child, SIGKILL);
                killed = true;
            }
            const ssize_t n = read(ack[0], &next, sizeof next);
            if (n <= 0) break;  // the child is gone
            ASSERT_EQ(n, static_cast<ssize_t>(sizeof next));
            ASSERT_EQ(next, acknowledged);
            ++acknowledged;
        }
        close(ack[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with status " << status;

        for (uint32_t i = 0; i < acknowledged; ++i) saved.insert_or_assign(keyOf(i), valueOf(round, i));

        EXPECT_EQ(prefs_test::rawQuery(dbPath(), "PRAGMA integrity_check"), "ok");
        testing::internal::CaptureStderr();
        {
            ls::SqlitePreferences store(saveDir());
            // The write in flight may or may not have landed; nothing else may differ.
            const std::string inFlightKey = keyOf(acknowledged);
            const Value inFlight = valueOf(round, acknowledged);
            for (uint32_t k = 0; k < kKeys; ++k) {
                const std::string key = "key" + std::to_string(k);
                const std::optional<Value> actual = readBack(store, key);
                auto it = saved.find(key);
                const std::optional<Value> expected =
                    it == saved.end() ? std::nullopt : std::optional<Value>(it->second);
                if (key == inFlightKey && actual == inFlight) {
                    saved.insert_or_assign(key, inFlight);
                    continue;
                }
                EXPECT_EQ(describe(actual), describe(expected))
                    << key << " after " << acknowledged << " writes";
            }
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        if (HasFailure()) return;
    }
    // Nothing was ever taken for a broken save, and a clean close leaves the single file.
    EXPECT_EQ(saveFiles(), std::vector<std::string>{"progress.db"});
}

}  // namespace

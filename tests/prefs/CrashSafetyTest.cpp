// A game killed at any moment keeps every value whose write had returned.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <variant>

#include "platform/prefs/SqlitePreferences.h"
#include "prefs/TempHome.h"
#include "support/BuildPaths.h"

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

// What the headless game's run lines say of the progress that only grows.
struct Reported {
    int level = 0, record = 0, power = 1, bounce = 1, offline = 1;
};

bool notBehind(const Reported& now, const Reported& before) {
    return now.level >= before.level && now.record >= before.record && now.power >= before.power &&
           now.bounce >= before.bounce && now.offline >= before.offline;
}

std::string describe(const Reported& r) {
    return "level " + std::to_string(r.level) + ", record " + std::to_string(r.record) + ", tracks " +
           std::to_string(r.power) + "/" + std::to_string(r.bounce) + "/" + std::to_string(r.offline);
}

// The last complete run line in `out` ("..., tracks 2/1/1, level 1, record 261 ft, ..."), if any.
bool lastRunLine(const std::string& out, Reported& r) {
    static const std::regex line(R"(run \d+: .*tracks (\d+)/(\d+)/(\d+), level (\d+), record (\d+) ft)");
    bool found = false;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        r = {std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
        found = true;
    }
    return found;
}

// The real game, playing headless on one save, killed again and again at random moments: after
// every kill the database passes the integrity check, nothing is taken for a broken save, and no
// value that a printed line had reported has gone back. LONGSHOT_KILLS sets the number of kills
// (scripts/kill-test runs many more).
TEST_F(CrashSafety, AHeadlessSessionKilledAtRandomMomentsNeverLosesReportedProgress) {
    const char* env = std::getenv("LONGSHOT_KILLS");
    const int kills = env ? std::atoi(env) : 300;
    std::mt19937 rng(20261224);
    Reported reported;  // the furthest progress any run line has shown so far
    int linesSeen = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const std::string seed = std::to_string(round + 1);
        const std::string dir = saveDir().string();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(out[1], 1);
            // Kept beside the save, so a game that stops by itself can say why.
            const int errors =
                open((saveDir().parent_path() / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(errors, 2);
            close(out[0]);
            const std::string binary = testing_support::longshotBinary();
            execl(binary.c_str(), binary.c_str(), "--headless", "--runs", "100000", "--seed", seed.c_str(),
                  "--save-dir", dir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // Most kills land during play, after a few run lines and a random moment more; some
        // during start-up. The game's writes come in bursts at the start and end of each run.
        const int afterLines = std::uniform_int_distribution<int>(0, 3)(rng);
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(rng));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto deadline = afterLines == 0 ? std::chrono::steady_clock::now() + delay : giveUp;
        std::string printed;
        char buffer[4096];
        int lines = 0;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            printed.append(buffer, static_cast<size_t>(n));
            const int before = lines;
            lines = static_cast<int>(std::count(printed.begin(), printed.end(), '\n'));
            if (before < afterLines && lines >= afterLines)
                deadline = std::chrono::steady_clock::now() + delay;
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A line printed just before the kill still counts.
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            printed.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the game stopped by itself with status " << status << ":\n"
            << printed << prefs_test::readFile(saveDir().parent_path() / "stderr.txt");

        Reported line;
        if (lastRunLine(printed, line)) {
            ++linesSeen;
            ASSERT_TRUE(notBehind(line, reported)) << describe(line) << " after " << describe(reported);
            reported = line;
        }
        if (!prefs_test::fs::exists(dbPath())) continue;  // killed before the save was created
        ASSERT_EQ(prefs_test::rawQuery(dbPath(), "PRAGMA integrity_check"), "ok");
        Reported saved;
        {
            testing::internal::CaptureStderr();
            ls::SqlitePreferences store(saveDir());
            saved = {store.getInt("Lv"), store.getInt("recordDir"), store.getInt("PowerLv", 1),
                     store.getInt("BounceLv", 1), store.getInt("OfflineLv", 1)};
            ASSERT_EQ(testing::internal::GetCapturedStderr(), "");
        }
        ASSERT_TRUE(notBehind(saved, reported))
            << "saved " << describe(saved) << ", printed " << describe(reported);
    }
    for (const std::string& name : saveFiles()) EXPECT_EQ(name.find("broken"), std::string::npos) << name;
    // Most kills must have come during play, or the test proves little.
    EXPECT_GT(linesSeen, kills / 2);
}

}  // namespace

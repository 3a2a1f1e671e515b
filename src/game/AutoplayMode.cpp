/*
 * Plays a session of automatic runs and reports it as text on standard output and, when a report
 * file is given, as JSON lines. The report's header is written first, so its starting level and
 * gold are read before play changes them. One Autoplay object then plays the runs in turn, and
 * each RunResult is printed, written to the report and folded into a Totals. Both summaries are
 * built from that Totals, and the report is committed only after its summary line is written.
 */
#include "game/AutoplayMode.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/Autoplay.h"
#include "game/Game.h"
#include "game/Startup.h"
#include "platform/app/CommandLine.h"
#include "platform/app/OutputFile.h"
#include "platform/prefs/PreferencesStore.h"

namespace game {

namespace {

// The process's peak resident memory so far in kB (VmHWM), or 0 where the kernel does not say.
long peakMemoryKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    long kb = 0;
    char line[256];
    // Stops at the first line that yields a number; the space in the format matches whatever
    // blanks pad it. Without a match kb stays 0.
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

// The report's first line says what made it: the balance report shows it over its charts.
void writeReportHeader(std::FILE* report, Game& g, const ls::CommandLine& cl) {
    const ls::PreferencesStore& saved = g.prefs();
    const nlohmann::json header = {{"header", true},
                                   {"build", LONGSHOT_VERSION},
                                   {"seed", cl.seed},
                                   {"runs", cl.runs},
                                   {"startLevel", saved.getInt("Lv")},
                                   {"startGold", saved.getInt("Gold")},
                                   {"settings", nlohmann::json::parse(ls::settingsToJson(g.settings()))},
                                   {"policy", nlohmann::json::parse(Autoplay::policyJson())}};
    std::fprintf(report, "%s\n", header.dump().c_str());
}

// What the runs add up to; the last run's result holds the progress they ended on.
struct Totals {
    // Set by the caller to the number of runs asked for; add() does not count them.
    int runs = 0;
    int cutOff = 0, interstitials = 0, tripled = 0, bought = 0, freeLevels = 0, penalties = 0, goals = 0;
    int rewardedAds = 0, birds = 0;
    std::map<std::string, int> rewardedKinds;
    double playSeconds = 0;
    int64_t paid = 0, spent = 0, offers = 0;
    // The store and the wheel: balls bought, spins and what they paid in gold.
    int ballsBought = 0, spins = 0, spinBalls = 0;
    int64_t spinGold = 0;
    double gameSeconds = 0;
    long peakAt10 = 0, peak = 0;
    RunResult last;

    void add(const RunResult& run) {
        // Overwritten each time, so after the loop it holds the final run; with no runs it keeps
        // its defaults.
        last = run;
        cutOff += !run.finished;
        interstitials += run.interstitial;
        tripled += run.tripled;
        penalties += run.penalty;
        goals += run.goal;
        bought += run.upgradesBought;
        freeLevels += run.freeLevels;
        offers += run.offerGold;
        paid += run.goldPaid;
        spent += run.goldSpent;
        gameSeconds += run.gameSeconds;
        playSeconds += run.playSeconds;
        rewardedAds += run.rewardedAds;
        for (const std::string& kind : run.rewardedKinds) ++rewardedKinds[kind];
        birds += run.birds;
        ballsBought += run.ballsBought;
        for (const SpinPrize& p : run.spins) {
            ++spins;
            // A ball's num is its number, not an amount, so it must stay out of the gold: a Gold
            // prize of 500 followed by Ball 7 gives spins 2, spinGold 500 and spinBalls 1.
            if (p.kind == "Gold") spinGold += p.num;
            spinBalls += p.kind == "Ball";
        }
    }
};

// How far memory grew from the tenth run on: a leak shows as growth over a long autoplay.
std::string memoryLine(const Totals& t) {
    char memory[160];
    // The comparison needs a reading from run 10 and at least one run after it. The first test
    // also prevents a division by zero where no figure could be read. With 200000 kB at run 10 and
    // 210000 kB at the end, the line shows +5.0%.
    if (t.peakAt10 > 0 && t.runs > 10) {
        std::snprintf(memory, sizeof memory, "peak memory %ld kB after 10 runs, %ld kB after %d (%+.1f%%)",
                      t.peakAt10, t.peak, t.runs,
                      100.0 * static_cast<double>(t.peak - t.peakAt10) / static_cast<double>(t.peakAt10));
    } else {
        std::snprintf(memory, sizeof memory, "peak memory %ld kB after %d runs", t.peak, t.runs);
    }
    return memory;
}

void printSummary(const Totals& t) {
    const RunResult& last = t.last;
    // The strings built in the argument list live until printf returns, so their c_str() pointers
    // stay valid for the call. With 3 of 50 runs cut off, the line starts "summary: 50 runs (3 cut
    // off)".
    std::printf(
        "summary: %d runs%s, %d penalties, %d goals, gold paid %lld, offers %lld, spent %lld, gold %d, level "
        "%d, "
        "record %d ft, %d interstitials, %d tripled, %d upgrades, %d free, tracks %d/%d/%d, %d balls and %d "
        "kickers owned, %d balls bought, %d spins paying %lld gold and %d balls, %.1f s of game "
        "time; "
        "%s\n",
        t.runs, t.cutOff ? (" (" + std::to_string(t.cutOff) + " cut off)").c_str() : "", t.penalties, t.goals,
        static_cast<long long>(t.paid), static_cast<long long>(t.offers), static_cast<long long>(t.spent),
        last.goldAfter, last.level, last.record, t.interstitials, t.tripled, t.bought, t.freeLevels,
        last.powerLv, last.bounceLv, last.offlineLv, last.ballsOwned, last.rolesOwned, t.ballsBought, t.spins,
        static_cast<long long>(t.spinGold), t.spinBalls, t.gameSeconds, memoryLine(t).c_str());
}

nlohmann::json summaryJson(const Totals& t) {
    const RunResult& last = t.last;
    // The braces become a JSON object because every element is a pair that starts with a string.
    // Progress figures come from the last run, and rewardedKinds nests as an object of counts by
    // kind.
    return {{"summary", true},
            {"runs", t.runs},
            {"cutOff", t.cutOff},
            {"penalties", t.penalties},
            {"goals", t.goals},
            {"goldPaid", t.paid},
            {"offerGold", t.offers},
            {"goldSpent", t.spent},
            {"gold", last.goldAfter},
            {"level", last.level},
            {"record", last.record},
            {"interstitials", t.interstitials},
            {"tripled", t.tripled},
            {"upgrades", t.bought},
            {"upgradesBought", t.bought},
            {"freeLevels", t.freeLevels},
            {"powerLv", last.powerLv},
            {"bounceLv", last.bounceLv},
            {"offlineLv", last.offlineLv},
            {"gameSeconds", t.gameSeconds},
            {"playSeconds", t.playSeconds},
            {"rewardedAds", t.rewardedAds},
            {"rewardedKinds", t.rewardedKinds},
            {"birds", t.birds},
            {"ballsOwned", last.ballsOwned},
            {"rolesOwned", last.rolesOwned},
            {"ballsBought", t.ballsBought},
            {"spins", t.spins},
            {"spinGold", t.spinGold},
            {"spinBalls", t.spinBalls},
            {"peakMemoryKb", t.peak},
            {"peakMemoryKbAt10", t.peakAt10}};
}

}  // namespace

int runAutoplay(Game& g, ls::ScriptedInput& input, const ls::CommandLine& cl) {
    // Opened before the first run, so a report that cannot be written stops the session before
    // it plays; written in full, it takes the place of any earlier report at the end.
    std::unique_ptr<ls::OutputFile> report;
    if (!cl.reportFile.empty()) {
        report = std::make_unique<ls::OutputFile>(cl.reportFile, ls::guardedFiles(cl, cl.reportFile));
        writeReportHeader(report->stream(), g, cl);
    }
    Autoplay autoplay(g.host(), input, cl.seed, kHeadlessFrame);
    // A run during which the save failed is not printed as played.
    autoplay.setAfterFrame([&g] { checkSaved(g); });
    Totals totals;
    totals.runs = cl.runs;
    for (int run = 1; run <= cl.runs; ++run) {
        const RunResult result = autoplay.playRun();
        std::printf("%s\n", Autoplay::format(run, result).c_str());
        // Flushed per run, so the line is out even when stdout is a pipe or a file and a later run
        // throws.
        std::fflush(stdout);
        if (report) std::fprintf(report->stream(), "%s\n", Autoplay::toJson(run, result).c_str());
        totals.add(result);
        // The kernel's figure is a high-water mark that does not fall, so the value at run 10 has
        // to be read now; it cannot be recovered at the end.
        if (run == 10) totals.peakAt10 = peakMemoryKb();
    }
    totals.peak = peakMemoryKb();
    printSummary(totals);
    if (report) {
        std::fprintf(report->stream(), "%s\n", summaryJson(totals).dump().c_str());
        // Reached only when nothing threw: an exception from the save check leaves the function
        // earlier, with the new report uncommitted.
        report->commit();
    }
    return 0;
}

}  // namespace game

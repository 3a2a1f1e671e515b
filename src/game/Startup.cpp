/*
 * Turns the command line into game options, opens the first scene and checks on the save. For a
 * recorded run, Recording::prepare must come before the Game is built, because it puts the
 * settings and clock into the options the Game is built from. loadFirstScene then takes the
 * journal header's values on both sides of the scene load and hands back the recorder.
 * savedProgress and saveFailure both look for the SQLite store behind the game's preferences.
 */
#include "game/Startup.h"

#include <filesystem>

#include "platform/app/CommandLine.h"
#include "platform/app/OutputFile.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SceneLoader.h"
#include "platform/prefs/SqlitePreferences.h"

namespace game {

GameOptions optionsFrom(const ls::CommandLine& cl) {
    GameOptions opts;
    // An empty folder name leaves the default of GameOptions in place.
    if (!cl.assetDir.empty()) opts.assetDir = cl.assetDir;
    opts.seed = cl.seed;
    opts.settingsFile = cl.settingsFile;
    opts.saveDir = cl.saveDir;
    return opts;
}

void Recording::prepare(const ls::CommandLine& cl, GameOptions& opts, const ls::Settings* read) {
    settings = read ? *read : ls::loadSettings(cl.settingsFile);
    // The options point at this object's own members, so the Recording must stay alive and in
    // place while the game uses them.
    opts.settings = &settings;
    clock.set(ls::SystemClock().now());
    opts.clock = &clock;
    // The network's timers run on the frames' clock, so its events land in the same frames of a
    // replay.
    opts.manualAdClock = true;
}

ls::Journal::Save savedProgress(Game& g) {
    auto* saved = dynamic_cast<ls::SqlitePreferences*>(&g.prefs());
    return saved ? saved->entries() : ls::Journal::Save{};
}

std::string saveFailure(Game& g) {
    // Other kinds of preferences give null here and so report no failure, which lets checkSaved
    // pass.
    auto* saved = dynamic_cast<ls::SqlitePreferences*>(&g.prefs());
    return saved ? saved->failure() : std::string();
}

void checkSaved(Game& g) {
    const std::string failure = saveFailure(g);
    if (failure.empty()) return;
    // The store has said what failed on the line before.
    throw SaveFailed(
        "the game stops, as its progress can no longer be saved; the save keeps the "
        "progress up to the last write that succeeded");
}

void openFirstScene(Game& g) {
    const bool hasLoading = std::filesystem::exists(ls::sceneFilePath(g.options().assetDir, "Loading"));
    g.host().loadScene(hasLoading ? "Loading" : "0");
}

std::unique_ptr<ls::JournalRecorder> loadFirstScene(Game& g, const ls::CommandLine& cl, Recording* recording,
                                                    ls::JournalDriver driver, ls::WindowSize window,
                                                    ls::WindowSize drawable) {
    ls::Host& host = g.host();
    if (!recording) {
        openFirstScene(g);
        return nullptr;
    }
    auto recorder = std::make_unique<ls::JournalRecorder>(cl.recordFile, host, recording->clock,
                                                          g.adNetwork(), ls::guardedFiles(cl, cl.recordFile));
    ls::JournalHeader h;
    h.build = LONGSHOT_VERSION;
    h.content = ls::contentDigest(g.options().assetDir);
    h.seed = cl.seed;
    h.settings = ls::settingsToJson(g.settings());
    h.screenWidth = host.screen().width;
    h.screenHeight = host.screen().height;
    h.windowWidth = window.width;
    h.windowHeight = window.height;
    h.drawableWidth = drawable.width;
    h.drawableHeight = drawable.height;
    h.simulatedViewer = g.options().simulatedAdUser;
    h.driver = driver;
    h.clock = recording->clock.now();
    // Taken before the load, so the header holds the progress the scene started from; the second
    // reading below includes whatever loading wrote and goes only into startCheck.
    h.save = savedProgress(g);
    h.seedCheck = ls::seedCheck(host.random());
    openFirstScene(g);
    const ls::Journal::Save loaded = savedProgress(g);
    h.startCheck = ls::stateCheck(host, &loaded);
    recorder->begin(h);
    return recorder;
}

}  // namespace game

#include "support/HeadlessGame.h"

#include "platform/audio/AudioSystem.h"

namespace testing_support {

HeadlessGame::HeadlessGame(HeadlessOptions options) : options_(options), clock_(options.now) {
    game::GameOptions g;
    g.seed = options_.seed;
    g.screenWidth = options_.screenWidth;
    g.screenHeight = options_.screenHeight;
    g.clock = &clock_;
    g.input = &input_;
    g.settings = &options_.settings;
    // The ad network moves with the frames, so a scenario replays exactly.
    g.manualAdClock = true;
    g.saveDir = options_.saveDir;
    g.inMemoryPrefs = options_.saveDir.empty();
    g.settingsFile = options_.keptSettingsFile;
    g.keepDesktopSettings = !options_.keptSettingsFile.empty();
    game_ = std::make_unique<game::Game>(g);
    // Scenario tests listen to what the game plays; the game itself keeps no such record.
    game_->audio().keepLog(kAudioLogPlays);
}

HeadlessGame::~HeadlessGame() = default;

void HeadlessGame::frames(int n) {
    for (int i = 0; i < n; ++i) host().frame(options_.frameTime);
}

void HeadlessGame::seconds(double realSeconds) {
    const double end = host().time().realtimeSinceStartup() + realSeconds - 1e-9;
    while (host().time().realtimeSinceStartup() < end) host().frame(options_.frameTime);
}

void HeadlessGame::tap(float x, float y) {
    input_.press({x, y});
    input_.nextFrame();
    input_.release();
    input_.nextFrame();
}

}  // namespace testing_support

/*
 * Plays the rating prompt in a headless game: when a request shows it, what is counted, and what
 * the rate button opens. Each request through OpenWindow raises the saved "evaluateNum", whether
 * or not the prompt appears. Addresses end up in the list of the recording device, so no store is
 * really opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "progress/UIController.h"
#include "store/UIEvaluateWinodw.h"
#include "support/HeadlessGame.h"

namespace {

using game::UIController;
using game::UIEvaluateWinodw;
using testing_support::HeadlessGame;
using testing_support::HeadlessOptions;

struct Prompt {
    // Loads the main scene and lets two frames pass, so that the window exists and has started
    // before a test uses it.
    explicit Prompt(HeadlessOptions o = {}) : g(o) {
        g.load("0");
        g.frames(2);
    }
    UIEvaluateWinodw& prompt() { return *UIController::instance->uiEvaluateWinodw(); }
    bool shown() { return prompt().node()->activeSelf(); }
    std::vector<std::string>& opened() {
        // The cast is unchecked and relies on the headless game running on a RecordingDevice.
        return static_cast<ls::RecordingDevice&>(g.game().device()).openedUrls;
    }
    HeadlessGame g;
};

TEST(RatingPrompt, OnlyTheFirstThreeRequestsOfAnInstallationShowIt) {
    Prompt p;
    EXPECT_FALSE(p.shown());
    for (int request = 1; request <= 4; ++request) {
        p.prompt().OpenWindow();
        // The fourth request is still counted, but the prompt stays hidden.
        EXPECT_EQ(p.shown(), request <= 3) << request;
        EXPECT_EQ(p.g.prefs().getInt("evaluateNum"), request);
        p.prompt().CloseWindow();
        EXPECT_FALSE(p.shown());
    }
}

TEST(RatingPrompt, ACountOfTwoSavedEarlierStillShowsItOnce) {
    Prompt p;
    p.g.prefs().setInt("evaluateNum", 2);
    // Raises the saved 2 to 3, the last count that shows the prompt; the next request makes it 4.
    p.prompt().OpenWindow();
    EXPECT_TRUE(p.shown());
    p.prompt().CloseWindow();
    p.prompt().OpenWindow();
    EXPECT_FALSE(p.shown());
    EXPECT_EQ(p.g.prefs().getInt("evaluateNum"), 4);
}

TEST(RatingPrompt, RatingOpensTheStorePageAndHidesThePromptWithoutCounting) {
    HeadlessOptions o;
    o.settings.packageId = "org.example.longshot";
    Prompt p(o);
    p.prompt().OpenWindow();
    p.prompt().Evaluste();
    EXPECT_EQ(p.opened(), (std::vector<std::string>{"market://details?id=org.example.longshot"}));
    EXPECT_FALSE(p.shown());
    // Only the request was counted and not the rating, so the next OpenWindow is the second
    // request and shows the prompt again.
    EXPECT_EQ(p.g.prefs().getInt("evaluateNum"), 1);
    p.prompt().OpenWindow();
    EXPECT_TRUE(p.shown());
}

// A package identifier that is not a reverse-domain name could carry anything into the address,
// so the rate button does nothing at all; one warning says why.
TEST(RatingPrompt, AnUnusablePackageIdentifierMakesTheRateButtonDoNothing) {
    HeadlessOptions o;
    o.settings.packageId = "com.example&referrer=x";
    Prompt p(o);
    p.prompt().OpenWindow();
    testing::internal::CaptureStderr();
    p.prompt().Evaluste();
    p.prompt().Evaluste();
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(p.opened().empty());
    EXPECT_TRUE(p.shown());
    // Two presses, one line end: the second press adds no further warning.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    EXPECT_NE(warnings.find("com.example&referrer=x"), std::string::npos) << warnings;
}

}  // namespace

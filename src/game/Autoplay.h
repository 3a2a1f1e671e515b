#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Host.h"
#include "platform/core/Random.h"
#include "platform/input/ScriptedInput.h"

namespace game {

// A prize won on the wheel: "Gold" or "Ball", the amount (or the ball's number), and the
// wheel's angle at rest in degrees, 0 to 360.
struct SpinPrize {
    std::string kind;
    int num = 0;
    float angle = 0;
};

// What one autoplayed run came to. Gold, level and record are read back from the saved progress
// once the next scene has started, so they are what a relaunch would find.
struct RunResult {
    std::string rating;    // "Superb", "Perfect", "Impressive" or "none"
    float distanceFt = 0;  // the run's distance as the HUD counts it
    int goldAtStart = 0;   // the balance as the menu opened, before any offer of the menu
    int offerGold = 0;     // what the menu's offers paid: offline earnings, the gold offer, rewards
    int goldSpent = 0;     // on upgrade levels and balls before the kick
    int goldPaid = 0;      // what the claim added to the balance
    int goldAfter = 0;     // the balance after the claim: start + offers - spent + paid
    int level = 0;
    int record = 0;
    bool interstitial = false;  // an interstitial advertisement came up at the end of the run
    bool tripled = false;       // a tripling advertisement paid out
    int upgradesBought = 0;     // levels bought with gold in the menu before the kick
    int freeLevels = 0;         // levels paid by the advertisement of a free offer
    int powerLv = 0;            // the three tracks' levels as the menu was left
    int bounceLv = 0;
    int offlineLv = 0;
    double gameSeconds = 0;  // game time from the kick to the settlement
    bool finished = false;   // false when the run was cut off or the scene lacked a part
    std::string cutOff;      // why the run was given up; empty when it finished
    double playSeconds = 0;  // game time of the whole run: menu, offers, flight, settlement, ads
    int rewardedAds = 0;     // rewarded advertisements that came on screen during the run
    // What each of them was for, in order: "tripling", "spin", "gold offer", "free level", "gift",
    // "offline" or "store".
    std::vector<std::string> rewardedKinds;
    int birds = 0;         // birds the run added to the count the game keeps (it holds 3 at most)
    bool penalty = false;  // the ball came to rest on a pitch and the run became a penalty kick
    bool goal = false;     // the penalty shot reached the back of the net
    int ballsBought = 0;   // balls bought with gold in the store before the kick
    int ballsOwned = 0;    // balls and characters owned after the run, from the saved progress
    int rolesOwned = 0;
    std::vector<SpinPrize> spins;  // the wheel's prizes in this menu visit, in order
};

// Plays the shipped game without a player, through the real scenes: the menu's start button at a
// random moment of the arrow's sweep, taps now and then while the ball comes down, a drawn stroke
// at the goal when the run turns into a penalty kick, the settlement
// with now and then the tripling advertisement, the claim, the reload and the next menu. Between
// runs it spends like a player: free offers first, then the cheapest affordable level until none
// is left, and with too little gold now and then the 1000-gold offer. Now and then it visits the
// store (previews, the next gold ball when affordable, the random-item advertisements) and the
// wheel (a free spin whenever three birds are in, now and then a spin by advertisement). It stands in for the
// player's fingers only: every step goes through the same buttons and operations a press would
// reach, and the simulated viewer decides whether an advertisement pays.
class Autoplay {
public:
    // Game seconds from the kick after which a run that has not ended is given up: far beyond
    // any run that ends (the longest finish well inside two minutes), so a run cut off here is a
    // fault of the content or the physics, never a long kick.
    static constexpr double kRunLimit = 600.0;

    Autoplay(ls::Host& host, ls::ScriptedInput& input, uint64_t seed, double frameTime = 1.0 / 60.0);

    // Plays one run from the scene as it is loaded now to the first frame of the next menu.
    RunResult playRun();

    // What the autoplay chooses and how often, as a JSON object: the balance report's header line.
    static std::string policyJson();

    // Run after every frame; it may throw to end the session (see checkSaved).
    void setAfterFrame(std::function<void()> check) { afterFrame_ = std::move(check); }

    // For tests: a shorter limit than kRunLimit.
    void setRunLimit(double gameSeconds) { runLimit_ = gameSeconds; }

    static std::string format(int index, const RunResult& result);
    static std::string toJson(int index, const RunResult& result);

private:
    void frame();
    void frames(double gameSeconds);
    void tap();
    bool waitForMenu();
    void dismissOffers();
    void spend(RunResult& result);
    bool takeFreeOffer(int track);
    void visitStore(RunResult& result);
    void visitWheel(RunResult& result);
    // Waits for the wheel to stop and notes the prize the reward window shows, then closes it.
    void collectSpin(RunResult& result);
    // Swipes the store's open tab by one page: left (next page) or right.
    void swipe(bool left);
    void closeReward();
    bool fly(RunResult& result);
    // Draws and releases one stroke at the goal of the penalty kick.
    void shootPenalty();
    void settle(RunResult& result);
    // `kind` names what the advertisement is for, as the report line lists it.
    void watchRewarded(const char* kind);
    bool adOnScreen() const;
    bool rewardedReady() const;
    void waitForRewarded();

    ls::Host& host_;
    ls::ScriptedInput& input_;
    // The driver's own choices, kept apart from the game's random numbers.
    ls::Random random_;
    double frameTime_;
    double runLimit_ = kRunLimit;
    std::function<void()> afterFrame_;
    int rewardedShown_ = 0;
    std::vector<std::string> rewardedKinds_;
};

}  // namespace game

// Saved progress and the progress controller on the real main scene: start-up, the saved keys,
// the time stamp, offline earnings and the level-up check.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "match/AudioController.h"
#include "match/Player.h"
#include "menu/UISettlementWindow.h"
#include "menu/UIWatchADSWindow.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Camera.h"
#include "platform/device/Device.h"
#include "platform/ui/Slider.h"
#include "progress/MainSceneFixture.h"
#include "progress/UIGameWindow.h"
#include "store/UIStoreWindow.h"

namespace progress_test {
namespace {

using game::UIController;

// The recording store is put in place before start() loads the scene, so the log covers start-up
// from its first write. Nothing is saved in it beforehand, which is what makes this a fresh
// install.
TEST_F(MainScene, FreshInstallWritesItsProgressInOrderAndShowsIt) {
    RecordingPreferences& store = recordWrites();
    start();

    // The first write of each key, in order.
    std::vector<std::string> firsts;
    std::set<std::string> seen;
    // insert() reports true only the first time a key turns up, so repeated writes of a key, such
    // as the second Gold, drop out and the order of first appearance is left.
    for (auto& [key, value] : store.writes)
        if (seen.insert(key).second) firsts.push_back(key);
    const std::vector<std::string> expected = {"Lv",      "Gold",    "recordDir", "canPlaySound", "canShock",
                                               "birdNum", "PowerLv", "BounceLv",  "OfflineLv",    "Ball0",
                                               "curBall", "Role0",   "curRole",   "timeDate"};
    EXPECT_EQ(firsts, expected);
    // Gold is written 500 before it is read back and written again.
    ASSERT_GE(store.writes.size(), 3u);
    // Lv is write 0, so both Gold writes follow it directly with no other key between them.
    EXPECT_EQ(store.writes[1], (std::pair<std::string, std::string>{"Gold", "500"}));
    EXPECT_EQ(store.writes[2], (std::pair<std::string, std::string>{"Gold", "500"}));
    EXPECT_EQ(store.getInt("Lv"), 0);
    EXPECT_EQ(store.getInt("PowerLv"), 1);
    EXPECT_EQ(store.getInt("BounceLv"), 1);
    EXPECT_EQ(store.getInt("OfflineLv"), 1);
    EXPECT_EQ(store.getInt("Ball0"), 1);
    EXPECT_EQ(store.getInt("Role0"), 1);
    // Running frames does not move the fixture's clock; only advance() and set() do. The stamp is
    // therefore exactly the default moment.
    EXPECT_EQ(store.getString("timeDate"), std::to_string(kDefaultStamp));

    EXPECT_EQ(text("ImgMenuWindow/ImgUp/ImgGold/TxtVlaue"), "500");
    EXPECT_EQ(text("ImgStoreWindow/ImgGold/TxtVlaue"), "500");
    EXPECT_EQ(text("ImgGameWindow/ImgUp/ImgLVSlider/ImgLv/TxtLv"), "0");
    EXPECT_EQ(text("ImgGameWindow/ImgUp/ImgLVSlider/ImgEx/TxtMaxDir"), "0");
    EXPECT_EQ(text("ImgGameWindow/ImgUp/Txt"), "0ft");
    for (const char* button : {"BtnSpeed", "BtnBounce", "BtnOffLine"}) {
        SCOPED_TRACE(button);
        const std::string b = std::string("ImgMenuWindow/ImgDown/") + button;
        EXPECT_EQ(text(b + "/ImgNew/ImgNum"), "1");
        // The price follows the stored level of the upgrade: 500 at level 1 here, 980 for PowerLv
        // 4 in the next test.
        EXPECT_EQ(text(b + "/TxtPrice"), "500");
        EXPECT_TRUE(shown(b + "/TxtPrice"));
        EXPECT_TRUE(shown(b + "/ImgIcon"));
        EXPECT_FALSE(shown(b + "/ImgCantBuy"));
        EXPECT_FALSE(shown(b + "/ImgADS"));
    }
    EXPECT_TRUE(ui().canPlaySound());
    EXPECT_TRUE(ui().canShock());
    // Each switch has a pair of sprites: 0 and 1 for sound on and off, 2 and 3 for vibration on
    // and off.
    EXPECT_EQ(sprite("ImgMenuWindow/ImgUp/Mask/Setting/BtnMute"), "UI/Setting/0");
    EXPECT_EQ(sprite("ImgMenuWindow/ImgUp/Mask/Setting/BtnShock"), "UI/Setting/2");

    // No offline offer on a fresh install: the stamp was written before the check read it.
    game().seconds(1.5);
    EXPECT_FALSE(shown("ImgWatchADSWindow"));
}

// A missing Gold key alone brings the 500. It does not count as a fresh install, so the other
// saved keys must come through start-up unchanged.
TEST_F(MainScene, AStoreWithoutGoldStartsWith500AndKeepsTheRest) {
    // A session's progress with the gold key gone.
    prefs().setInt("Lv", 3);
    prefs().setInt("recordDir", 2100);
    prefs().setInt("birdNum", 2);
    prefs().setInt("PowerLv", 4);
    // The two switches are stored inverted: 1 means off. That is why canShock() is expected to be
    // false below.
    prefs().setInt("canShock", 1);
    prefs().setInt("Ball0", 1);
    prefs().setInt("Role0", 1);
    prefs().setInt("Ball3", 1);
    prefs().setInt("curBall", 3);
    start();
    EXPECT_EQ(ui().gold(), 500);
    EXPECT_EQ(prefs().getInt("Gold"), 500);
    EXPECT_EQ(ui().lv(), 3);
    // The experience a level needs is 1000 times the level, so level 3 gives 3000 and level 0
    // gives the 0 seen on a fresh install.
    EXPECT_EQ(ui().maxExp(), 3000);
    EXPECT_EQ(ui().recordDir(), 2100);
    EXPECT_EQ(ui().birdNum(), 2);
    EXPECT_FALSE(ui().canShock());
    EXPECT_EQ(prefs().getInt("PowerLv"), 4);
    EXPECT_EQ(prefs().getInt("curBall"), 3);
    EXPECT_EQ(text("ImgMenuWindow/ImgDown/BtnSpeed/TxtPrice"), "980");
}

// Whether the key exists decides the starting gold, not its value. A player who has spent
// everything has a stored 0 and must not be given 500 at the next launch.
TEST_F(MainScene, SavedGoldIsKeptAsIs) {
    prefs().setInt("Gold", 0);
    start();
    EXPECT_EQ(ui().gold(), 0);
}

TEST_F(MainScene, MutedSoundStartsMutedAndTheSwitchesToggle) {
    prefs().setInt("canPlaySound", 1);
    start();
    ls::AudioSource* bgm = game().scene().find("BGM")->get<ls::AudioSource>();
    ASSERT_NE(bgm, nullptr);
    EXPECT_TRUE(bgm->mute());
    // Music and effects play through separate sources, so the switch has to reach both, at
    // start-up as well as when it is toggled.
    ls::AudioSource* effects = game::AudioController::instance->audioSource.get();
    ASSERT_NE(effects, nullptr);
    EXPECT_TRUE(effects->mute());
    EXPECT_FALSE(ui().canPlaySound());
    EXPECT_EQ(sprite("ImgMenuWindow/ImgUp/Mask/Setting/BtnMute"), "UI/Setting/1");

    // The setter takes the plain meaning, true for sound on, and saves the opposite number: true
    // is stored as 0, and setCanShock(false) further down is stored as 1.
    ui().setCanPlaySound(true);
    EXPECT_FALSE(bgm->mute());
    EXPECT_FALSE(effects->mute());
    EXPECT_EQ(prefs().getInt("canPlaySound"), 0);
    EXPECT_EQ(sprite("ImgMenuWindow/ImgUp/Mask/Setting/BtnMute"), "UI/Setting/0");
    ui().setCanShock(false);
    EXPECT_EQ(prefs().getInt("canShock"), 1);
    EXPECT_EQ(sprite("ImgMenuWindow/ImgUp/Mask/Setting/BtnShock"), "UI/Setting/3");
}

TEST_F(MainScene, VibrationFollowsTheSwitch) {
    start();
    // The cast is unchecked: it relies on the headless game's device being a RecordingDevice,
    // which counts vibrations instead of making them.
    auto& device = static_cast<ls::RecordingDevice&>(game().game().device());
    ui().Shock();
    EXPECT_EQ(device.vibrations, 1);
    ui().setCanShock(false);
    ui().Shock();
    // The count stays at the 1 from the first call, so the second Shock() never reached the
    // device.
    EXPECT_EQ(device.vibrations, 1);
}

TEST_F(MainScene, OwnershipIsExactlyOne) {
    start();
    auto& store = window<game::UIStoreWindow>("ImgStoreWindow");
    // The absent case has to come first. The cases share one store and nothing removes a key, so
    // once "0" is written Role7 can no longer be missing.
    const struct {
        const char* stored;
        bool owned;
    } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"2", false}, {"-1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        if (c.stored) prefs().setInt("Role7", std::stoi(c.stored));
        // RoleLock, like BallLock below, answers true for an item the player owns. Only a stored 1
        // counts, so a test for non-zero would wrongly accept 2 and -1.
        EXPECT_EQ(store.RoleLock(7), c.owned);
    }
    // Written as a string, the key holds no integer at all.
    prefs().setString("Ball9", "1");
    EXPECT_FALSE(store.BallLock(9));
}

TEST_F(MainScene, SavedValuesAreWrittenAndShownTogether) {
    // Level 2 is saved before the start so that both bars below are measured against 2000.
    prefs().setInt("Lv", 2);
    start();
    ui().setRecordDir(1500);
    auto* record = node("ImgGameWindow/ImgUp/ImgLVSlider/RecordSlider")->get<ls::Slider>();
    // 1500 of the 2000 that level 2 needs is 0.75. The setter moves the slider, its label and the
    // saved value together.
    EXPECT_FLOAT_EQ(record->value(), 0.75f);
    EXPECT_EQ(text("ImgGameWindow/ImgUp/ImgLVSlider/RecordSlider/HSA/Img/TxtVlaue"), "1500");
    EXPECT_EQ(prefs().getInt("recordDir"), 1500);

    // Experience fills the bar, 1000 of 2000 being half, while the distance set on the next line
    // drives only the text checked after it.
    ui().setExp(1000);
    ui().setDirM(1000);
    EXPECT_FLOAT_EQ(
        node("ImgGameWindow/ImgUp/ImgLVSlider/ImgSlider/ImgSliderValue")->get<ls::Image>()->fillAmount(),
        0.5f);
    EXPECT_EQ(text("ImgGameWindow/ImgUp/Txt"), "1000ft");
    // The distance is cut to whole feet, not rounded: 999.9 reads 999ft, so the display never
    // claims a foot not yet reached.
    ui().setDirM(999.9f);
    EXPECT_EQ(text("ImgGameWindow/ImgUp/Txt"), "999ft");

    ui().setGold(1234);
    EXPECT_EQ(prefs().getInt("Gold"), 1234);
    EXPECT_EQ(text("ImgMenuWindow/ImgUp/ImgGold/TxtVlaue"), "1234");
    EXPECT_EQ(text("ImgStoreWindow/ImgGold/TxtVlaue"), "1234");

    ui().setLv(3);
    EXPECT_EQ(prefs().getInt("Lv"), 3);
    EXPECT_EQ(text("ImgGameWindow/ImgUp/ImgLVSlider/ImgLv/TxtLv"), "3");
    // A new level also changes the goal on show, from 2000 to 3000.
    EXPECT_EQ(text("ImgGameWindow/ImgUp/ImgLVSlider/ImgEx/TxtMaxDir"), "3000");
}

TEST_F(MainScene, BirdRowsFollowTheCountAndMoreThanThreeIsIgnored) {
    start();
    for (int birds = 0; birds <= 3; ++birds) {
        SCOPED_TRACE(birds);
        ui().setBirdNum(birds);
        EXPECT_EQ(prefs().getInt("birdNum"), birds);
        for (const std::string row :
             {"ImgSettlementWindow/ImgBackGround/ImgBrid", "ImgLuckDrawWindow/ImgBrid"}) {
            ls::Node* r = node(row);
            // Each row holds six children: 0 to 2 stand for birds held and 3 to 5 for the empty
            // places.
            ASSERT_EQ(r->childCount(), 6);
            for (int i = 0; i < 3; ++i) {
                // Child i and child i + 3 are opposites, so three of the six are active at any
                // count. With 2 birds these are children 0, 1 and 5.
                EXPECT_EQ(r->child(i)->activeSelf(), i < birds) << row << " " << i;
                EXPECT_EQ(r->child(i + 3)->activeSelf(), i >= birds) << row << " " << i + 3;
            }
        }
    }
    // A count above three is refused as a whole: the value, the saved key and the rows all stay as
    // the last pass of the loop left them, at 3.
    ui().setBirdNum(4);
    EXPECT_EQ(ui().birdNum(), 3);
    EXPECT_EQ(prefs().getInt("birdNum"), 3);
    EXPECT_TRUE(node("ImgLuckDrawWindow/ImgBrid")->child(2)->activeSelf());
}

TEST_F(MainScene, AStoredBirdCountAboveThreeIsNotTaken) {
    prefs().setInt("birdNum", 7);
    start();
    // The count falls back to 0 and not to 3, which shows that a value out of range is rejected,
    // not clamped. The stored 7 is left in place, since a refused value is not written back.
    EXPECT_EQ(ui().birdNum(), 0);
    EXPECT_EQ(prefs().getInt("birdNum"), 7);
}

// ---- Time stamp and offline earnings ----

TEST_F(MainScene, TheStampIsRewrittenEveryTenSecondsOfFrameTimeCarryingTheExcess) {
    // The frame time is set before start() because the start-up frame already counts towards the
    // ten seconds.
    make().setFrameTime(3.0);
    start();
    auto stampAfterFrame = [&] {
        // The wall clock and the frame time are separate and both have to be moved. The clock goes
        // first, so a stamp written during the frame includes that frame's 3 seconds.
        game().clock().advance(3);
        game().frames(1);
        return prefs().getString("timeDate");
    };
    // The start-up frame counted 3 s; the 4th frame reaches 12 s and writes, carrying 2 s.
    const std::string first = prefs().getString("timeDate");
    EXPECT_EQ(stampAfterFrame(), first);
    EXPECT_EQ(stampAfterFrame(), first);
    // This is the third advance of the clock, hence 9 seconds past the default. The frame count
    // stands at 3 + 3 x 3 = 12.
    EXPECT_EQ(stampAfterFrame(), std::to_string(kDefaultStamp + 9));
    // 12 less 10 leaves 2. Resetting to 0 instead would let the interval drift longer with each
    // write.
    EXPECT_FLOAT_EQ(UIController::curTim, 2.0f);
    EXPECT_EQ(stampAfterFrame(), std::to_string(kDefaultStamp + 9));
    EXPECT_EQ(stampAfterFrame(), std::to_string(kDefaultStamp + 9));
    // From the carried 2, three more frames make 11, which writes again after six advances, 18
    // seconds in all. The 1 left over is carried on.
    EXPECT_EQ(stampAfterFrame(), std::to_string(kDefaultStamp + 18));
    EXPECT_FLOAT_EQ(UIController::curTim, 1.0f);
}

TEST_F(MainScene, TheStampCountsLocalSecondsSinceMay2020) {
    // Midnight on 1 May 2020 is second 0, so 59 seconds past it reads 59.
    make().clock().set({2020, 5, 1, 0, 0, 59});
    start();
    EXPECT_EQ(ui().curTimeDate(), 59);
    game().clock().set({2020, 4, 30, 23, 0, 0});
    // One hour before the starting point gives a negative count; it is neither clamped to 0 nor
    // wrapped.
    EXPECT_EQ(ui().curTimeDate(), -3600);
}

// One saved stamp and the offer it should lead to. The offer is one coin for each whole ten
// seconds away, times 1, 2 or 4 at offline level 1, 2 or 3. Less than 60 seconds away earns no
// offer, and time beyond a day is not counted.
struct OfflineCase {
    const char* name;
    std::string stamp;  // as saved
    int offlineLv;
    int expectedOffer;  // -1: no offer
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OfflineCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OfflineCase& c, std::ostream* os) { *os << c.name; }

class OfflineEarnings : public MainScene, public testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineEarnings, OfferForTheTimeAway) {
    const OfflineCase& c = GetParam();
    // The stamp and the level must be in the store before start(), because the offer is worked out
    // from what the previous session left there.
    prefs().setString("timeDate", c.stamp);
    prefs().setInt("OfflineLv", c.offlineLv);
    start();
    // The offer opens one second into the scene, so 1.1 seconds is just enough to see it, or to be
    // sure that none came.
    game().seconds(1.1);
    auto& offer = window<game::UIWatchADSWindow>("ImgWatchADSWindow");
    if (c.expectedOffer < 0) {
        EXPECT_FALSE(shown("ImgWatchADSWindow"));
        EXPECT_EQ(offer.gold, 0);
        return;
    }
    ASSERT_TRUE(shown("ImgWatchADSWindow"));
    // The window has one panel for each kind of offer, and just the offline one may show.
    EXPECT_TRUE(shown("ImgWatchADSWindow/ImgOffLine"));
    EXPECT_FALSE(shown("ImgWatchADSWindow/ImgGift"));
    EXPECT_FALSE(shown("ImgWatchADSWindow/ImgGold"));
    EXPECT_EQ(offer.gold, c.expectedOffer);
    EXPECT_EQ(text("ImgWatchADSWindow/ImgOffLine/TxtGoldValue"), std::to_string(c.expectedOffer));
}

// The stamp a player would have left the given number of seconds before the default clock. A
// negative argument puts it in the future, as when the clock has been set back since.
std::string awayFor(int64_t seconds) { return std::to_string(kDefaultStamp - seconds); }

// At level 2, 79 seconds hold 7 whole tens, giving 14. Thirty hours count as 86400 seconds, giving
// 34560 at level 3. The stamp shifted by 2^32 still reads as 600 seconds away, giving 60. The
// trailing "s" and the leading "+" sit on that same 600 seconds, so only a strict reading of the
// whole string explains why they get no offer.
INSTANTIATE_TEST_SUITE_P(
    MainScene, OfflineEarnings,
    testing::Values(OfflineCase{"Away59s", awayFor(59), 1, -1},
                    OfflineCase{"Away60sLevel1", awayFor(60), 1, 6},
                    OfflineCase{"Away79sLevel2", awayFor(79), 2, 2 * 7},
                    OfflineCase{"Away30hLevel3CappedAtADay", awayFor(30 * 3600), 3, 4 * 86400 / 10},
                    OfflineCase{"ClockMovedBack", awayFor(-7200), 5, -1},
                    // Read as 32-bit integers: a stamp 2^32 s off reads as the same moment.
                    OfflineCase{"StampWrapsAt32Bits",
                                std::to_string(kDefaultStamp - 600 + (int64_t{1} << 32)), 1, 60},
                    OfflineCase{"NotANumber", "yesterday", 1, -1},
                    OfflineCase{"TrailingGarbage", awayFor(600) + "s", 1, -1},
                    OfflineCase{"PlusSign", "+" + awayFor(600), 1, -1},
                    OfflineCase{"Beyond64Bits", "99999999999999999999", 1, -1}),
    [](const testing::TestParamInfo<OfflineCase>& info) { return info.param.name; });

TEST_F(MainScene, AnUnreadableStampIsReplacedByTheNextWrite) {
    prefs().setString("timeDate", "yesterday");
    start();
    // Start-up writes a stamp only when there is none. One that is present but unreadable is left
    // until the regular write.
    EXPECT_EQ(prefs().getString("timeDate"), "yesterday");
    // Together with the start-up frame this passes ten seconds of frame time and triggers the
    // write. The wall clock has not moved, so the new stamp is the default moment.
    game().seconds(10);
    EXPECT_EQ(prefs().getString("timeDate"), std::to_string(kDefaultStamp));
}

TEST_F(MainScene, ClosingTheOfflineOfferPaysItOnce) {
    prefs().setInt("Gold", 100);
    prefs().setString("timeDate", awayFor(20 * 60));
    start();
    game().seconds(1.1);
    auto& offer = window<game::UIWatchADSWindow>("ImgWatchADSWindow");
    // Twenty minutes are 1200 seconds, or 120 tens, at the starting offline level of 1.
    ASSERT_EQ(offer.gold, 120);
    // The gold is paid at once, 100 + 120 = 220, while the argument only delays the hiding by half
    // a second. That gap is when a second press could arrive.
    offer.CloseWindow(0.5f);
    EXPECT_EQ(ui().gold(), 220);
    // A second press while the window is still up pays nothing more.
    offer.CloseWindow(0.5f);
    EXPECT_EQ(ui().gold(), 220);
    EXPECT_TRUE(shown("ImgWatchADSWindow"));
    game().seconds(0.6);
    EXPECT_FALSE(shown("ImgWatchADSWindow"));
}

// ---- Level-up check ----

TEST_F(MainScene, LevelUpIsAnnouncedOnlyForALevelGainedAfterACheckSawOneOrMore) {
    // lastLv is static and outlives the scene, so each check compares the saved level with what
    // the check before it saw. Here the first check sees level 0 and lastLv stays 0, which stands
    // for nothing seen yet.
    start();
    game().seconds(1.1);
    EXPECT_FALSE(shown("ImgLevelUpWindow"));

    // The first run always reaches level 1; that rise is not announced.
    ui().setLv(1);
    // The reload replaces the controller, so ui() has to be called afresh afterwards. The level
    // carries over through the store and lastLv through the static.
    reload();
    game().seconds(1.1);
    EXPECT_FALSE(shown("ImgLevelUpWindow"));
    EXPECT_EQ(UIController::lastLv, 1);

    ui().setLv(2);
    reload();
    // The check runs one second into the scene. 0.9 seconds plus the reload's two frames falls
    // short of it, and the next 0.2 seconds goes past it.
    game().seconds(0.9);
    EXPECT_FALSE(shown("ImgLevelUpWindow"));
    game().seconds(0.2);
    EXPECT_TRUE(shown("ImgLevelUpWindow"));
    EXPECT_EQ(text("ImgLevelUpWindow/ImgLv/TxtLv"), "2");
}

TEST_F(MainScene, TheLevelHeldAtLaunchIsNotAnnouncedButTheNextOneIs) {
    // With lastLv still 0 as in a new process, the first check takes level 5 as its starting point
    // without announcing it. Level 6 is then a rise from 5 and is shown.
    prefs().setInt("Lv", 5);
    start();
    game().seconds(1.1);
    EXPECT_FALSE(shown("ImgLevelUpWindow"));
    ui().setLv(6);
    reload();
    game().seconds(1.1);
    EXPECT_TRUE(shown("ImgLevelUpWindow"));
    EXPECT_EQ(text("ImgLevelUpWindow/ImgLv/TxtLv"), "6");
}

// A celebration at a glance: the fanfare starts as the window opens, the ribbon drops on the
// panel, the new level springs out of its badge towards the fanfare's top note, confetti bursts
// out from behind it, and light turns slowly behind it all.
TEST_F(MainScene, TheLevelUpWindowCelebratesWithARibbonAPopConfettiAndTheFanfare) {
    prefs().setInt("Lv", 2);
    start();
    game().seconds(1.1);
    ui().setLv(3);
    reload();
    // Cleared after the reload and before the check is due, so the counts below cover this one
    // celebration.
    game().game().audio().clearLog();
    // until() stops on the frame where the window appears, so the times below are measured from
    // its opening.
    ASSERT_TRUE(game().until([&] { return shown("ImgLevelUpWindow"); }, 1.5));
    EXPECT_EQ(game().game().audio().timesPlayed("Sounds/levelUp"), 1);
    EXPECT_EQ(sprite("ImgLevelUpWindow/ImgBanner"), "UI/Banner/Ribbon");
    EXPECT_EQ(text("ImgLevelUpWindow/ImgBanner/Txt"), "LEVEL UP!");
    EXPECT_EQ(text("ImgLevelUpWindow/ImgLv/TxtLv"), "3");
    ls::Node* badge = node("ImgLevelUpWindow/ImgLv");
    ls::Node* rays = node("ImgLevelUpWindow/ImgRays");
    ls::Node* piece = node("ImgLevelUpWindow/ImgConfetti/Piece0");
    ASSERT_TRUE(badge && rays && piece);
    // The alpha is read from the image on every call, so the same lambda follows the piece through
    // its fade.
    auto alpha = [&] { return piece->get<ls::Image>()->color().w; };
    EXPECT_LT(badge->localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    const float turned = rays->localEulerAngles().z;

    game().seconds(0.35);
    // At 0.35 seconds the badge has grown past its full size. The overshoot is what makes it a
    // spring and not a plain scale-up.
    EXPECT_GT(badge->localScale().x, 1.05f);
    EXPECT_GT(alpha(), 0.5f);
    game().seconds(0.3);
    // 0.65 seconds after the opening the piece is more than 50 units from its parent's origin, so
    // it has flown and not merely faded in.
    EXPECT_GT(glm::length(ls::Vec2(piece->localPosition())), 50.0f);
    EXPECT_NE(rays->localEulerAngles().z, turned);

    game().seconds(1.0);
    // By 1.65 seconds the badge rests at exactly full size and the confetti is gone. The fanfare
    // count, still 1, shows that it does not repeat.
    EXPECT_FLOAT_EQ(badge->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_EQ(game().game().audio().timesPlayed("Sounds/levelUp"), 1);
}

class LevelUpWindow : public MainScene, public testing::WithParamInterface<bool> {};

// A run that reaches level 5 ends in the claim's reload; one second into the next scene the
// window shows the new level with its sound, which a muted game plays silently.
TEST_P(LevelUpWindow, ReachingLevelFiveIsAnnouncedASecondAfterTheNextStart) {
    const bool sound = GetParam();
    prefs().setInt("Lv", 4);
    // Stored inverted, so a game with sound saves 0.
    prefs().setInt("canPlaySound", sound ? 0 : 1);
    start();
    game().seconds(1.1);
    ASSERT_FALSE(shown("ImgLevelUpWindow"));
    // 4000 is the whole of what level 4 needs, so the level has become 5 by the time the next
    // scene is up.
    ui().setExp(4000);
    window<game::UISettlementWindow>("ImgSettlementWindow").LoadScence();
    // Cleared before any frame of the new scene runs, so a level-up sound in the log can only come
    // from this announcement.
    game().game().audio().clearLog();
    game().frames(2);
    ASSERT_EQ(ui().lv(), 5);
    game().seconds(0.9);
    EXPECT_FALSE(shown("ImgLevelUpWindow"));
    game().seconds(0.2);
    ASSERT_TRUE(shown("ImgLevelUpWindow"));
    EXPECT_EQ(text("ImgLevelUpWindow/ImgLv/TxtLv"), "5");
    std::vector<bool> levelUps;
    for (const auto& p : game().game().audio().log())
        if (p.clip == "Sounds/levelUp") levelUps.push_back(p.muted);
    // A muted game still plays the clip, and the log marks it as muted. Comparing whole vectors
    // checks both that it played exactly once and that its mute flag matches the switch.
    EXPECT_EQ(levelUps, std::vector<bool>{!sound});
    // Its close control hides it.
    ls::Node* ok = node("ImgLevelUpWindow/BtnOk");
    ASSERT_NE(ok, nullptr);
    const ls::Vec2 at = ls::frameOf(*ok).bounds().center();
    // The tap goes through the pointer input at the middle of the button, so this also fails if
    // something lies over the button and takes the press.
    game().tap(at.x, at.y);
    game().frames(3);
    EXPECT_FALSE(shown("ImgLevelUpWindow"));
}

INSTANTIATE_TEST_SUITE_P(MainScene, LevelUpWindow, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits and underscores.
                             return info.param ? "WithSound" : "Muted";
                         });

TEST_F(MainScene, LevelTwoGrantsCharacterSix) {
    prefs().setInt("Lv", 2);
    start();
    // Start-up alone grants nothing. The character comes with the check one second into the scene.
    EXPECT_EQ(prefs().getInt("Role6"), 0);
    game().seconds(1.1);
    EXPECT_EQ(prefs().getInt("Role6"), 1);
    // The grant also makes the new character the current one, not just an owned one.
    EXPECT_EQ(prefs().getInt("curRole"), 6);
    // Granted by level, not by advertisement: the list of ad characters is left alone.
    EXPECT_EQ(window<game::UIStoreWindow>("ImgStoreWindow").lockADSRoleList,
              (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace progress_test

namespace progress_test {
namespace {

TEST_F(MainScene, KickBannerShowsTheNamedRatingOnly) {
    start();
    auto& hud = window<game::UIGameWindow>("ImgGameWindow");
    // The argument is the name of the child to show. The parent banner is opened with it, and the
    // other two ratings must be off so that they do not overlap it.
    hud.OpenExcitation("ImgPerfect");
    EXPECT_TRUE(shown("ImgGameWindow/ImgUp/ImgExcitation"));
    EXPECT_TRUE(shown("ImgGameWindow/ImgUp/ImgExcitation/ImgPerfect"));
    EXPECT_FALSE(shown("ImgGameWindow/ImgUp/ImgExcitation/ImgSvperb"));
    EXPECT_FALSE(shown("ImgGameWindow/ImgUp/ImgExcitation/ImgImpressive"));
}

TEST_F(MainScene, DistanceMarkerStandsAboveTheBallWithTheWholeDistance) {
    start();
    // The same fraction as in the game window's own text, to check that the marker cuts it off in
    // the same way.
    ui().setDirM(999.9f);
    auto& hud = window<game::UIGameWindow>("ImgGameWindow");
    hud.OpenDir();
    ASSERT_TRUE(shown("ImgGameWindow/ImgDir"));
    EXPECT_EQ(text("ImgGameWindow/ImgDir/Txt"), "999ft");
    // The marker aims half a unit above the player's node in world space, so the expected pixel
    // has to come from projecting that raised point, not from shifting the result on screen.
    const ls::Vec3 above = game::Player::instance->node()->position() + ls::Vec3(0, 0.5f, 0);
    const ls::Vec3 pixel =
        game().scene().find("Camera")->get<ls::Camera>()->worldToScreenPoint(above, game().host().screen());
    // The marker's pivot, on the screen, is the ball's projected point.
    const ls::Vec2 pivot = ls::frameOf(*node("ImgGameWindow/ImgDir")).toScreenPoint({0, 0});
    // Both points are in screen pixels, so the comparison does not depend on the canvas scale. The
    // projected depth plays no part.
    EXPECT_NEAR(pivot.x, pixel.x, 0.01f);
    EXPECT_NEAR(pivot.y, pixel.y, 0.01f);
    hud.CloseDir();
    EXPECT_FALSE(shown("ImgGameWindow/ImgDir"));
}

}  // namespace
}  // namespace progress_test

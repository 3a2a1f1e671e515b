#include "game/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "ads/RewardedAdADS.h"
#include "match/CameraController.h"
#include "match/GameController.h"
#include "match/Obstacle.h"
#include "match/Player.h"
#include "menu/UIGetRardWindow.h"
#include "menu/UIMenuWindow.h"
#include "menu/UISettlementWindow.h"
#include "menu/UIWatchADSWindow.h"
#include "platform/adsdk/AdScreen.h"
#include "platform/core/Camera.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/UIController.h"
#include "progress/UILevelUpWindow.h"
#include "store/UIEvaluateWinodw.h"
#include "store/UILuckDrawWindow.h"
#include "store/UIStoreWindow.h"

namespace game {

namespace {

std::string ratingShown(ls::Scene& scene) {
    ls::Node* banner = scene.findPath("UIRoot/ImgGameWindow/ImgUp/ImgExcitation");
    if (!banner || !banner->activeSelf()) return "none";
    static const std::pair<const char*, const char*> kNames[] = {
        {"ImgSvperb", "Superb"}, {"ImgPerfect", "Perfect"}, {"ImgImpressive", "Impressive"}};
    for (auto& [node, name] : kNames)
        if (ls::Node* n = banner->find(node); n && n->activeSelf()) return name;
    return "none";
}

bool shown(const ls::Component* window) { return window && window->node()->activeInHierarchy(); }

// Presses a button as the pointer routing would: its binding runs only while it is on screen.
bool press(ls::Node* button) {
    auto* b = button ? button->get<ls::Button>() : nullptr;
    return b && b->click();
}

}  // namespace

Autoplay::Autoplay(ls::Host& host, ls::ScriptedInput& input, uint64_t seed, double frameTime)
    : host_(host), input_(input), random_(seed * 2654435761u + 17u), frameTime_(frameTime) {}

void Autoplay::frame() {
    host_.frame(frameTime_);
    if (afterFrame_) afterFrame_();
}

void Autoplay::frames(double gameSeconds) {
    const double end = host_.time().time() + gameSeconds;
    while (host_.time().time() < end) frame();
}

void Autoplay::tap() {
    const ls::Screen& screen = host_.screen();
    input_.press({screen.width * 0.5f, screen.height * 0.4f});
    input_.nextFrame();
    input_.release();
    frame();
    frame();
    // The play area's touch surface reports the lift of the finger.
    if (Player::instance) Player::instance->TouchUp();
}

bool Autoplay::rewardedReady() const {
    RewardedAdADS* ads = RewardedAdADS::instance.get();
    return ads && ads->rewardedAd && ads->rewardedAd->isLoaded();
}

// A player in the menu waits a moment for an advertisement they chose to watch: the last one's
// replacement loads a few seconds after it closed. With none filled it gives up after 6 s.
void Autoplay::waitForRewarded() {
    for (int i = 0; i < 60 * 6 && !rewardedReady(); ++i) frame();
}

bool Autoplay::adOnScreen() const {
    auto* network = host_.services().get<ls::AdScreen>();
    return network && network->screenState().cover.has_value();
}

bool Autoplay::waitForMenu() {
    // The controller publishes itself at its start-up; the checks it schedules come a second later.
    for (int i = 0; i < 600; ++i) {
        UIController* ui = UIController::instance.get();
        if (ui && ui->started() && shown(ui->uiMenuWindow())) break;
        frame();
    }
    UIController* ui = UIController::instance.get();
    if (!ui || !shown(ui->uiMenuWindow())) return false;
    // The level-up check and the offline offer come a second after the start-up.
    frames(1.1);
    return true;
}

// The level-up announcement, the reward window and the offline offer wait for a press. The
// offline offer's advertisement is always asked for: the simulated viewer's answer decides
// whether it pays three times, and otherwise the close pays the single amount.
void Autoplay::dismissOffers() {
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    if (UILevelUpWindow* w = ui->uiLevelUpWindow(); shown(w)) w->CloseWindow(0);
    if (UIGetRardWindow* w = ui->uiGetRardWindow(); shown(w)) w->CloseWindow(0);
    if (UIWatchADSWindow* w = ui->uiWatchADSWindow(); shown(w)) {
        if (w->gold > 0) {
            waitForRewarded();
            w->HitWatchADS(static_cast<int>(WatchADS::OffLine));
            watchRewarded("offline");
        }
        if (shown(w)) w->CloseWindow(0);
    }
    frames(0.1);
}

namespace {

struct TrackCounters {
    int UIMenuWindow::*price;
    int (UIMenuWindow::*level)() const;
    int (UIMenuWindow::*offer)() const;
};
constexpr TrackCounters kTracks[] = {
    {&UIMenuWindow::powerPrice, &UIMenuWindow::powerLv, &UIMenuWindow::powerADSCD},
    {&UIMenuWindow::bouncePrice, &UIMenuWindow::bounceLv, &UIMenuWindow::bounceADSCD},
    {&UIMenuWindow::offlinePrice, &UIMenuWindow::offlineLv, &UIMenuWindow::offlineADSCD},
};

}  // namespace

// A free offer's button asks for an advertisement; true when it paid the level.
bool Autoplay::takeFreeOffer(int track) {
    UIController* ui = UIController::instance.get();
    UIMenuWindow* menu = ui ? ui->uiMenuWindow() : nullptr;
    if (!menu) return false;
    waitForRewarded();
    const int before = (menu->*kTracks[track].level)();
    menu->LevelUp(track);
    watchRewarded("free level");
    return (menu->*kTracks[track].level)() > before;
}

void Autoplay::spend(RunResult& result) {
    UIController* ui = UIController::instance.get();
    UIMenuWindow* menu = ui ? ui->uiMenuWindow() : nullptr;
    if (!menu) return;
    // Each offer is tried once per visit: with no advertisement ready the button does nothing.
    bool offerTried[3] = {false, false, false};
    // Bounded only as a guard; every pass buys a level or uses up an offer's try.
    for (int pass = 0; pass < 1000; ++pass) {
        int offer = -1;
        for (int i = 0; i < 3 && offer < 0; ++i)
            if (!offerTried[i] && (menu->*kTracks[i].offer)() > 0) offer = i;
        if (offer >= 0) {
            offerTried[offer] = true;
            if (takeFreeOffer(offer)) ++result.freeLevels;
            continue;
        }
        // The cheapest level for gold, power first on a tie; a track with an offer up is not sold.
        int best = -1;
        for (int i = 0; i < 3; ++i) {
            if ((menu->*kTracks[i].offer)() > 0) continue;
            const int price = menu->*kTracks[i].price;
            if (price <= ui->gold() && (best < 0 || price < menu->*kTracks[best].price)) best = i;
        }
        if (best < 0) break;
        const int goldBefore = ui->gold();
        menu->LevelUp(best);
        frame();
        if (ui->gold() >= goldBefore) break;
        result.goldSpent += goldBefore - ui->gold();
        ++result.upgradesBought;
    }
    // Short of gold, one more press now and then: two times in ten it offers 1000 gold for an
    // advertisement, taken half of the time.
    int cheapest = -1;
    for (int i = 0; i < 3; ++i)
        if ((menu->*kTracks[i].offer)() == 0 &&
            (cheapest < 0 || menu->*kTracks[i].price < menu->*kTracks[cheapest].price))
            cheapest = i;
    if (cheapest >= 0 && random_.range(0, 2) == 0) {
        menu->LevelUp(cheapest);
        frame();
        if (UIWatchADSWindow* w = ui->uiWatchADSWindow(); shown(w)) {
            const int goldBefore = ui->gold();
            if (random_.range(0, 2) == 0) {
                waitForRewarded();
                w->HitWatchADS(static_cast<int>(WatchADS::Gold));
                watchRewarded("gold offer");
            }
            if (shown(w)) w->CloseWindow(0);
            frame();
            result.offerGold += ui->gold() - goldBefore;
        }
    }
    result.powerLv = menu->powerLv();
    result.bounceLv = menu->bounceLv();
    result.offlineLv = menu->offlineLv();
}

void Autoplay::closeReward() {
    UIController* ui = UIController::instance.get();
    if (UIGetRardWindow* w = ui ? ui->uiGetRardWindow() : nullptr; shown(w)) w->CloseWindow(0);
    frame();
}

void Autoplay::swipe(bool left) {
    const ls::Screen& screen = host_.screen();
    // Across the grid, near the top of the screen; 50 pixels a frame is a quick drag.
    const ls::Vec2 from(screen.width * 0.5f, screen.height * 0.8f);
    input_.press(from);
    input_.nextFrame();
    input_.moveBy(left ? -50.0f : 50.0f);
    input_.nextFrame();
    input_.release();
    frame();
    frame();
    frame();
    // The page turns once per half-second cool-down.
    frames(0.6);
}

void Autoplay::visitStore(RunResult& result) {
    UIController* ui = UIController::instance.get();
    UIMenuWindow* menu = ui ? ui->uiMenuWindow() : nullptr;
    if (!menu || !press(menu->node()->find("ImgDown/BtnRole"))) return;
    frames(1.1);
    UIStoreWindow* store = ui->uiStoreWindow();
    if (!shown(store)) return;
    ls::Node* w = store->node();
    // A look at a character, and the random-character advertisement by the viewer's answer.
    press(w->find("ImgRole/ImgGrid/Page0/Item" + std::to_string(random_.range(0, 6))));
    if (ls::Node* ads = w->find("ImgRole/BtnWatchADS"); ads && ads->activeInHierarchy()) {
        waitForRewarded();
        press(ads);
        watchRewarded("store");
        closeReward();
    }
    press(w->find("TabBall"));
    frame();
    if (ls::Node* ads = w->find("ImgBall/BtnWatchADS"); ads && ads->activeInHierarchy()) {
        waitForRewarded();
        press(ads);
        watchRewarded("store");
        closeReward();
    }
    // The next ball for gold, when the gold left after the upgrades covers it.
    int next = -1;
    for (int i = 6; i < UIStoreWindow::kBalls && next < 0; ++i)
        if (!store->BallLock(i)) next = i;
    const size_t entry = static_cast<size_t>(next - 6);
    if (next >= 0 && entry < store->ballPrice.size() && ui->gold() >= store->ballPrice[entry]) {
        const int page = next / 6;
        while (store->ballPage() < page) {
            const int before = store->ballPage();
            swipe(true);
            if (store->ballPage() == before) break;
        }
        const int goldBefore = ui->gold();
        const int pageOf = next / 6;
        press(w->find("ImgBall/ImgGrid/Page" + std::to_string(pageOf) + "/Item" + std::to_string(next)));
        press(w->find("ImgBall/BtnBuy"));
        if (ui->gold() < goldBefore) {
            result.goldSpent += goldBefore - ui->gold();
            ++result.ballsBought;
        }
        closeReward();
    } else {
        // Only looking: a swipe and a preview.
        swipe(true);
        press(w->find("ImgBall/ImgGrid/Page1/Item" + std::to_string(6 + random_.range(0, 6))));
    }
    press(w->find("BtnBack"));
    frames(1.1);
}

void Autoplay::collectSpin(RunResult& result) {
    UIController* ui = UIController::instance.get();
    UILuckDrawWindow* wheel = ui ? ui->uiLuckDrawWindow() : nullptr;
    if (!wheel) return;
    for (int i = 0; i < 60 * 5 && !wheel->canLuckDraw; ++i) frame();
    UIGetRardWindow* reward = ui->uiGetRardWindow();
    if (!shown(reward)) return;
    SpinPrize prize;
    ls::Node* bg = reward->imgBackGround();
    if (ls::Node* gold = bg ? bg->find("ImgGold") : nullptr; gold && gold->activeSelf()) {
        prize.kind = "Gold";
        const auto* t = bg->find("ImgGold/TxtGoldValue")->get<ls::Text>();
        prize.num = t ? std::atoi(t->text().c_str()) : 0;
        result.offerGold += prize.num;
    } else {
        prize.kind = "Ball";
        prize.num = 0;
    }
    if (ls::Node* draw = wheel->luckDraw ? wheel->luckDraw->find("Draw") : nullptr)
        prize.angle = draw->localEulerAngles().z;
    result.spins.push_back(prize);
    closeReward();
}

void Autoplay::visitWheel(RunResult& result) {
    UIController* ui = UIController::instance.get();
    UIMenuWindow* menu = ui ? ui->uiMenuWindow() : nullptr;
    if (!menu || !press(menu->node()->find("ImgDown/BtnLuckDraw"))) return;
    frames(1.1);
    UILuckDrawWindow* wheel = ui->uiLuckDrawWindow();
    if (!shown(wheel)) return;
    if (press(wheel->btnStartSpin())) collectSpin(result);
    // Now and then one more, for an advertisement.
    if (random_.range(0, 2) == 0) {
        waitForRewarded();
        if (press(wheel->btnWatchADS())) {
            watchRewarded("spin");
            if (!wheel->canLuckDraw) collectSpin(result);
        }
    }
    press(wheel->node()->find("BtnBack"));
    frames(0.2);
}

bool Autoplay::fly(RunResult& result) {
    const double kickedAt = host_.time().time();
    bool tappedThisDescent = false;
    bool shot = false;
    double shotAt = 0;
    int birds = UIController::instance ? UIController::instance->birdNum() : 0;
    while (host_.time().time() - kickedAt < runLimit_) {
        UIController* ui = UIController::instance.get();
        GameController* gc = GameController::instance.get();
        Player* ball = Player::instance.get();
        if (!ui || !gc || !ball) {
            result.cutOff = "the scene lost its progress controller, game controller or ball in flight";
            return false;
        }
        if (ui->birdNum() > birds) result.birds += ui->birdNum() - birds;
        birds = ui->birdNum();
        if (shown(ui->uiSettlementWindow())) {
            result.gameSeconds = host_.time().time() - kickedAt;
            // Read before the settlement's own tripling advertisement can multiply it again.
            result.goal = result.penalty && ball->goldTimes == 3;
            return true;
        }
        if (gc->gameMode == GameMode::Penaltykick) {
            result.penalty = true;
            // The drawing is allowed once ReStart has run; a stroke the game did not take (no
            // trail drawn) is tried again a second later.
            if (ball->gameOver && (!shot || host_.time().time() - shotAt > 1.0)) {
                shot = true;
                shotAt = host_.time().time();
                shootPenalty();
                continue;
            }
            frame();
            continue;
        }
        // Tap on some of the ball's descents, close to the ground, so the boost meets a bounce.
        const ls::Vec3 p = ball->node()->position();
        const float vy = ball->my_Rigibody ? ball->my_Rigibody->velocity().y : 0.0f;
        if (vy > 0.5f) tappedThisDescent = false;
        if (!gc->isGameOver && !tappedThisDescent && vy < -1.0f && p.y < 3.0f) {
            tappedThisDescent = true;
            if (random_.range(0, 3) != 0) {
                tap();
                continue;
            }
        }
        frame();
    }
    result.gameSeconds = host_.time().time() - kickedAt;
    char why[96];
    std::snprintf(why, sizeof why, "not ended %.0f game seconds after the kick", runLimit_);
    result.cutOff = why;
    return false;
}

void Autoplay::shootPenalty() {
    Player* ball = Player::instance.get();
    ls::Node* rig = CameraController::instance ? CameraController::instance->node() : nullptr;
    ls::Node* cameraNode = host_.scene().find("Camera");
    ls::Camera* camera = cameraNode ? cameraNode->get<ls::Camera>() : nullptr;
    if (!ball || !rig || !camera || !ball->my_Obstacle) return;
    const ls::Screen& screen = host_.screen();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // The goal line's centre: the keeper stands 2 in front of it, and the rig looks at it.
    const ls::Vec3 forward = rig->forward(), side = rig->right();
    ls::Vec3 line = ball->my_Obstacle->node()->position() + forward * 2.0f;
    line.y = 0;
    // An aim inside the goal mouth, now and then wide of a post.
    const bool wide = random_.range(0, 6) == 0;
    const float across =
        wide ? static_cast<float>(random_.range(42, 56)) / 10.0f * (random_.range(0, 2) ? 1.0f : -1.0f)
             : static_cast<float>(random_.range(-33, 34)) / 10.0f;
    const float height = static_cast<float>(random_.range(3, 23)) / 10.0f;
    const ls::Vec3 aim = line + side * across + ls::Vec3(0, height, 0);
    const ls::Vec3 end3 = camera->worldToScreenPoint(aim, screen);
    const ls::Vec2 start(w * 0.5f + static_cast<float>(random_.range(-8, 9)), h * 0.18f);
    const ls::Vec2 end(std::clamp(end3.x, 1.0f, w - 1.0f), std::clamp(end3.y, 1.0f, h - 1.0f));
    // A third of the strokes are straight; the others bow to one side by up to 0.7 screen widths.
    const float bow =
        random_.range(0, 3) == 0 ? 0.0f : static_cast<float>(random_.range(-70, 71)) / 100.0f * w;
    constexpr int kSteps = 18;
    input_.press(start);
    for (int k = 1; k <= kSteps; ++k) {
        const float s = static_cast<float>(k) / kSteps;
        input_.nextFrame();
        input_.moveTo(start + (end - start) * s + ls::Vec2(bow * 4.0f * s * (1.0f - s), 0));
    }
    input_.nextFrame();
    input_.releaseAt(end);
    for (int i = 0; i < kSteps + 3 && !input_.idle(); ++i) frame();
    frame();
    // The play area's touch surface reports the lift of the finger.
    ball->TouchUp();
}

// Shows the rewarded advertisement just requested, if one was ready, and waits for its payout,
// which comes a second after the reward is earned.
void Autoplay::watchRewarded(const char* kind) {
    frame();
    if (!adOnScreen()) return;
    ++rewardedShown_;
    rewardedKinds_.emplace_back(kind);
    for (int i = 0; i < 60 * 60 && adOnScreen(); ++i) frame();
    frames(1.2);
}

void Autoplay::settle(RunResult& result) {
    UIController* ui = UIController::instance.get();
    UISettlementWindow* settlement = ui ? ui->uiSettlementWindow() : nullptr;
    if (!settlement) return;
    // The interstitial's simulated viewer closes it at the end of its countdown.
    for (int i = 0; i < 60 * 60 && adOnScreen(); ++i) frame();
    if (random_.range(0, 3) == 0) {
        const int timesBefore = Player::instance ? Player::instance->goldTimes : 1;
        settlement->WatchADSX3();
        watchRewarded("tripling");
        result.tripled = Player::instance && Player::instance->goldTimes > timesBefore;
    }
    // The claim button shows 1.5 s after the window, perhaps with the gift offer or the rating
    // prompt over it.
    for (int i = 0; i < 60 * 5; ++i) {
        ls::Node* claim = settlement->btnClaim();
        if (claim && claim->activeSelf()) break;
        frame();
    }
    frame();
    if (UIWatchADSWindow* w = ui->uiWatchADSWindow(); shown(w)) {
        if (random_.range(0, 2) == 0) {
            w->HitWatchADS(static_cast<int>(WatchADS::Gift));
            watchRewarded("gift");
        }
        if (shown(w)) w->CloseWindow(0);
    }
    if (UIEvaluateWinodw* w = ui->uiEvaluateWinodw(); shown(w)) w->CloseWindow();
    const int goldBefore = ui->gold();
    if (!press(settlement->btnClaim())) settlement->ReStartGame();
    result.goldPaid = ui->gold() - goldBefore;
    result.distanceFt = ui->dirM();
}

RunResult Autoplay::playRun() {
    RunResult result;
    const double began = host_.time().time();
    const int rewardedBefore = rewardedShown_;
    rewardedKinds_.clear();
    if (!waitForMenu()) {
        result.cutOff = "the menu did not open";
        return result;
    }
    UIController* ui = UIController::instance.get();
    result.goldAtStart = ui->gold();
    dismissOffers();
    result.offerGold = ui->gold() - result.goldAtStart;
    spend(result);
    // The wheel whenever three birds are in, and now and then for an advertisement; the store
    // now and then, and whenever the gold left covers the next ball.
    if (ui->birdNum() == 3 || random_.range(0, 5) == 0) visitWheel(result);
    if (UIStoreWindow* store = ui->uiStoreWindow()) {
        int next = -1;
        for (int i = 6; i < UIStoreWindow::kBalls && next < 0; ++i)
            if (!store->BallLock(i)) next = i;
        const size_t entry = static_cast<size_t>(next - 6);
        const bool affordable =
            next >= 0 && entry < store->ballPrice.size() && ui->gold() >= store->ballPrice[entry];
        if (affordable || random_.range(0, 4) == 0) visitStore(result);
    }
    // A random moment of the arrow's sweep.
    const int waitFrames = random_.range(0, static_cast<int>(2.0 / frameTime_) + 1);
    for (int i = 0; i < waitFrames; ++i) frame();
    if (UIMenuWindow* menu = ui->uiMenuWindow()) {
        menu->StartGame();
    } else if (Player::instance) {
        Player::instance->Kick();
    }
    // The finger that pressed start is lifted: that arms the tap boost for the rest of the run.
    tap();
    result.rating = ratingShown(host_.scene());

    const bool ended = fly(result);
    if (ended) {
        result.interstitial = adOnScreen();
        settle(result);
    } else if (UIController* now = UIController::instance.get()) {
        // Cut off: a failure, not progress. The distance it had reached is noted, but the next
        // scene loads without the claim (no gold) and with the run's experience taken back, so
        // the reload grants no level either; the next run starts clean.
        result.distanceFt = now->dirM();
        now->setExp(0);
        if (UISettlementWindow* settlement = now->uiSettlementWindow()) settlement->LoadScence();
    }
    // The claim reloads the scene a second later; wait for the next controller. A Ref: the new
    // one may well sit where the old one was.
    const ls::Ref<UIController> old(ui);
    for (int i = 0; i < 60 * 10 && (old || !UIController::instance); ++i) frame();
    if (auto* prefs = host_.services().get<ls::PreferencesStore>()) {
        result.goldAfter = prefs->getInt("Gold");
        result.level = prefs->getInt("Lv");
        result.record = prefs->getInt("recordDir");
        for (int i = 0; i < UIStoreWindow::kBalls; ++i)
            result.ballsOwned += prefs->getInt("Ball" + std::to_string(i)) == 1;
        for (int i = 0; i < UIStoreWindow::kRoles; ++i)
            result.rolesOwned += prefs->getInt("Role" + std::to_string(i)) == 1;
    }
    result.finished = ended;
    result.playSeconds = host_.time().time() - began;
    result.rewardedAds = rewardedShown_ - rewardedBefore;
    result.rewardedKinds = std::move(rewardedKinds_);
    rewardedKinds_.clear();
    return result;
}

std::string Autoplay::policyJson() {
    const nlohmann::json policy = {
        {"kick", "start at a random moment of the arrow's 2 s sweep"},
        {"taps", "2 descents in 3, below 3 m"},
        {"penalty", "a stroke with a random bow to a random point of the goal mouth, now and then wide"},
        {"spending",
         "free offers first, then the cheapest affordable level (power first on a tie) until none is"},
        {"goldOffer", "short of gold, one more press in 2 visits; its advertisement 1 time in 2"},
        {"offline", "always asks for the tripling advertisement; the viewer decides"},
        {"tripling", "the settlement's advertisement 1 run in 3"},
        {"gift", "the gift ball's advertisement 1 time in 2"},
        {"store",
         "whenever the next gold ball is affordable, else 1 visit in 4: a character preview, the "
         "random-item advertisements when offered, the next gold ball when affordable"},
        {"wheel",
         "the free spin whenever 3 birds are in, else 1 visit in 5; one more spin by advertisement 1 "
         "time in 2"},
        {"viewer", "the simulated viewer of the settings' adNetwork.headlessUser"}};
    return policy.dump();
}

std::string Autoplay::format(int index, const RunResult& r) {
    char spent[96] = "";
    if (r.goldSpent > 0) std::snprintf(spent, sizeof spent, " after %d spent", r.goldSpent);
    char free[32] = "";
    if (r.freeLevels > 0) std::snprintf(free, sizeof free, ", %d free", r.freeLevels);
    // The store and the wheel: what is owned, and the prizes won in this visit to the menu.
    std::string store = "balls " + std::to_string(r.ballsOwned) + ", kickers " + std::to_string(r.rolesOwned);
    if (r.ballsBought > 0) store += " (" + std::to_string(r.ballsBought) + " bought)";
    for (const SpinPrize& p : r.spins)
        store += ", spin " + (p.kind == "Gold" ? std::to_string(p.num) : p.kind);
    const std::string ending = r.finished ? "" : " (cut off: " + r.cutOff + ")";
    char line[700];
    std::snprintf(line, sizeof line,
                  "run %d: %s, %d ft%s, gold +%d = %d%s, tracks %d/%d/%d%s, level %d, record %d ft, %s, "
                  "interstitial %s, %.1f s%s",
                  index, r.rating.c_str(), static_cast<int>(r.distanceFt),
                  r.penalty ? (r.goal ? ", penalty: goal" : ", penalty: no goal") : "", r.goldPaid,
                  r.goldAfter, spent, r.powerLv, r.bounceLv, r.offlineLv, free, r.level, r.record,
                  store.c_str(), r.interstitial ? "yes" : "no", r.gameSeconds, ending.c_str());
    return line;
}

std::string Autoplay::toJson(int index, const RunResult& r) {
    nlohmann::json j = {{"run", index},
                        {"rating", r.rating},
                        {"distanceFt", static_cast<int>(r.distanceFt)},
                        {"goldAtStart", r.goldAtStart},
                        {"offerGold", r.offerGold},
                        {"goldSpent", r.goldSpent},
                        {"goldPaid", r.goldPaid},
                        {"goldAfter", r.goldAfter},
                        {"level", r.level},
                        {"record", r.record},
                        {"interstitial", r.interstitial},
                        {"tripled", r.tripled},
                        {"upgradesBought", r.upgradesBought},
                        {"freeLevels", r.freeLevels},
                        {"powerLv", r.powerLv},
                        {"bounceLv", r.bounceLv},
                        {"offlineLv", r.offlineLv},
                        {"gameSeconds", r.gameSeconds},
                        {"finished", r.finished},
                        {"cutOff", r.cutOff.empty() ? nlohmann::json(nullptr) : nlohmann::json(r.cutOff)},
                        {"playSeconds", r.playSeconds},
                        {"rewardedAds", r.rewardedAds},
                        {"rewardedKinds", r.rewardedKinds},
                        {"birds", r.birds},
                        {"penalty", r.penalty},
                        {"goal", r.goal},
                        {"ballsBought", r.ballsBought},
                        {"ballsOwned", r.ballsOwned},
                        {"rolesOwned", r.rolesOwned}};
    nlohmann::json spins = nlohmann::json::array();
    for (const SpinPrize& p : r.spins)
        spins.push_back({{"kind", p.kind}, {"num", p.num}, {"angle", std::round(p.angle * 100.0f) / 100.0f}});
    j["spins"] = spins;
    return j.dump();
}

}  // namespace game

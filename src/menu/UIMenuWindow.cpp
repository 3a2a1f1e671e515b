#include "menu/UIMenuWindow.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ads/RewardedAdADS.h"
#include "match/AudioController.h"
#include "match/Player.h"
#include "menu/UIWatchADSWindow.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/tween/TweenSystem.h"
#include "progress/SavedKeys.h"
#include "progress/UIController.h"
#include "progress/UIGameWindow.h"
#include "progress/WindowPattern.h"
#include "store/UILuckDrawWindow.h"
#include "store/UIStoreWindow.h"

namespace game {

namespace {

constexpr float kSettingSlideSeconds = 0.2f;
// The menu's closing animation lasts this long; the next window opens as it ends.
constexpr float kCloseAnimationSeconds = 1.0f;
// Balls from this number on are bought with gold; the store badge looks at the first unowned one.
constexpr int kFirstGoldBall = 6;
constexpr int kLastBall = 16;

// The three upgrade buttons under "ImgDown", in track order.
struct TrackButton {
    const char* button;
    int (UIMenuWindow::*level)() const;
    int (UIMenuWindow::*cooldown)() const;
};
constexpr TrackButton kTrackButtons[] = {
    {"BtnSpeed", &UIMenuWindow::powerLv, &UIMenuWindow::powerADSCD},
    {"BtnBounce", &UIMenuWindow::bounceLv, &UIMenuWindow::bounceADSCD},
    {"BtnOffLine", &UIMenuWindow::offlineLv, &UIMenuWindow::offlineADSCD},
};

std::string path(const char* button, const char* child) { return std::string(button) + "/" + child; }

// Gold purchases on a track before it offers a free level: six for the first two offers, four
// from then on.
constexpr int kFirstOffersEvery = 6;
constexpr int kLaterOffersEvery = 4;
constexpr int kFirstOffers = 2;
// An offer survives the menu start that follows the purchase which opened it, and no more.
constexpr int kOfferMenuStarts = 2;
// Too little gold offers 1000 gold for an advertisement on a draw of 0 or 1 out of ten.
constexpr int kGoldOfferDraws = 10;
constexpr int kGoldOfferHits = 2;

}  // namespace

// Everything a purchase touches on one track, so the three tracks run the same steps.
struct UIMenuWindow::Track {
    int (UIMenuWindow::*level)() const;
    void (UIMenuWindow::*setLevel)(int);
    int UIMenuWindow::*price;
    int (UIMenuWindow::*adsTime)() const;
    void (UIMenuWindow::*setAdsTime)(int);
    int (UIMenuWindow::*adsNum)() const;
    void (UIMenuWindow::*setAdsNum)(int);
    int (UIMenuWindow::*adsCD)() const;
    void (UIMenuWindow::*setAdsCD)(int);
    void (UIMenuWindow::*freeLevel)();
};

const UIMenuWindow::Track& UIMenuWindow::track(int index) {
    static const Track kTracks[] = {
        {&UIMenuWindow::powerLv, &UIMenuWindow::setPowerLv, &UIMenuWindow::powerPrice,
         &UIMenuWindow::powerADSTime, &UIMenuWindow::setPowerADSTime, &UIMenuWindow::powerADSNum,
         &UIMenuWindow::setPowerADSNum, &UIMenuWindow::powerADSCD, &UIMenuWindow::setPowerADSCD,
         &UIMenuWindow::GetAdsPower},
        {&UIMenuWindow::bounceLv, &UIMenuWindow::setBounceLv, &UIMenuWindow::bouncePrice,
         &UIMenuWindow::bounceADSTime, &UIMenuWindow::setBounceADSTime, &UIMenuWindow::bounceADSNum,
         &UIMenuWindow::setBounceADSNum, &UIMenuWindow::bounceADSCD, &UIMenuWindow::setBounceADSCD,
         &UIMenuWindow::GetAdsBounce},
        {&UIMenuWindow::offlineLv, &UIMenuWindow::setOfflineLv, &UIMenuWindow::offlinePrice,
         &UIMenuWindow::offlineADSTime, &UIMenuWindow::setOfflineADSTime, &UIMenuWindow::offlineADSNum,
         &UIMenuWindow::setOfflineADSNum, &UIMenuWindow::offlineADSCD, &UIMenuWindow::setOfflineADSCD,
         &UIMenuWindow::GetAdsOffline},
    };
    return kTracks[index];
}

void UIMenuWindow::describe(ls::TypeBuilder<UIMenuWindow>& b) {
    b.op("WindowStart", &UIMenuWindow::WindowStart);
    b.op("Adaptation", &UIMenuWindow::Adaptation);
    b.op("Refresh", &UIMenuWindow::Refresh);
    b.op("LevelUp", &UIMenuWindow::LevelUp);
    b.op("GetAdsPower", &UIMenuWindow::GetAdsPower);
    b.op("GetAdsBounce", &UIMenuWindow::GetAdsBounce);
    b.op("GetAdsOffline", &UIMenuWindow::GetAdsOffline);
    b.op("SetSetting", &UIMenuWindow::SetSetting);
    b.op("SetSound", &UIMenuWindow::SetSound);
    b.op("SetShock", &UIMenuWindow::SetShock);
    b.op("StartGame", &UIMenuWindow::StartGame);
    b.op("Shopping", &UIMenuWindow::Shopping);
    b.op("LuckDraw", &UIMenuWindow::LuckDraw);
    b.op("OpenGameWindow", &UIMenuWindow::OpenGameWindow);
    b.op("OpenStoreWindow", &UIMenuWindow::OpenStoreWindow);
    b.op("OpenLuckDrawWindow", &UIMenuWindow::OpenLuckDrawWindow);
    b.op("OpenWindow", &UIMenuWindow::OpenWindow);
    b.op("CloseWindow", &UIMenuWindow::CloseWindow);
    b.op("CloseTheWindow", &UIMenuWindow::CloseTheWindow);
}

// ---- Upgrade tracks ----

int UIMenuWindow::GetPrice(int level) {
    // Widened so the sum can be seen leaving the 32-bit range instead of wrapping.
    int64_t price = 500;
    const int64_t l = level;
    for (int k = 1; k < level; ++k) {
        const int64_t step = 10 * (1 + k / 7);
        price += l * step + 120;
        if (price > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    }
    return static_cast<int>(price);
}

int UIMenuWindow::PowerValueOf(int level) {
    // Wide, then held in range; for every level a player reaches it is the 32-bit value.
    return static_cast<int>(std::clamp<int64_t>(15 * int64_t{level} + 85, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

float UIMenuWindow::BounceValueOf(int level) {
    // 1 - 0.7 x 0.98^(level - 1), as the repeated single-precision product of the design. The
    // product soon makes no difference to the result (from about level 840 on it is 1), so the
    // values up to there are worked out once, step by step, and a higher level costs nothing.
    static const std::vector<float> values = [] {
        std::vector<float> v;
        float x = 0.7f;
        v.push_back(1.0f - x);
        while (v.back() != 1.0f) {
            x *= 0.98f;
            v.push_back(1.0f - x);
        }
        return v;
    }();
    if (level <= 1) return values.front();
    return static_cast<size_t>(level - 1) < values.size() ? values[static_cast<size_t>(level - 1)] : 1.0f;
}

int UIMenuWindow::OfflineValueOf(int level) {
    // The product is taken wide only so that absurd levels cannot overflow; for every level a
    // player can reach it is the 32-bit product of the design. Above 65536 the value no longer
    // fits an int, and stays at the largest.
    const int64_t product = static_cast<int64_t>(level) * (level - 1);
    const float value = static_cast<float>(product) * 0.5f + 1.0f;
    if (!(value < 2147483648.0f)) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

void UIMenuWindow::setTrack(int& level, int& price, const char* key, const char* button, int v) {
    price = GetPrice(v);
    saveInt(*this, key, v);
    if (node())
        window::setText(node()->find(std::string("ImgDown/") + button + "/TxtPrice"), std::to_string(price));
    level = v;
}

void UIMenuWindow::setPowerLv(int v) { setTrack(_powerLv, powerPrice, "PowerLv", "BtnSpeed", v); }
void UIMenuWindow::setBounceLv(int v) { setTrack(_bounceLv, bouncePrice, "BounceLv", "BtnBounce", v); }
void UIMenuWindow::setOfflineLv(int v) { setTrack(_offlineLv, offlinePrice, "OfflineLv", "BtnOffLine", v); }

int UIMenuWindow::counter(const char* key) const { return loadInt(*this, key); }
void UIMenuWindow::setCounter(const char* key, int v) { saveInt(*this, key, v); }

int UIMenuWindow::powerADSTime() const { return counter("powerADSTime"); }
void UIMenuWindow::setPowerADSTime(int v) { setCounter("powerADSTime", v); }
int UIMenuWindow::powerADSNum() const { return counter("powerADSNum"); }
void UIMenuWindow::setPowerADSNum(int v) { setCounter("powerADSNum", v); }
int UIMenuWindow::powerADSCD() const { return counter("powerADSCD"); }
void UIMenuWindow::setPowerADSCD(int v) { setCounter("powerADSCD", v); }
int UIMenuWindow::bounceADSTime() const { return counter("bounceADSTime"); }
void UIMenuWindow::setBounceADSTime(int v) { setCounter("bounceADSTime", v); }
int UIMenuWindow::bounceADSNum() const { return counter("bounceADSNum"); }
void UIMenuWindow::setBounceADSNum(int v) { setCounter("bounceADSNum", v); }
int UIMenuWindow::bounceADSCD() const { return counter("bounceADSCD"); }
void UIMenuWindow::setBounceADSCD(int v) { setCounter("bounceADSCD", v); }
int UIMenuWindow::offlineADSTime() const { return counter("offlineADSTime"); }
void UIMenuWindow::setOfflineADSTime(int v) { setCounter("offlineADSTime", v); }
int UIMenuWindow::offlineADSNum() const { return counter("offlineADSNum"); }
void UIMenuWindow::setOfflineADSNum(int v) { setCounter("offlineADSNum", v); }
int UIMenuWindow::offlineADSCD() const { return counter("offlineADSCD"); }
void UIMenuWindow::setOfflineADSCD(int v) { setCounter("offlineADSCD", v); }

void UIMenuWindow::LevelUp(int index) {
    if (index < 0 || index > 2) return;
    const Track& t = track(index);
    // While an offer is up the track is not sold for gold; an advertisement that is not ready,
    // or not watched to the end, leaves the offer as it was.
    if ((this->*t.adsCD)() >= 1) {
        RewardedAdADS::OpenRewardedAd(RewardedAdADS::AdsReward(this, t.freeLevel));
        return;
    }
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    const int price = this->*t.price;
    if (ui->gold() < price) {
        if (random().range(0, kGoldOfferDraws) < kGoldOfferHits)
            if (UIWatchADSWindow* offer = ui->uiWatchADSWindow()) offer->GetADS(WatchADS::Gold, 0);
        return;
    }
    // The gold paid, the level bought and the offer counters are one purchase: a game killed
    // halfway must not keep the gold spent without the level.
    const ls::PreferencesStore::Together purchase(savedProgress(*this));
    ui->setGold(ui->gold() - price);
    (this->*t.setLevel)(plusOne((this->*t.level)()));
    (this->*t.setAdsTime)(plusOne((this->*t.adsTime)()));
    const int every = (this->*t.adsNum)() < kFirstOffers ? kFirstOffersEvery : kLaterOffersEvery;
    if ((this->*t.adsTime)() >= every) {
        (this->*t.setAdsTime)(0);
        (this->*t.setAdsNum)(plusOne((this->*t.adsNum)()));
        (this->*t.setAdsCD)(kOfferMenuStarts);
    }
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->hitLevelUp);
    Refresh();
}

void UIMenuWindow::grantFreeLevel(const Track& t) {
    // The level and the used-up offer together, or the offer would pay a second level.
    const ls::PreferencesStore::Together grant(savedProgress(*this));
    (this->*t.setLevel)(plusOne((this->*t.level)()));
    (this->*t.setAdsCD)(0);
    Refresh();
}

void UIMenuWindow::GetAdsPower() { grantFreeLevel(track(0)); }
void UIMenuWindow::GetAdsBounce() { grantFreeLevel(track(1)); }
void UIMenuWindow::GetAdsOffline() { grantFreeLevel(track(2)); }

// ---- Window ----

ls::Animator* UIMenuWindow::animator() const { return node()->get<ls::Animator>(); }

void UIMenuWindow::WindowStart() {
    Adaptation();
    // Loading the tracks: a fresh install starts every track at level 1, then each level is read
    // back through its setter, which rewrites the key and the price label.
    ls::PreferencesStore* store = savedProgress(*this);
    auto saved = [store](const char* key) {
        return store ? readSavedInt(*store, key, 1, kMaxUpgradeLevel) : std::nullopt;
    };
    if (!saved("PowerLv")) setPowerLv(1);
    if (!saved("BounceLv")) setBounceLv(1);
    if (!saved("OfflineLv")) setOfflineLv(1);
    if (store) {
        setPowerLv(saved("PowerLv").value_or(1));
        setBounceLv(saved("BounceLv").value_or(1));
        setOfflineLv(saved("OfflineLv").value_or(1));
    }
    // An open free offer survives this menu start and the next one.
    if (powerADSCD() >= 1) setPowerADSCD(powerADSCD() - 1);
    if (bounceADSCD() >= 1) setBounceADSCD(bounceADSCD() - 1);
    if (offlineADSCD() >= 1) setOfflineADSCD(offlineADSCD() - 1);
    Refresh();
}

void UIMenuWindow::Adaptation() {
    const int w = host().screen().width;
    window::heightForm(imgUp(), w);
    window::heightForm(imgDown(), w);
}

void UIMenuWindow::Refresh() {
    ls::Node* down = imgDown();
    if (!down) return;
    UIController* ui = UIController::instance.get();
    const int gold = ui ? ui->gold() : 0;
    for (const TrackButton& t : kTrackButtons) {
        const int level = (this->*t.level)();
        const bool offer = (this->*t.cooldown)() > 0;
        window::setActive(down->find(path(t.button, "ImgCantBuy")), gold < GetPrice(level) && !offer);
        window::setText(down->find(path(t.button, "ImgNew/ImgNum")), std::to_string(level));
    }
    // A button shows either its price or its free offer, never both.
    for (const TrackButton& t : kTrackButtons) {
        const bool offer = (this->*t.cooldown)() > 0;
        window::setActive(down->find(path(t.button, "ImgADS")), offer);
        window::setActive(down->find(path(t.button, "TxtFree")), offer);
        window::setActive(down->find(path(t.button, "ImgIcon")), !offer);
        window::setActive(down->find(path(t.button, "TxtPrice")), !offer);
    }
    if (ui) window::setActive(down->find("BtnLuckDraw/ImgNew"), ui->birdNum() == 3);
    // The store badge tells whether the next ball for gold is affordable; with every gold ball
    // owned it keeps whatever it showed.
    UIStoreWindow* store = ui ? ui->uiStoreWindow() : nullptr;
    if (!store) return;
    for (int j = kFirstGoldBall; j <= kLastBall; ++j) {
        if (store->BallLock(j)) continue;
        window::setActive(down->find("BtnRole/ImgNew"), gold >= store->ballPrice[j - kFirstGoldBall]);
        break;
    }
}

void UIMenuWindow::setOpenSetting(bool v) {
    if (ls::Node* panel = setting()) {
        // Shown at 0; hidden a fifth of the screen height up, behind the mask.
        const float hidden = static_cast<float>(host().screen().height / 5);
        if (ls::TweenSystem* tweens = service<ls::TweenSystem>())
            tweens->moveLocalY(*panel, v ? 0.0f : hidden, kSettingSlideSeconds);
    }
    _openSetting = v;
}

void UIMenuWindow::SetSetting() { setOpenSetting(!openSetting()); }

void UIMenuWindow::SetSound() {
    if (UIController* ui = UIController::instance.get()) ui->setCanPlaySound(!ui->canPlaySound());
}

void UIMenuWindow::SetShock() {
    if (UIController* ui = UIController::instance.get()) ui->setCanShock(!ui->canShock());
}

void UIMenuWindow::StartGame() {
    // The kick starts at once; the menu stays on screen for its closing animation.
    if (ls::Animator* a = animator()) a->setTrigger("Close");
    invoke("OpenGameWindow", kCloseAnimationSeconds);
    if (Player::instance) Player::instance->Kick();
    CloseWindow(kCloseAnimationSeconds);
}

void UIMenuWindow::Shopping() {
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->hit);
    if (UIController* ui = UIController::instance.get())
        if (UIGameWindow* hud = ui->uiGameWindow()) hud->CloseWindow(0);
    if (ls::Animator* a = animator()) a->setTrigger("Close");
    invoke("OpenStoreWindow", kCloseAnimationSeconds);
    CloseWindow(kCloseAnimationSeconds);
}

void UIMenuWindow::LuckDraw() {
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->hit);
    if (UIController* ui = UIController::instance.get())
        if (UIGameWindow* hud = ui->uiGameWindow()) hud->CloseWindow(0);
    if (ls::Animator* a = animator()) a->setTrigger("Close");
    invoke("OpenLuckDrawWindow", kCloseAnimationSeconds);
    CloseWindow(kCloseAnimationSeconds);
}

void UIMenuWindow::OpenGameWindow() {
    if (UIController* ui = UIController::instance.get())
        if (UIGameWindow* hud = ui->uiGameWindow()) hud->OpenWindow();
}

void UIMenuWindow::OpenStoreWindow() {
    if (UIController* ui = UIController::instance.get())
        if (UIStoreWindow* store = ui->uiStoreWindow()) store->OpenWindow();
}

void UIMenuWindow::OpenLuckDrawWindow() {
    if (UIController* ui = UIController::instance.get())
        if (UILuckDrawWindow* luck = ui->uiLuckDrawWindow()) luck->OpenWindow();
}

void UIMenuWindow::OpenWindow() {
    node()->setActive(true);
    OpenGameWindow();
}

void UIMenuWindow::CloseWindow(float time) { invoke("CloseTheWindow", time); }

void UIMenuWindow::CloseTheWindow() { node()->setActive(false); }

}  // namespace game

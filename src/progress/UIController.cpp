#include "progress/UIController.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "course/ResManager.h"
#include "match/AudioController.h"
#include "menu/UIGetRardWindow.h"
#include "menu/UIMenuWindow.h"
#include "menu/UISettlementWindow.h"
#include "menu/UIWatchADSWindow.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/SavedKeys.h"
#include "progress/UIGameWindow.h"
#include "progress/UILevelUpWindow.h"
#include "progress/WindowPattern.h"
#include "store/UIEvaluateWinodw.h"
#include "store/UILuckDrawWindow.h"
#include "store/UIStoreWindow.h"

namespace game {

ls::Ref<UIController> UIController::instance;
int UIController::lastLv = 0;
float UIController::curTim = 0;

namespace {

// The time stamp counts from this moment, read in local time like the clock itself.
constexpr ls::LocalDateTime kTimeStampEpoch{2020, 5, 1, 0, 0, 0};
constexpr float kTimeStampPeriod = 10.0f;
// Offline earnings stop growing after one day away.
constexpr int32_t kMaxOfflineSeconds = 86400;
constexpr int32_t kMinOfflineSeconds = 60;

// value / maxExp for the level bar and the record marker. Level 0 has a target of 0: any
// positive value has then reached it and shows full, nothing shows empty.
float shareOfTarget(float value, int target) {
    if (target == 0) return value > 0 ? 1.0f : 0.0f;
    return value / static_cast<float>(target);
}

}  // namespace

bool parseTimeDate(const std::string& text, int64_t& seconds) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin == end) return false;
    const auto [ptr, ec] = std::from_chars(begin, end, seconds);
    return ec == std::errc() && ptr == end;
}

void UIController::describe(ls::TypeBuilder<UIController>& b) {
    b.op("LvUp", &UIController::LvUp);
    b.op("GetOffline", &UIController::GetOffline);
    b.op("Shock", &UIController::Shock);
}

void UIController::start() {
    // 1. Published first: the windows set up below reach the controller through it.
    instance = this;
    host().setPausedTick(this, [this](double realDt) { advanceTimeStamp(static_cast<float>(realDt)); });
    ls::PreferencesStore& store = prefs();
    // 2. The level first, so the target is known before anything is shown against it.
    setLv(readSavedInt(store, "Lv", 0, kMaxLevel).value_or(0));
    // 3.
    // Read once: a value out of range is reported once per launch.
    const std::optional<int32_t> gold = readSavedInt(store, "Gold", 0, kMaxCount);
    if (!gold) setGold(500);
    setGold(gold.value_or(500));
    // 4.-6.
    setRecordDir(readSavedInt(store, "recordDir", 0, kMaxCount).value_or(0));
    setCanPlaySound(store.getInt("canPlaySound") == 0);
    setCanShock(store.getInt("canShock") == 0);
    setBirdNum(store.getInt("birdNum"));
    // 7.
    setExp(0);
    setDirM(0);
    // 8. The menu starts itself; the other windows are adapted here, each once.
    if (UIMenuWindow* menu = uiMenuWindow()) menu->WindowStart();
    // 9.
    if (UIGameWindow* w = uiGameWindow()) w->Adaptation();
    if (UILevelUpWindow* w = uiLevelUpWindow()) w->Adaptation();
    if (UISettlementWindow* w = uiSettlementWindow()) w->Adaptation();
    if (UIWatchADSWindow* w = uiWatchADSWindow()) w->Adaptation();
    if (UIGetRardWindow* w = uiGetRardWindow()) w->Adaptation();
    if (UIStoreWindow* w = uiStoreWindow()) {
        w->Adaptation();
        w->Initialization();
        w->Load();
    }
    if (UILuckDrawWindow* w = uiLuckDrawWindow()) w->Adaptation();
    if (UIEvaluateWinodw* w = uiEvaluateWinodw()) w->Adaptation();
    // 10. The menu brings the HUD with it.
    if (UIMenuWindow* menu = uiMenuWindow()) menu->OpenWindow();
    // 11. Hidden by their own scheduled hides, so each window's closing work runs as usual.
    if (UILevelUpWindow* w = uiLevelUpWindow()) w->CloseWindow(0);
    if (UISettlementWindow* w = uiSettlementWindow()) w->CloseWindow(0);
    if (UIWatchADSWindow* w = uiWatchADSWindow()) w->CloseWindow(0);
    if (UIGetRardWindow* w = uiGetRardWindow()) w->CloseWindow(0);
    if (UIStoreWindow* w = uiStoreWindow()) w->CloseWindow(0);
    if (UILuckDrawWindow* w = uiLuckDrawWindow()) w->CloseWindow(0);
    if (UIEvaluateWinodw* w = uiEvaluateWinodw()) w->CloseWindow();
    // 12.-14. A fresh install gets its first stamp before the offline check reads it, so it is
    // offered nothing.
    invoke("LvUp", 1.0);
    if (timeDate().empty()) setTimeDate(std::to_string(curTimeDate()));
    invoke("GetOffline", 1.0);
}

void UIController::update() { advanceTimeStamp(time().deltaTime()); }

void UIController::advanceTimeStamp(float seconds) {
    // Once per frame at most, carrying the excess, so a long frame does not lose time.
    curTim += seconds;
    if (curTim >= kTimeStampPeriod) {
        curTim -= kTimeStampPeriod;
        setTimeDate(std::to_string(curTimeDate()));
    }
}

void UIController::onDestroy() { host().setPausedTick(this, {}); }

// ---- Properties ----

void UIController::setLv(int v) {
    // Wide, then held in range: a level no player reaches must not wrap the target negative.
    setMaxExp(static_cast<int>(std::clamp<int64_t>(int64_t{v} * 1000, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max())));
    prefs().setInt("Lv", v);
    if (UIGameWindow* hud = uiGameWindow())
        if (ls::Text* t = hud->txtLv()) t->setText(std::to_string(v));
    lv_ = v;
}

void UIController::setMaxExp(int v) {
    if (UIGameWindow* hud = uiGameWindow())
        if (ls::Text* t = hud->txtMaxDir()) t->setText(std::to_string(v));
    maxExp_ = v;
}

void UIController::setExp(float v) {
    if (UIGameWindow* hud = uiGameWindow())
        if (ls::Image* bar = hud->imgSliderValue()) bar->setFillAmount(shareOfTarget(v, maxExp_));
    exp_ = v;
}

void UIController::setDirM(float v) {
    if (UIGameWindow* hud = uiGameWindow())
        if (ls::Text* t = hud->txtDirM()) t->setText(window::feet(v));
    dirM_ = v;
}

void UIController::setRecordDir(int v) {
    prefs().setInt("recordDir", v);
    if (UIGameWindow* hud = uiGameWindow()) {
        if (ls::Slider* s = hud->sldRecord()) s->setValue(shareOfTarget(static_cast<float>(v), maxExp_));
        if (ls::Text* t = hud->txtRecord()) t->setText(std::to_string(v));
    }
    recordDir_ = v;
}

void UIController::setGold(int v) {
    prefs().setInt("Gold", v);
    const std::string text = std::to_string(v);
    if (UIMenuWindow* menu = uiMenuWindow())
        window::setText(menu->node()->find("ImgUp/ImgGold/TxtVlaue"), text);
    if (UIStoreWindow* store = uiStoreWindow())
        window::setText(store->node()->find("ImgGold/TxtVlaue"), text);
    gold_ = v;
}

void UIController::setBirdNum(int v) {
    if (v > 3) return;
    prefs().setInt("birdNum", v);
    if (UISettlementWindow* w = uiSettlementWindow()) showBirdRow(w->imgBrid(), v);
    if (UILuckDrawWindow* w = uiLuckDrawWindow()) showBirdRow(w->imgBrid(), v);
    birdNum_ = v;
}

void UIController::showBirdRow(ls::Node* row, int count) {
    // Three marks for caught birds, then three for missing ones.
    if (!row) return;
    for (int i = 0; i < 3; ++i) {
        window::setActive(row->child(i), i < count);
        window::setActive(row->child(i + 3), i >= count);
    }
}

// The settings buttons' pictures of the resource catalogue: 0 sound on, 1 off, 2 vibration on, 3 off.
std::string UIController::settingSprite(int index) const {
    const ls::Sprite* sprite =
        ResManager::setting(ls::Assets::of(host()).resources())[static_cast<size_t>(index)];
    return sprite ? sprite->path : std::string();
}

bool UIController::canPlaySound() const { return prefs().getInt("canPlaySound") == 0; }

void UIController::setCanPlaySound(bool v) {
    prefs().setInt("canPlaySound", v ? 0 : 1);
    if (ls::Node* bgm = scene().find("BGM"))
        if (ls::AudioSource* source = bgm->get<ls::AudioSource>()) source->setMute(!v);
    // Every sound effect plays on the audio controller's one source.
    if (AudioController* audio = AudioController::instance.get())
        if (audio->audioSource) audio->audioSource->setMute(!v);
    if (UIMenuWindow* menu = uiMenuWindow()) window::setSprite(menu->imgSound(), settingSprite(v ? 0 : 1));
}

bool UIController::canShock() const { return prefs().getInt("canShock") == 0; }

void UIController::setCanShock(bool v) {
    prefs().setInt("canShock", v ? 0 : 1);
    if (UIMenuWindow* menu = uiMenuWindow()) window::setSprite(menu->imgShock(), settingSprite(v ? 2 : 3));
}

std::string UIController::timeDate() const { return prefs().getString("timeDate"); }

void UIController::setTimeDate(const std::string& v) { prefs().setString("timeDate", v); }

int64_t UIController::curTimeDate() const {
    return ls::secondsBetween(kTimeStampEpoch, host().clock().now());
}

// ---- Checks ----

void UIController::LvUp() {
    // lastLv starts at 0 in every process and only this check sets it: the rise from 0 to 1 and
    // the level held at launch are never announced, a level gained later in the process is.
    if (lastLv > 0 && lastLv < lv_)
        if (UILevelUpWindow* w = uiLevelUpWindow()) w->OpenWindow();
    lastLv = lv_;
    if (lv_ >= 2)
        if (UIStoreWindow* store = uiStoreWindow())
            if (!store->RoleLock(6)) store->LockRole(6);
}

void UIController::GetOffline() {
    int64_t stamp = 0;
    if (!parseTimeDate(timeDate(), stamp)) return;
    // Both sides as 32-bit integers, the difference wrapping like theirs: a stamp from the future
    // (a clock moved back) is negative and below the minimum.
    const auto now32 = static_cast<uint32_t>(static_cast<int32_t>(curTimeDate()));
    const auto stamp32 = static_cast<uint32_t>(static_cast<int32_t>(stamp));
    int32_t away = static_cast<int32_t>(now32 - stamp32);
    if (away > kMaxOfflineSeconds) away = kMaxOfflineSeconds;
    if (away < kMinOfflineSeconds) return;
    UIMenuWindow* menu = uiMenuWindow();
    const int value = UIMenuWindow::OfflineValueOf(menu ? menu->offlineLv() : 1);
    // Widened: at offline levels no player reaches the product would leave the 32-bit range; it
    // then stays at the largest offer instead of turning negative.
    const int64_t amount = static_cast<int64_t>(value) * (away / 10);
    const int32_t offer = amount > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                       : static_cast<int32_t>(amount);
    if (UIWatchADSWindow* w = uiWatchADSWindow()) w->GetADS(WatchADS::OffLine, offer);
}

void UIController::Shock() {
    if (!canShock()) return;
    if (ls::Device* device = service<ls::Device>()) device->vibrate();
}

// ---- Windows ----

ls::PreferencesStore& UIController::prefs() const {
    ls::PreferencesStore* store = savedProgress(*this);
    if (!store) throw std::logic_error("UIController: the host has no preferences store");
    return *store;
}

template <class W>
W* UIController::window(const char* name, ls::NodeLookup& lookup) const {
    ls::Node* parent = node()->parent();
    ls::Node* n = parent ? lookup.find(*parent, name) : scene().find(name);
    return n ? n->get<W>() : nullptr;
}

UIMenuWindow* UIController::uiMenuWindow() const {
    return window<UIMenuWindow>("ImgMenuWindow", windowLookups_[0]);
}
UIGameWindow* UIController::uiGameWindow() const {
    return window<UIGameWindow>("ImgGameWindow", windowLookups_[1]);
}
UILevelUpWindow* UIController::uiLevelUpWindow() const {
    return window<UILevelUpWindow>("ImgLevelUpWindow", windowLookups_[2]);
}
UISettlementWindow* UIController::uiSettlementWindow() const {
    return window<UISettlementWindow>("ImgSettlementWindow", windowLookups_[3]);
}
UIWatchADSWindow* UIController::uiWatchADSWindow() const {
    return window<UIWatchADSWindow>("ImgWatchADSWindow", windowLookups_[4]);
}
UIGetRardWindow* UIController::uiGetRardWindow() const {
    return window<UIGetRardWindow>("ImgGetRardWindow", windowLookups_[5]);
}
UIStoreWindow* UIController::uiStoreWindow() const {
    return window<UIStoreWindow>("ImgStoreWindow", windowLookups_[6]);
}
UILuckDrawWindow* UIController::uiLuckDrawWindow() const {
    return window<UILuckDrawWindow>("ImgLuckDrawWindow", windowLookups_[7]);
}
UIEvaluateWinodw* UIController::uiEvaluateWinodw() const {
    return window<UIEvaluateWinodw>("ImgEvaluateWinodw", windowLookups_[8]);
}

}  // namespace game

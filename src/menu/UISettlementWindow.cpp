#include "menu/UISettlementWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "ads/RewardedAdADS.h"
#include "course/TheGround.h"
#include "effects/CountUp.h"
#include "match/AudioController.h"
#include "match/GameController.h"
#include "match/Player.h"
#include "menu/UIWatchADSWindow.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/SavedKeys.h"
#include "progress/UIController.h"
#include "progress/WindowPattern.h"
#include "store/UIEvaluateWinodw.h"
#include "store/UIStoreWindow.h"

namespace game {

namespace {

// Truncated toward zero and kept in range, so an absurd distance cannot make the conversion
// undefined.
int whole(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483520.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The run's gold before any multiplier, in single precision as the figure on screen shows it.
int baseGold(float dirM) { return whole(dirM * 0.75f); }

// Seconds the distance and the gold take to count up as the window comes in: done well before
// the claim button shows.
constexpr float kOpeningCount = 0.9f;

void play(std::string AudioController::*clip) {
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->*clip);
}

}  // namespace

void UISettlementWindow::describe(ls::TypeBuilder<UISettlementWindow>& b) {
    b.op("WindowStart", &UISettlementWindow::WindowStart)
        .op("Adaptation", &UISettlementWindow::Adaptation)
        .op("OpenWindow", &UISettlementWindow::OpenWindow)
        .op("CloseWindow", &UISettlementWindow::CloseWindow)
        .op("CloseTheWindow", &UISettlementWindow::CloseTheWindow)
        .op("WatchADSX3", &UISettlementWindow::WatchADSX3)
        .op("GetX3", &UISettlementWindow::GetX3)
        .op("OpenbtnClaim", &UISettlementWindow::OpenbtnClaim)
        .op("ReStartGame", &UISettlementWindow::ReStartGame)
        .op("LoadScence", &UISettlementWindow::LoadScence);
}

int UISettlementWindow::adsNum() const { return loadInt(*this, "adsNum"); }

void UISettlementWindow::setAdsNum(int v) { saveInt(*this, "adsNum", v); }

int UISettlementWindow::adsTime() const { return loadInt(*this, "adsTime"); }

void UISettlementWindow::setAdsTime(int v) { saveInt(*this, "adsTime", v); }

ls::Text* UISettlementWindow::txtGoldValue() const {
    ls::Node* n = node()->find("ImgBackGround/TxtGoldValue");
    return n ? n->get<ls::Text>() : nullptr;
}

void UISettlementWindow::setGoldText(int value) {
    if (ls::Text* t = txtGoldValue()) t->setText(std::to_string(value));
}

void UISettlementWindow::WindowStart() { Adaptation(); }

void UISettlementWindow::Adaptation() { window::heightForm(imgBackGround(), host().screen().width); }

void UISettlementWindow::OpenWindow() {
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    setGoldText(baseGold(ui->dirM()));
    play(&AudioController::bird);
    window::setText(node()->find("ImgBackGround/TxtDir"), window::feet(ui->dirM()));
    window::setActive(node()->find("ImgBackGround/ImgNewBest"), whole(ui->dirM()) > ui->recordDir());
    node()->setActive(true);
    // The figures count up from nothing as the window comes in; a goal's gold counts on from the
    // run's own gold to the tripled amount instead.
    if (Player::instance && Player::instance->goldTimes == 3)
        ieGoldTimes_ = startSequence(IEGoldTimes());
    else
        figureCount_ = startSequence(CountFigure(0, baseGold(ui->dirM()), kOpeningCount));
    startSequence(CountDistance(ui->dirM()));
    ui->setRecordDir(ui->dirM() > static_cast<float>(ui->recordDir()) ? whole(ui->dirM()) : ui->recordDir());
    invoke("OpenbtnClaim", 1.5);
}

void UISettlementWindow::CloseWindow(float time) { invoke("CloseTheWindow", time); }

void UISettlementWindow::CloseTheWindow() { node()->setActive(false); }

// Runs until the window is hidden or the scene goes. The running figure is not clamped: faster
// than 50 frames a second it overshoots and drops back to the final figure at the one-second mark.
ls::Sequence UISettlementWindow::IEGoldTimes() {
    const int base = UIController::instance ? baseGold(UIController::instance->dirM()) : 0;
    const int goldTimes = Player::instance ? Player::instance->goldTimes : 1;
    const int final = goldTimes * base;
    const int increment = (2 * base) / 50;
    float elapsed = 0;
    int figure = base;
    if (ls::Node* x3 = imgBackGround() ? imgBackGround()->find("ImgX3") : nullptr) x3->setActive(true);
    co_await ls::nextFrame();
    while (true) {
        elapsed += time().deltaTime();
        figure += increment;
        setGoldText(figure);
        if (elapsed >= 1.0f) setGoldText(final);
        co_await ls::nextFrame();
    }
}

void UISettlementWindow::WatchADSX3() {
    RewardedAdADS::OpenRewardedAd(RewardedAdADS::AdsReward(this, &UISettlementWindow::GetX3));
}

void UISettlementWindow::GetX3() {
    if (!Player::instance) return;
    Player::instance->goldTimes *= 3;
    // The figure counts up to what the claim will pay, and the button has done its work. After
    // the claim the window is on its way out and shows nothing new.
    ls::Node* ef = goldEf();
    if ((ef && ef->activeSelf()) || !UIController::instance) return;
    window::setActive(node()->find("ImgBackGround/BtnX3"), false);
    const int times = Player::instance->goldTimes;
    if (ls::Node* x3 = node()->find("ImgBackGround/ImgX3")) {
        x3->setActive(true);
        window::setText(x3->find("Txt"), "x" + std::to_string(times));
    }
    const int base = baseGold(UIController::instance->dirM());
    const int shown = txtGoldValue() ? std::atoi(txtGoldValue()->text().c_str()) : base;
    // The goal's count-up writes its own final figure every frame; this one takes over.
    if (ieGoldTimes_) stopSequence(ieGoldTimes_);
    ieGoldTimes_ = {};
    if (figureCount_) stopSequence(figureCount_);
    const int64_t final = static_cast<int64_t>(base) * times;
    figureCount_ =
        startSequence(CountFigure(shown, static_cast<int>(std::min<int64_t>(final, INT32_MAX)), 1.0f));
}

ls::Sequence UISettlementWindow::CountFigure(int from, int to, float seconds) {
    float elapsed = 0;
    while (elapsed < seconds) {
        setGoldText(static_cast<int>(CountUp::between(from, to, elapsed / seconds)));
        co_await ls::nextFrame();
        elapsed += time().unscaledDeltaTime();
    }
    setGoldText(to);
}

ls::Sequence UISettlementWindow::CountDistance(float dirM) {
    ls::Node* label = node()->find("ImgBackGround/TxtDir");
    float elapsed = 0;
    while (elapsed < kOpeningCount) {
        window::setText(label,
                        std::to_string(CountUp::between(0, whole(dirM), elapsed / kOpeningCount)) + "ft");
        co_await ls::nextFrame();
        elapsed += time().unscaledDeltaTime();
    }
    window::setText(label, window::feet(dirM));
}

void UISettlementWindow::OpenbtnClaim() {
    if (ls::Node* claim = btnClaim()) claim->setActive(true);
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    if (random().range(0, 100) <= 14) {
        UIStoreWindow* store = ui->uiStoreWindow();
        UIWatchADSWindow* watch = ui->uiWatchADSWindow();
        if (store && watch && !store->lockADSBallList.empty()) {
            watch->GetADS(WatchADS::Gift, 0);
            return;
        }
    }
    if (random().range(0, 100) < 30) {
        if (UIEvaluateWinodw* rating = ui->uiEvaluateWinodw()) rating->OpenWindow();
    }
}

void UISettlementWindow::ReStartGame() {
    ls::Node* ef = goldEf();
    // The effect shows from the first claim on: the run is paid once.
    if (!ef || ef->activeSelf()) return;
    ef->setActive(true);
    play(&AudioController::getGold);
    play(&AudioController::hit);
    if (UIController* ui = UIController::instance.get()) {
        // Taken in single precision with the multiplier as a float, so the sum paid may pass the
        // tripled figure on screen by rounding: 134.2 ft shows 300 and pays 301.
        const float times = Player::instance ? static_cast<float>(Player::instance->goldTimes) : 1.0f;
        const int64_t sum = static_cast<int64_t>(ui->gold()) + whole(ui->dirM() * 0.75f * times);
        const int before = ui->gold();
        // A balance at the top of the range stays there instead of wrapping negative.
        ui->setGold(static_cast<int>(
            std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        FlyCoins(before, ui->gold());
    }
    invoke("LoadScence", 1.0);
}

void UISettlementWindow::FlyCoins(int goldBefore, int goldAfter) {
    ls::Node* ef = goldEf();
    ls::Node* counter = node()->find("ImgGold");
    if (!ef || !counter) return;
    counter->setActive(true);
    window::setText(counter->find("TxtVlaue"), std::to_string(goldBefore));
    startSequence(CountGoldCounter(goldBefore, goldAfter));
    ls::TweenSystem* tweens = service<ls::TweenSystem>();
    ls::Node* icon = counter->find("ImgIcon");
    if (!tweens || !icon) return;
    const ls::Vec2 target = ls::frameOf(*icon).bounds().center();
    // Each coin slides out sideways under the counter first and then rises into it, up the
    // panel's edge: it never crosses the distance, the bird tally or the title on its way.
    float across = 0.3f, up = 0.5f;
    for (auto& child : ef->children()) {
        ls::Node& coin = *child;
        // The coins' parents are not scaled once the window has popped in: a screen pixel is a
        // unit of their positions.
        const ls::Vec2 delta = target - ls::frameOf(coin).bounds().center();
        const ls::Ref<ls::Node> flying(&coin);
        ls::TweenOptions sideways;
        sideways.ease = ls::Ease::OutQuad;
        tweens->moveLocalX(coin, coin.localPosition().x + delta.x, across, sideways);
        ls::TweenOptions rising;
        rising.ease = ls::Ease::InQuad;
        rising.onComplete = [flying] {
            if (flying) flying->setActive(false);
        };
        tweens->moveLocalY(coin, coin.localPosition().y + delta.y, up, rising);
        across += 0.05f;
        up += 0.05f;
    }
}

ls::Sequence UISettlementWindow::CountGoldCounter(int from, int to) {
    // The first coins land after 0.5 s; the counter has taken them all in before the reload.
    constexpr float kStart = 0.45f, kSeconds = 0.4f;
    ls::Node* counter = node()->find("ImgGold/TxtVlaue");
    float elapsed = 0;
    while (elapsed < kStart + kSeconds) {
        const float share = std::clamp((elapsed - kStart) / kSeconds, 0.0f, 1.0f);
        window::setText(counter,
                        std::to_string(from + static_cast<int64_t>(static_cast<float>(to - from) * share)));
        co_await ls::nextFrame();
        elapsed += time().deltaTime();
    }
    window::setText(counter, std::to_string(to));
}

void UISettlementWindow::LoadScence() {
    if (UIController* ui = UIController::instance.get())
        if (ui->exp() >= static_cast<float>(ui->maxExp())) ui->setLv(plusOne(ui->lv()));
    // The next scene's run state and ground register afresh.
    GameController::instance = nullptr;
    TheGround::instance = nullptr;
    scene().requestLoad("0");
}

}  // namespace game

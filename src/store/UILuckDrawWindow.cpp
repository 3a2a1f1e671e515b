/*
 * Draws the result of a spin first and only then animates the wheel towards it. OpenWindow picks
 * the button by the number of birds; BuyLuckDraw spins directly, while ADSLuckDraw hands LuckDraw
 * over as the reward callback. LuckDraw guards itself with canLuckDraw, which its completion step
 * sets again before the prize goes to the reward window. Hiding is a delayed call to
 * CloseTheWindow, asked for by the name that describe registers.
 */
#include "store/UILuckDrawWindow.h"

#include "ads/RewardedAdADS.h"
#include "match/AudioController.h"
#include "menu/UIGetRardWindow.h"
#include "menu/UIMenuWindow.h"
#include "platform/tween/TweenSystem.h"
#include "progress/UIController.h"
#include "progress/WindowPattern.h"

namespace game {

namespace {

constexpr int kFreeSpinBirds = 3;

}  // namespace

// Sectors of 45 degrees centred on 0, 45, ... 315; the one at 270 stops a degree short.
const UILuckDrawWindow::PrizeRow UILuckDrawWindow::kPrizes[8] = {
    {1, 14, -20, 20, Rard::Gold, 43},     {15, 29, 295, 335, Rard::Gold, 100},
    {30, 49, 250, 289, Rard::Ball, 0},    {50, 64, 205, 245, Rard::Gold, 399},
    {65, 79, 25, 65, Rard::Gold, 566},    {80, 89, 160, 200, Rard::Gold, 800},
    {90, 94, 115, 155, Rard::Gold, 1000}, {95, 99, 70, 110, Rard::Ball, 0},
};

// Upper bounds are exclusive: a runs from 1 to 99, turns from 4 to 6, and the + 1 lets angleTo
// itself come up. The number ranges of the table join without gap or overlap, so exactly one row
// matches. A draw of 70 falls in 65 to 79, row 4: 566 gold, at rest between 25 and 65 degrees.
UILuckDrawWindow::Spin UILuckDrawWindow::DrawSpin(ls::Random& random) {
    Spin spin;
    const int a = random.range(1, 100);
    spin.turns = random.range(4, 7);
    for (int row = 0; row < 8; ++row)
        if (a >= kPrizes[row].from && a <= kPrizes[row].to) spin.row = row;
    const PrizeRow& r = kPrizes[spin.row];
    spin.angle = random.range(r.angleFrom, r.angleTo + 1);
    return spin;
}

void UILuckDrawWindow::describe(ls::TypeBuilder<UILuckDrawWindow>& b) {
    b.op("WindowStart", &UILuckDrawWindow::WindowStart);
    b.op("Adaptation", &UILuckDrawWindow::Adaptation);
    b.op("OpenWindow", &UILuckDrawWindow::OpenWindow);
    b.op("BuyLuckDraw", &UILuckDrawWindow::BuyLuckDraw);
    b.op("ADSLuckDraw", &UILuckDrawWindow::ADSLuckDraw);
    b.op("LuckDraw", &UILuckDrawWindow::LuckDraw);
    b.op("CloseWindow", &UILuckDrawWindow::CloseWindow);
    b.op("CloseTheWindow", &UILuckDrawWindow::CloseTheWindow);
    b.op("ReturnMenu", &UILuckDrawWindow::ReturnMenu);
}

void UILuckDrawWindow::WindowStart() { Adaptation(); }

void UILuckDrawWindow::Adaptation() {
    const int w = host().screen().width;
    window::heightForm(node(), w);
    window::heightForm(node()->find("ImgLuckDraw"), w);
}

void UILuckDrawWindow::OpenWindow() {
    node()->setActive(true);
    const int birds = UIController::instance ? UIController::instance->birdNum() : 0;
    window::setActive(btnStartSpin(), birds == kFreeSpinBirds);
    window::setActive(btnWatchADS(), birds < kFreeSpinBirds);
}

void UILuckDrawWindow::BuyLuckDraw() {
    if (UIController* ui = UIController::instance.get()) ui->setBirdNum(0);
    window::setActive(btnStartSpin(), false);
    LuckDraw();
}

void UILuckDrawWindow::ADSLuckDraw() { RewardedAdADS::OpenRewardedAd({this, &UILuckDrawWindow::LuckDraw}); }

void UILuckDrawWindow::LuckDraw() {
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->hit);
    if (!canLuckDraw) return;
    ls::Node* wheel = luckDraw ? luckDraw->find("Draw") : nullptr;
    auto* tweens = service<ls::TweenSystem>();
    if (!wheel || !tweens) return;
    // Cleared only once the wheel and the tween service are known to exist; cleared earlier, the
    // return above would leave the wheel locked, since the completion step is what frees it.
    canLuckDraw = false;
    // Five turns and an angle of 40, for instance, give a target of 5 * 360 + 40 = 1840 degrees.
    const Spin spin = DrawSpin(random());
    // The completion step carries the prize of this spin; it runs even if the window has closed
    // meanwhile, and pays into whatever reward window the scene has then.
    const Rard rard = kPrizes[spin.row].rard;
    const int num = kPrizes[spin.row].num;
    ls::TweenOptions options;
    // Holds a reference that can turn out empty instead of a bare pointer, so the step ends
    // quietly when the window was destroyed during the spin.
    options.onComplete = [self = ls::Ref<UILuckDrawWindow>(this), rard, num] {
        UILuckDrawWindow* w = self.get();
        if (!w) return;
        w->canLuckDraw = true;
        if (UIController* ui = UIController::instance.get())
            if (UIGetRardWindow* reward = ui->uiGetRardWindow()) reward->GetRard(rard, num);
        // After a free spin too, the next one is offered against an advertisement.
        window::setActive(w->btnWatchADS(), true);
    };
    // From where the wheel stands, through every whole turn to the target: never reduced.
    tweens->rotateLocalZ(*wheel, wheel->localEulerAngles().z,
                         static_cast<float>(spin.turns * 360 + spin.angle), kSpinSeconds, std::move(options));
}

void UILuckDrawWindow::CloseWindow(float time) { invoke("CloseTheWindow", time); }

void UILuckDrawWindow::CloseTheWindow() { node()->setActive(false); }

void UILuckDrawWindow::ReturnMenu() {
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->hit);
    if (UIController* ui = UIController::instance.get())
        if (UIMenuWindow* menu = ui->uiMenuWindow()) menu->OpenWindow();
    CloseWindow(0);
}

}  // namespace game

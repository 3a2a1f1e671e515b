/*
 * Runs the shop for balls and kickers: it shows what is owned, previews items on the live player
 * and kicker, and grants them for gold or after an advertisement. Ownership lives in the saved
 * keys "Ball" and "Role" plus the item's number, and the grids are drawn from those keys, so a key
 * must be written before its grid is redrawn. WindowStart collects the icons, then Load draws them
 * and lists the items left for advertisements. Choosing and dragging go through ChangeBall or
 * ChangeRole, grants through LockBall or LockRole, and closing puts the selected models back.
 */
#include "store/UIStoreWindow.h"

#include <algorithm>
#include <string>

#include "ads/RewardedAdADS.h"
#include "course/ResManager.h"
#include "match/AudioController.h"
#include "match/GameController.h"
#include "match/Player.h"
#include "menu/UIGetRardWindow.h"
#include "menu/UIMenuWindow.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progress/SavedKeys.h"
#include "progress/UIController.h"
#include "progress/WindowPattern.h"

namespace game {

namespace {

// Items 1 to 5 of each kind are unlocked by advertisements; 0 is free.
constexpr int kAdvertisementItems = 6;
// Balls from this one on are bought with gold.
constexpr int kFirstPricedBall = 6;
// Turns a page into its first item: page 2 of the balls starts at item 12.
constexpr int kItemsPerPage = 6;
constexpr float kPageSeconds = 0.3f;
// A drag movement beyond this on the "Mouse X" axis turns the page, once per cool-down.
constexpr float kDragTurn = 3.0f;
constexpr double kDragCoolDown = 0.5;

// The store's decoration sprites ("UI/" + number).
std::string lockBackGround(int n) { return "UI/" + std::to_string(n); }
// Numbers for lockBackGround, so kBuyOn gives "UI/3". The order must match the sprites' file
// names.
constexpr int kSlotLocked = 0, kSlotOwned = 1, kBuyOff = 2, kBuyOn = 3, kBuyInnerOff = 4, kBuyInnerOn = 5,
              kDotOther = 6, kDotCurrent = 7;

// An icon's place in the list is its item's index, so the order of pages and frames in the scene
// decides which item a frame stands for.
void collectIcons(ls::Node* grid, std::vector<ls::Ref<ls::Image>>& out) {
    out.clear();
    if (!grid) return;
    for (auto& page : grid->children())
        for (auto& frame : page->children()) {
            ls::Node* icon = frame->find("ImgIcon");
            // A frame without an icon still takes a place, as a null entry; skipping it would
            // shift the index of every later item.
            out.emplace_back(icon ? icon->get<ls::Image>() : nullptr);
        }
}

// A missing node or rectangle counts as width 0, which makes the page offset 0 too.
float widthOf(ls::Node* n) {
    auto* rect = n ? n->get<ls::RectTransform>() : nullptr;
    return rect ? rect->sizeDelta().x : 0.0f;
}

// Replaces the child `name` of `parent` by a copy of `model`, at the parent's origin.
ls::Node* swapModel(ls::Node* parent, const char* name, const ls::Node* model) {
    if (!parent) return nullptr;
    for (auto& c : parent->children())
        if (c->name() == name) {
            // Removed at once, so the parent does not hold two children of this name when the copy
            // arrives. The loop stops here because the list it walks has just lost an entry.
            c->destroyNow();
            break;
        }
    // The old child is already gone by now, so a null model leaves the parent with none.
    if (!model) return nullptr;
    ls::Node* copy = parent->scene()->instantiate(*model, parent);
    copy->setName(name);
    copy->setLocalPosition({0, 0, 0});
    return copy;
}

}  // namespace

// DragCD, CloseTheWindow and OpenMenuWindow are also called by name after a delay; a renamed
// operation must be renamed in those invoke calls too.
void UIStoreWindow::describe(ls::TypeBuilder<UIStoreWindow>& b) {
    b.op("WindowStart", &UIStoreWindow::WindowStart);
    b.op("Adaptation", &UIStoreWindow::Adaptation);
    b.op("Initialization", &UIStoreWindow::Initialization);
    b.op("Load", &UIStoreWindow::Load);
    b.op("ChangeBall", &UIStoreWindow::ChangeBall);
    b.op("ChangeRole", &UIStoreWindow::ChangeRole);
    b.op("LockBall", &UIStoreWindow::LockBall);
    b.op("LockRole", &UIStoreWindow::LockRole);
    b.op("BuyBall", &UIStoreWindow::BuyBall);
    b.op("WatchAdsBall", &UIStoreWindow::WatchAdsBall);
    b.op("WatchAdsRole", &UIStoreWindow::WatchAdsRole);
    b.op("RandomBall", &UIStoreWindow::RandomBall);
    b.op("RandomRole", &UIStoreWindow::RandomRole);
    b.op("OpenRole", &UIStoreWindow::OpenRole);
    b.op("OpenBall", &UIStoreWindow::OpenBall);
    b.op("DragRoleGrid", &UIStoreWindow::DragRoleGrid);
    b.op("DragBallGrid", &UIStoreWindow::DragBallGrid);
    b.op("DragCD", &UIStoreWindow::DragCD);
    b.op("OpenWindow", &UIStoreWindow::OpenWindow);
    b.op("CloseWindow", &UIStoreWindow::CloseWindow);
    b.op("CloseTheWindow", &UIStoreWindow::CloseTheWindow);
    b.op("ReturnMenu", &UIStoreWindow::ReturnMenu);
    b.op("OpenMenuWindow", &UIStoreWindow::OpenMenuWindow);
}

// The visitor gets a float copy of the prices, and whatever it leaves there is copied back, so the
// same code serves for reading the field and for filling it.
void UIStoreWindow::reflect(ls::FieldVisitor& f) {
    std::vector<float> prices(ballPrice.begin(), ballPrice.end());
    f("ballPrice", prices);
    ballPrice.assign(prices.begin(), prices.end());
}

ls::Animator* UIStoreWindow::animator() const { return node()->get<ls::Animator>(); }

// True means owned, in spite of the name: the saved key, such as "Ball3", holds 1. RoleLock reads
// the same way.
bool UIStoreWindow::BallLock(int index) const { return loadInt(*this, "Ball" + std::to_string(index)) == 1; }

bool UIStoreWindow::RoleLock(int index) const { return loadInt(*this, "Role" + std::to_string(index)) == 1; }

// ---- Catalogue ----

void UIStoreWindow::drawGrid(const std::vector<ls::Ref<ls::Image>>& items,
                             std::span<const ls::Sprite* const> owned,
                             std::span<const ls::Sprite* const> locked, int selected, bool balls) {
    // Sets each icon to its owned or locked picture, the frame to match, and the "in use" mark on
    // the selected item alone. An item beyond the end of the picture list keeps the picture it
    // has.
    for (size_t k = 0; k < items.size(); ++k) {
        ls::Image* icon = items[k].get();
        if (!icon) continue;
        const int i = static_cast<int>(k);
        const bool have = balls ? BallLock(i) : RoleLock(i);
        const std::span<const ls::Sprite* const> icons = have ? owned : locked;
        if (k < icons.size() && icons[k]) icon->setSprite(icons[k]->path);
        ls::Node* frame = icon->node()->parent();
        if (!frame) continue;
        if (auto* slot = frame->get<ls::Image>())
            slot->setSprite(lockBackGround(have ? kSlotOwned : kSlotLocked));
        window::setActive(frame->find("ImgUse"), i == selected);
    }
}

// Redraws the grid, saves the selection and updates prices and lock labels. It does not test
// ownership, so callers must do that before they select a ball.
void UIStoreWindow::setCurBall(int v) {
    ls::Resources& resources = ls::Assets::of(host()).resources();
    drawGrid(ballList, ResManager::ball(resources), ResManager::ballLock(resources), v, true);
    saveInt(*this, "curBall", v);
    _curBall = v;
    for (size_t k = 0; k < ballList.size(); ++k) {
        ls::Image* icon = ballList[k].get();
        ls::Node* frame = icon ? icon->node()->parent() : nullptr;
        if (!frame) continue;
        const int i = static_cast<int>(k);
        const bool have = BallLock(i);
        window::setActive(frame->find("TxtChoose"), have);
        window::setActive(frame->find("LvLock"), !have);
        // Prices start at ball 6, so ball 8 reads entry 2. For balls 0 to 5 the unsigned
        // subtraction wraps to a huge number; the test of i on the next line keeps those out.
        const size_t price = k - kFirstPricedBall;
        if (i >= kFirstPricedBall && price < ballPrice.size())
            window::setText(frame->find("LvLock/TxtValue"), std::to_string(ballPrice[price]));
    }
}

// Works like setCurBall, without prices: a locked kicker shows only its lock label.
void UIStoreWindow::setCurRole(int v) {
    ls::Resources& resources = ls::Assets::of(host()).resources();
    drawGrid(roleList, ResManager::role(resources), ResManager::roleLock(resources), v, false);
    saveInt(*this, "curRole", v);
    _curRole = v;
    for (size_t k = 0; k < roleList.size(); ++k) {
        ls::Image* icon = roleList[k].get();
        ls::Node* frame = icon ? icon->node()->parent() : nullptr;
        if (!frame) continue;
        const bool have = RoleLock(static_cast<int>(k));
        window::setActive(frame->find("TxtChoose"), have);
        window::setActive(frame->find("LvLock"), !have);
    }
}

// Must run before Load, which draws through these two lists; with empty lists the selection would
// be saved but nothing drawn.
void UIStoreWindow::Initialization() {
    collectIcons(roleGrid(), roleList);
    collectIcons(ballGrid(), ballList);
}

void UIStoreWindow::Load() {
    ls::PreferencesStore* store = savedProgress(*this);
    if (!store) return;
    // A missing key marks a first start: item 0 is granted and selected. The key is written first,
    // so that the redraw in setCurBall already finds the ball owned.
    if (!store->hasKey("Ball0")) {
        store->setInt("Ball0", 1);
        setCurBall(0);
    }
    if (!store->hasKey("Role0")) {
        store->setInt("Role0", 1);
        setCurRole(0);
    }
    // Rebuilt from the keys every time, so opening and closing never lists an item twice.
    lockADSBallList.clear();
    lockADSRoleList.clear();
    // On a fresh installation item 0 has just been granted, so both lists come out as 1 to 5.
    for (int i = 0; i < kAdvertisementItems; ++i) {
        if (!BallLock(i)) lockADSBallList.push_back(i);
        if (!RoleLock(i)) lockADSRoleList.push_back(i);
    }
    // Goes through the setters to redraw both grids with the current ownership; the values
    // themselves are saved back unchanged.
    setCurBall(store->getInt("curBall"));
    setCurRole(store->getInt("curRole"));
}

// An owned ball becomes the selection; a locked one is only previewed. Either way StoreBall
// remembers it, as the ball that BuyBall and LockBall(-1) act on.
void UIStoreWindow::ChangeBall(int index) {
    if (BallLock(index)) setCurBall(index);
    StoreBall = index;
    ChangeBallMode(index);
    if (index >= kFirstPricedBall) refreshBuyButton();
}

void UIStoreWindow::ChangeRole(int index) {
    if (RoleLock(index)) setCurRole(index);
    storeRole = index;
    ChangeRoleMode(index);
}

// Swaps the model under the player's node without touching the saved selection, which is why it
// can serve for previews too. An index outside the catalogue changes nothing.
void UIStoreWindow::ChangeBallMode(int index) {
    if (index < 0 || index >= kBalls) return;
    Player* player = Player::instance.get();
    if (!player) return;
    const ls::Node* model =
        ResManager::ballMode(ls::Assets::of(host()).resources(), static_cast<size_t>(index));
    if (ls::Node* ball = swapModel(player->node(), "Ball", model)) ball->setLocalScale({1, 1, 1});
}

// The kicker hangs under the game controller's node, not the player's, but the player's animator
// reference has to follow the new model.
void UIStoreWindow::ChangeRoleMode(int index) {
    if (index < 0 || index >= kRoles) return;
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    const ls::Node* model =
        ResManager::roleMode(ls::Assets::of(host()).resources(), static_cast<size_t>(index));
    ls::Node* role = swapModel(gc->node(), "Role", model);
    if (!role) return;
    role->setLocalEulerAngles({0, 0, 0});
    // The kicker models are authored for this scale.
    role->setLocalScale({30, 30, 30});
    // The kick plays on the new model's controller.
    if (Player* player = Player::instance.get()) player->player_Animator = role->get<ls::Animator>();
}

// Grants the ball, in spite of the name; -1 stands for the one last chosen in the store.
void UIStoreWindow::LockBall(int index) {
    if (index == -1) index = StoreBall;
    // Owned and selected together: a ball granted is the one in play on the next start.
    const ls::PreferencesStore::Together grant(savedProgress(*this));
    // The key is not written yet, so a ball not owned before is only previewed here; the selection
    // follows at setCurBall below.
    ChangeBall(index);
    // Takes nothing out for a ball bought with gold, since the list holds only items 0 to 5.
    lockADSBallList.erase(std::remove(lockADSBallList.begin(), lockADSBallList.end(), index),
                          lockADSBallList.end());
    saveInt(*this, "Ball" + std::to_string(index), 1);
    if (UIController* ui = UIController::instance.get())
        if (UIGetRardWindow* reward = ui->uiGetRardWindow()) reward->GetRard(Rard::Ball, index);
    // Has to come after the key is saved, because the redraw reads it; the other way round the new
    // ball would be drawn as locked.
    setCurBall(index);
    // Hides the watch-ad button once the last advertisement ball is granted.
    setBallPage(ballPage());
}

// Follows the same order as LockBall: preview, key, reward window, then selection.
void UIStoreWindow::LockRole(int index) {
    if (index == -1) index = storeRole;
    const ls::PreferencesStore::Together grant(savedProgress(*this));
    ChangeRole(index);
    lockADSRoleList.erase(std::remove(lockADSRoleList.begin(), lockADSRoleList.end(), index),
                          lockADSRoleList.end());
    saveInt(*this, "Role" + std::to_string(index), 1);
    if (UIController* ui = UIController::instance.get())
        if (UIGetRardWindow* reward = ui->uiGetRardWindow()) reward->GetRard(Rard::Role, index);
    setCurRole(index);
    // Setting the same page again refreshes the advertisement button and the caption that depends
    // on kicker 6.
    setRolePage(rolePage());
}

// Picks from the balls still locked and grants the pick. With 1 to 5 in the list, a draw of 2
// gives ball 3; an empty list grants nothing.
void UIStoreWindow::RandomBall() {
    if (lockADSBallList.empty()) return;
    const int r = random().range(0, static_cast<int>(lockADSBallList.size()));
    LockBall(lockADSBallList[static_cast<size_t>(r)]);
}

void UIStoreWindow::RandomRole() {
    if (lockADSRoleList.empty()) return;
    const int r = random().range(0, static_cast<int>(lockADSRoleList.size()));
    LockRole(lockADSRoleList[static_cast<size_t>(r)]);
}

// Only hands RandomBall over as the callback; nothing is drawn or granted in this call itself.
void UIStoreWindow::WatchAdsBall() { RewardedAdADS::OpenRewardedAd({this, &UIStoreWindow::RandomBall}); }

void UIStoreWindow::WatchAdsRole() { RewardedAdADS::OpenRewardedAd({this, &UIStoreWindow::RandomRole}); }

void UIStoreWindow::BuyBall() {
    // Also keeps the subtraction below from going negative before the cast; ball 7 gives entry 1.
    if (StoreBall < kFirstPricedBall) return;
    UIController* ui = UIController::instance.get();
    const size_t entry = static_cast<size_t>(StoreBall - kFirstPricedBall);
    // A ball the scene gave no price has none to pay.
    if (!ui || entry >= ballPrice.size()) return;
    const int price = ballPrice[entry];
    // Gold equal to the price is enough. An owned ball is refused, so it cannot be paid for twice.
    if (ui->gold() < price || BallLock(StoreBall)) return;
    // The gold and the ball are one purchase.
    const ls::PreferencesStore::Together purchase(savedProgress(*this));
    ui->setGold(ui->gold() - price);
    LockBall(-1);
    // LockBall already refreshed the button through ChangeBall, but before the ball counted as
    // owned. With 700 gold left and a price of 300 it would still look buyable without this call.
    refreshBuyButton();
}

// ---- Window ----

void UIStoreWindow::refreshBuyButton() {
    if (StoreBall < kFirstPricedBall) return;
    const UIController* ui = UIController::instance.get();
    const size_t entry = static_cast<size_t>(StoreBall - kFirstPricedBall);
    // The same conditions as in BuyBall, and the two should change together. This one decides only
    // the look; BuyBall tests again for itself.
    const bool can = ui && entry < ballPrice.size() && ui->gold() >= ballPrice[entry] && !BallLock(StoreBall);
    window::setSprite(node()->find("ImgBall/BtnBuy"), lockBackGround(can ? kBuyOn : kBuyOff));
    window::setSprite(node()->find("ImgBall/BtnBuy/Img"), lockBackGround(can ? kBuyInnerOn : kBuyInnerOff));
}

void UIStoreWindow::setRolePage(int v) {
    // Out-of-range pages are ignored, which is what stops a drag at either end of the strip.
    if (v < 0 || v > 1) return;
    if (ls::Node* grid = roleGrid())
        if (auto* tweens = service<ls::TweenSystem>())
            tweens->moveLocalX(*grid, -(static_cast<float>(v) * widthOf(grid)), kPageSeconds);
    // Advertisement items all sit on the first page, so the button shows there alone, and only
    // while some are left.
    window::setActive(node()->find("ImgRole/BtnWatchADS"), v == 0 && !lockADSRoleList.empty());
    window::setActive(node()->find("ImgRole/ImgLevelOpen"), v != 0);
    // The second page's caption tells what the player can still earn there.
    window::setText(node()->find("ImgRole/ImgLevelOpen/Txt"),
                    RoleLock(6) ? "More kickers are on their way!" : "Reach level 2: a new kicker!");
    window::setSprite(node()->find("ImgRole/Page/0"), lockBackGround(v == 0 ? kDotCurrent : kDotOther));
    window::setSprite(node()->find("ImgRole/Page/1"), lockBackGround(v == 1 ? kDotCurrent : kDotOther));
    _rolePage = v;
}

void UIStoreWindow::setBallPage(int v) {
    // As with the kickers, a page before the first or after the last leaves everything as it was.
    if (v < 0 || v > 2) return;
    // The ball strip is two screens wide and moves one screen per page.
    if (ls::Node* grid = ballGrid())
        if (auto* tweens = service<ls::TweenSystem>())
            tweens->moveLocalX(*grid, static_cast<float>(v) * widthOf(grid) * -0.5f, kPageSeconds);
    // The first page offers advertisements and the later ones gold, so the two buttons never show
    // together.
    window::setActive(node()->find("ImgBall/BtnWatchADS"), v == 0 && !lockADSBallList.empty());
    window::setActive(node()->find("ImgBall/BtnBuy"), v != 0);
    for (int dot = 0; dot < 3; ++dot)
        window::setSprite(node()->find("ImgBall/Page/" + std::to_string(dot)),
                          lockBackGround(dot == v ? kDotCurrent : kDotOther));
    _ballPage = v;
}

void UIStoreWindow::OpenRole() {
    window::setActive(node()->find("ImgBall"), false);
    window::setActive(node()->find("ImgChangeBall"), false);
    window::setActive(node()->find("ImgRole"), true);
    window::setActive(node()->find("ImgChangeRole"), true);
    window::setActive(node()->find("Role"), true);
    window::setActive(node()->find("Ball"), false);
    // Opens at the page of the selected kicker: 0 to 5 are on the first, 6 and up on the second.
    setRolePage(curRole() > 5 ? 1 : 0);
}

void UIStoreWindow::OpenBall() {
    window::setActive(node()->find("ImgBall"), true);
    window::setActive(node()->find("ImgChangeBall"), true);
    window::setActive(node()->find("ImgRole"), false);
    window::setActive(node()->find("ImgChangeRole"), false);
    window::setActive(node()->find("Role"), false);
    window::setActive(node()->find("Ball"), true);
    // Ball 5 opens page 0, ball 11 page 1 and ball 12 page 2.
    setBallPage(curBall() < 6 ? 0 : curBall() < 12 ? 1 : 2);
}

// Turns at most one page per cool-down; without canDrag one long movement would run through
// several pages.
void UIStoreWindow::DragBallGrid() {
    if (!canDrag) return;
    const float dx = input().axis("Mouse X");
    // A drag to the right goes back a page.
    if (dx > kDragTurn || dx < -kDragTurn) {
        // At the first or last page the setter ignores the request, but the cool-down starts all
        // the same.
        setBallPage(dx > kDragTurn ? ballPage() - 1 : ballPage() + 1);
        canDrag = false;
        invoke("DragCD", kDragCoolDown);
    }
    // Runs whether or not the page turned: the page's first ball is previewed, and selected if
    // owned. Page 1 gives ball 6.
    ChangeBall(kItemsPerPage * ballPage());
}

// Shares canDrag with the ball strip, so a turn on one also holds back the other until DragCD.
void UIStoreWindow::DragRoleGrid() {
    if (!canDrag) return;
    const float dx = input().axis("Mouse X");
    if (dx > kDragTurn || dx < -kDragTurn) {
        setRolePage(dx > kDragTurn ? rolePage() - 1 : rolePage() + 1);
        canDrag = false;
        invoke("DragCD", kDragCoolDown);
    }
    ChangeRole(kItemsPerPage * rolePage());
}

void UIStoreWindow::DragCD() { canDrag = true; }

void UIStoreWindow::WindowStart() {
    Adaptation();
    // The icons have to be collected before Load draws them.
    Initialization();
    Load();
}

void UIStoreWindow::Adaptation() {
    const int w = host().screen().width;
    // These heights and the cell sizes below are multiplied in place, so they may be adapted only
    // once per scene load.
    window::heightForm(node(), w);
    window::heightForm(node()->find("Role"), w);
    window::heightForm(node()->find("Ball"), w);
    std::vector<ls::GridLayout*> grids;
    node()->getAllInChildren(grids, true);
    for (ls::GridLayout* grid : grids) window::gridForm(*grid, w);
    // The grids' widths are the paging steps: the role strip moves by its width per page, the
    // ball strip by half of its width, one screen either way.
    if (ls::Node* n = roleGrid())
        if (auto* rect = n->get<ls::RectTransform>())
            rect->setSizeDelta({static_cast<float>(int64_t{w} * 720) / 720.0f, 0});
    // On a screen 1080 wide this strip becomes 1080 × 1440 / 720 = 2160 and the role strip 1080.
    // The product is taken in 64 bits, so it cannot overflow an int.
    if (ls::Node* n = ballGrid())
        if (auto* rect = n->get<ls::RectTransform>())
            rect->setSizeDelta({static_cast<float>(int64_t{w} * 1440) / 720.0f, 0});
}

void UIStoreWindow::OpenWindow() {
    // Comes before OpenRole, which reads the selection and the list of locked kickers to choose
    // the page and the button.
    Load();
    OpenRole();
    node()->setActive(true);
}

void UIStoreWindow::CloseWindow(float time) {
    Load();
    // The previews go at once, while the window itself stays until the delay has passed.
    window::setActive(node()->find("Ball"), false);
    window::setActive(node()->find("Role"), false);
    invoke("CloseTheWindow", time);
    // Whatever was previewed, play goes on with the selection, at once.
    ChangeBallMode(curBall());
    // Both models are rebuilt from the saved selection that Load has just read, so a locked item
    // on preview does not stay in play.
    ChangeRoleMode(curRole());
}

void UIStoreWindow::CloseTheWindow() { node()->setActive(false); }

// The menu's opening and this window's hiding are both due after one second, which leaves the
// animator that time for its "Close" trigger.
void UIStoreWindow::ReturnMenu() {
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->hit);
    if (ls::Animator* a = animator()) a->setTrigger("Close");
    invoke("OpenMenuWindow", 1.0);
    CloseWindow(1.0f);
}

// An operation of its own because the delayed call names one of this window's operations. Without
// a controller or a menu window it does nothing.
void UIStoreWindow::OpenMenuWindow() {
    if (UIController* ui = UIController::instance.get())
        if (UIMenuWindow* menu = ui->uiMenuWindow()) menu->OpenWindow();
}

}  // namespace game

#include "menu/UIMenuWindow.h"

#include <cstdint>
#include <limits>

#include "platform/prefs/PreferencesStore.h"

namespace game {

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

int UIMenuWindow::PowerValueOf(int level) { return 15 * level + 85; }

float UIMenuWindow::BounceValueOf(int level) {
    float x = 0.7f;
    for (int i = 1; i < level; ++i) x *= 0.98f;
    return 1.0f - x;
}

int UIMenuWindow::OfflineValueOf(int level) {
    // The product is taken wide only so that absurd levels cannot overflow; for every level a
    // player can reach it is the 32-bit product of the design.
    const int64_t product = static_cast<int64_t>(level) * (level - 1);
    return static_cast<int>(static_cast<float>(product) * 0.5f + 1.0f);
}

void UIMenuWindow::setPowerLv(int v) {
    powerPrice = GetPrice(v);
    if (auto* prefs = store()) prefs->setInt("PowerLv", v);
    _powerLv = v;
}

void UIMenuWindow::setBounceLv(int v) {
    bouncePrice = GetPrice(v);
    if (auto* prefs = store()) prefs->setInt("BounceLv", v);
    _bounceLv = v;
}

void UIMenuWindow::setOfflineLv(int v) {
    offlinePrice = GetPrice(v);
    if (auto* prefs = store()) prefs->setInt("OfflineLv", v);
    _offlineLv = v;
}

ls::PreferencesStore* UIMenuWindow::store() const {
    return node() && node()->scene() ? service<ls::PreferencesStore>() : nullptr;
}

void UIMenuWindow::WindowStart() {
    ls::PreferencesStore* prefs = store();
    if (!prefs) return;
    // A fresh install has no keys yet; every track starts at level 1.
    if (!prefs->hasKey("PowerLv")) setPowerLv(1);
    if (!prefs->hasKey("BounceLv")) setBounceLv(1);
    if (!prefs->hasKey("OfflineLv")) setOfflineLv(1);
    setPowerLv(prefs->getInt("PowerLv"));
    setBounceLv(prefs->getInt("BounceLv"));
    setOfflineLv(prefs->getInt("OfflineLv"));
}

}  // namespace game

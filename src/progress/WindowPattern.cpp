/*
 * Fits authored sizes to the current screen width and gives the windows setters that tolerate a
 * missing node or component. Nothing is remembered between calls, so the size forms build on
 * whatever the node holds now. The text helper for distances also bounds its input before
 * converting it.
 */
#include "progress/WindowPattern.h"

#include <cmath>
#include <limits>

#include "course/ResManager.h"
#include "platform/assets/Sprite.h"
#include "platform/core/Node.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game::window {

void heightForm(ls::Node* node, int screenWidth) {
    ls::RectTransform* rect = node ? node->get<ls::RectTransform>() : nullptr;
    if (!rect) return;
    const float h = rect->sizeDelta().y;
    // At a width of 1080, a height of 100 becomes 100 x 1080 / 720 = 150.
    rect->setSizeDelta({0.0f, h * static_cast<float>(screenWidth) / kReferenceWidth});
}

void widthForm(ls::Node* node, int screenWidth) {
    ls::RectTransform* rect = node ? node->get<ls::RectTransform>() : nullptr;
    if (!rect) return;
    const float w = rect->sizeDelta().x;
    rect->setSizeDelta({w * static_cast<float>(screenWidth) / kReferenceWidth, 0.0f});
}

// Sets the scale outright instead of multiplying the present one, so a second call at the same
// width changes nothing.
void scaleForm(ls::Node* node, int screenWidth) {
    if (!node) return;
    const float s = static_cast<float>(screenWidth) / kReferenceWidth;
    node->setLocalScale({s, s, s});
}

void gridForm(ls::GridLayout& grid, int screenWidth) {
    grid.setCellSize(grid.cellSize() * (static_cast<float>(screenWidth) / kReferenceWidth));
}

void setActive(ls::Node* node, bool active) {
    if (node) node->setActive(active);
}

void setText(ls::Node* node, const std::string& text) {
    if (ls::Text* t = node ? node->get<ls::Text>() : nullptr) t->setText(text);
}

void setSprite(ls::Node* node, const std::string& spritePath) {
    if (ls::Image* image = node ? node->get<ls::Image>() : nullptr) image->setSprite(spritePath);
}

void setBallIcon(ls::Node* node, ls::Resources& resources, int index) {
    const auto& icons = ResManager::ball(resources);
    // An entry within range can still be null, so it is tested after the bounds and before its
    // path is read.
    if (index < 0 || static_cast<size_t>(index) >= icons.size() || !icons[static_cast<size_t>(index)]) return;
    setSprite(node, icons[static_cast<size_t>(index)]->path);
}

std::string feet(float distance) {
    // Kept in range, so an absurd distance cannot make the conversion undefined.
    int whole = 0;
    // This is the largest float below 2^31; the next one up, 2147483648, no longer fits an int.
    if (distance >= 2147483520.0f) {
        whole = std::numeric_limits<int>::max();
    } else if (distance <= -2147483520.0f) {
        whole = std::numeric_limits<int>::min();
    } else if (!std::isnan(distance)) {
        // NaN fails all three tests and shows as "0ft"; here 12.9 gives "12ft" and -0.5 gives
        // "0ft".
        whole = static_cast<int>(distance);
    }
    return std::to_string(whole) + "ft";
}

}  // namespace game::window

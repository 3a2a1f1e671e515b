#include "menu/LevelCheer.h"

#include "platform/ui/Text.h"

namespace game {

void LevelCheer::update() {
    ls::Node* label = node()->find("ImgNew/ImgNum");
    auto* text = label ? label->get<ls::Text>() : nullptr;
    if (!text) return;
    // The first level read is where the card starts, not a rise.
    if (seen_ && text->text() != shown_)
        if (ls::Node* cheer = node()->find("ImgCheer")) {
            cheer->setActive(false);
            cheer->setActive(true);
        }
    shown_ = text->text();
    seen_ = true;
}

}  // namespace game

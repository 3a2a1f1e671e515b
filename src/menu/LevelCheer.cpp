#include "menu/LevelCheer.h"

#include "effects/CountUp.h"
#include "platform/ui/Text.h"

namespace game {

void LevelCheer::update() {
    ls::Node* label = label_.find(*node(), "ImgNew/ImgNum");
    auto* text = label ? label->get<ls::Text>() : nullptr;
    // A label that counts shows its old level for a moment: the rise is in the figure it counts to.
    const CountUp* count = label ? label->get<CountUp>() : nullptr;
    CountUp::Figure level;
    if (!text || !CountUp::parse(count ? count->figure() : text->text(), level)) return;
    // The first level read is where the card starts, not a rise.
    if (seen_ && level.value > best_)
        for (const char* effect : {"ImgCheer", "ImgBurst"})
            if (ls::Node* cheer = node()->find(effect)) {
                cheer->setActive(false);
                cheer->setActive(true);
            }
    if (!seen_ || level.value > best_) best_ = level.value;
    seen_ = true;
}

}  // namespace game

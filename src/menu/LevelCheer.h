#pragma once

#include <string>

#include "platform/core/Core.h"

namespace game {

// An upgrade card's cheer: when the level on the card ("ImgNew/ImgNum") goes up, bought or free,
// its sparkle ("ImgCheer", which pops in and fades by itself) bursts over the card again. It only
// watches the label: the purchase itself is the menu's.
class LevelCheer : public ls::Behaviour<LevelCheer> {
public:
    static constexpr const char* kTypeName = "LevelCheer";

    void update() override;

private:
    std::string shown_;
    bool seen_ = false;
};

}  // namespace game

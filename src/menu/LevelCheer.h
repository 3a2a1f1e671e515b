#pragma once

#include <cstdint>

#include "platform/core/Core.h"

namespace game {

// An upgrade card's cheer: when the level on the card ("ImgNew/ImgNum") goes up, bought or free,
// its sparkle ("ImgCheer", which pops in and fades by itself) and its burst of coins ("ImgBurst")
// go off over the card again. It only watches the label, and only its highest figure: the label
// counting up to the new level shows lower figures on the way, which are no new rise. The
// purchase itself is the menu's.
class LevelCheer : public ls::Behaviour<LevelCheer> {
public:
    static constexpr const char* kTypeName = "LevelCheer";

    void update() override;

private:
    int64_t best_ = 0;
    bool seen_ = false;
    ls::NodeLookup label_;  // read at every frame
};

}  // namespace game

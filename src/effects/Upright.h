#pragma once

#include "platform/core/Core.h"

namespace game {

// Keeps a UI element upright on the screen while the node it hangs from turns: each frame its
// own turn undoes its parent's. The prize wheel's amounts ride round with their sectors and read
// the right way up wherever the wheel stops. The wheel's tween moves after the frame's
// components, so a label trails a fast spin by a frame and is exact once the wheel rests.
class Upright : public ls::Behaviour<Upright> {
public:
    static constexpr const char* kTypeName = "Upright";

    void update() override;
};

}  // namespace game

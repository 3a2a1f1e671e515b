#pragma once

#include "platform/core/Math.h"

namespace ls {

// Something drawn over the whole game that takes the pointer while it shows (a full-screen
// advertisement). The input layer asks it before the game hears of a press.
class PointerCover {
public:
    virtual ~PointerCover() = default;
    virtual bool coversScreen() const = 0;
    // A press while covered, at (x, y) as fractions of the screen from its lower-left corner.
    virtual void pressCover(Vec2 fraction) = 0;
};

}  // namespace ls

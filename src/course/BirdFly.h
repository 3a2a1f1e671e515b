#pragma once

#include "platform/core/Core.h"

namespace game {

// A bird knocked out of the sky: it jumps up and forward and is gone two seconds later.
class BirdFly : public ls::Behaviour<BirdFly> {
public:
    static constexpr const char* kTypeName = "BirdFly";

    static void describe(ls::TypeBuilder<BirdFly>& b);
    void start() override;
    void DestroyBird();
};

}  // namespace game

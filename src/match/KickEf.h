#pragma once

#include "platform/core/Core.h"

namespace game {

// Keeps the kick effect on the kicker's toe. The store may swap the kicker's model at any time,
// so the bone is searched afresh every frame.
class KickEf : public ls::Behaviour<KickEf> {
public:
    static constexpr const char* kTypeName = "KickEf";

    void update() override;
};

}  // namespace game

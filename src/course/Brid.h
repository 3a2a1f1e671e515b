#pragma once

#include "platform/core/Core.h"

namespace game {

// A flock of birds flying low toward the kicker. Its first child holds the birds; each bird's
// wing animation starts at its own moment so that they do not beat in step.
class Brid : public ls::Behaviour<Brid> {
public:
    static constexpr const char* kTypeName = "Brid";

    // Flight speed toward the kicker, units per second.
    static constexpr float kSpeed = 20.0f;
    // A flock this far behind the ball is gone.
    static constexpr float kBehindLimit = 200.0f;

    // Places one flock from the template "Brid" at a world position; null when the template has
    // no file.
    static Brid* CreateBrid(ls::Host& host, const ls::Vec3& pos);

    void start() override;
    void update() override;

private:
    ls::Sequence WakeBird(ls::Ref<ls::Node> bird, int delayMs);
};

}  // namespace game

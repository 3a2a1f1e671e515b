#pragma once

#include <vector>

#include "platform/core/Core.h"

namespace ls {
class Image;
}

namespace game {

// A burst of pieces (coins, sparkles, confetti: the images below the node) each time the node
// is shown: after `delay`, every piece pops up where it is authored and flies out along its own
// direction, spread evenly round the circle, slowing as it goes and dropping by `fall`, turning,
// shrinking, and fading out over the last half of `seconds`. Distances are shares of the node's
// width, so the burst fills the same part of any screen. The pieces' directions, reaches and turns
// come from their order, not from a random draw: the same burst every time, and the game's random
// numbers are left alone. It counts real time, like the other interface effects.
class UiBurst : public ls::Behaviour<UiBurst> {
public:
    static constexpr const char* kTypeName = "UiBurst";
    static constexpr bool kCopiedByFields = true;

    float delay = 0.0f;
    float seconds = 0.8f;
    // How far the farthest pieces fly, and how far they drop by the end, as shares of the width.
    float reach = 0.5f;
    float fall = 0.0f;
    // Degrees the first piece's direction is turned from straight up.
    float turn = 0.0f;
    // Degrees each piece turns about itself over the burst (alternately one way and the other).
    float spin = 180.0f;

    void reflect(ls::FieldVisitor& f) override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    bool done() const { return done_; }

private:
    struct Piece {
        ls::Ref<ls::Node> node;
        ls::Ref<ls::Image> image;
        ls::Vec3 position{0};
        ls::Vec3 scale{1};
        ls::Vec3 angles{0};
        float alpha = 1;
    };
    void place(float t);
    void restore();

    std::vector<Piece> pieces_;
    bool captured_ = false;
    float clock_ = 0;
    bool done_ = false;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Core.h"

namespace game {

// A figure on a label that the player sees change rather than jump: when the game writes a new
// number into the node's Text while the label shows, the label goes back to the figure it showed
// and counts to the new one over `seconds` of real time, easing out, while it swells and settles
// in a short pop. The game's own text is back in place once the count ends. Only the look
// changes: whatever set the figure (a price, a level, the gold) has its value at once, and a label
// hidden mid-count shows the new figure when it is seen again. Texts that are not a whole number
// with an optional unit ("1250", "640ft") are shown as they come.
class CountUp : public ls::Behaviour<CountUp> {
public:
    static constexpr const char* kTypeName = "CountUp";
    static constexpr bool kCopiedByFields = true;

    float seconds = 0.45f;
    // How far past its size the label swells at the height of the pop, as a share of it.
    float swell = 0.25f;

    void reflect(ls::FieldVisitor& f) override;
    void onEnable() override;
    void onDisable() override;

    bool counting() const { return counting_; }
    // The figure the game last wrote, which the label shows once its count is over.
    std::string figure() const;

    // A whole number and the unit after it; false for any other text.
    struct Figure {
        int64_t value = 0;
        std::string unit;
    };
    static bool parse(const std::string& text, Figure& out);
    // The figure shown `share` (0 to 1) of the way through a count from `from` to `to`.
    static int64_t between(int64_t from, int64_t to, float share);

private:
    // The label is watched after the frame's delayed calls, not in the per-frame work before
    // them: a figure written by a delayed call (a free level paid by an advertisement) is caught
    // before the frame is drawn, so the new figure never flashes up ahead of its count.
    ls::Sequence Watch();
    void step();
    void finish();

    // What this component last saw or wrote: a text that differs from it is the game's.
    std::string written_;
    std::string target_;
    Figure from_, to_;
    bool seen_ = false;
    bool counting_ = false;
    float clock_ = 0;
    ls::Vec3 authoredScale_{1};
};

}  // namespace game

#pragma once

#include <vector>

#include "platform/core/Core.h"

namespace ls {
class Image;
class Text;
}  // namespace ls

namespace game {

// A UI element that makes an entrance each time it is shown: after `delay` seconds it grows
// from nothing to its size with a springy overshoot over `popSeconds` (or fades in, see `grow`),
// and, with `holdSeconds`
// zero or more, it fades out, every image and text below it, over `fadeSeconds` after holding
// that long. It counts real time, so the Superb slow motion does not drag the HUD with it. The
// node stays active and takes its presses as before: only its look changes, and showing it
// again starts over; hidden, it has its authored look.
class UiPop : public ls::Behaviour<UiPop> {
public:
    static constexpr const char* kTypeName = "UiPop";
    static constexpr bool kCopiedByFields = true;

    float delay = 0.0f;
    // The size it grows from, as a share of its own.
    float fromScale = 0.0f;
    // False: it keeps its size and fades in over popSeconds instead, so a button is where it
    // will be, and takes presses there, from the moment it shows.
    bool grow = true;
    float popSeconds = 0.3f;
    // How far past its size it springs, as in the usual back-out ease (0: no overshoot).
    float overshoot = 2.2f;
    // Negative: it stays up.
    float holdSeconds = -1.0f;
    float fadeSeconds = 0.4f;

    void reflect(ls::FieldVisitor& f) override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Scale at `t` seconds into the pop (1 from popSeconds on), and the factor for the alpha at
    // `t` seconds into the pop (rising from 0 while it fades in, 1 until the hold ends, 0 once
    // faded out).
    float scaleAt(float t) const;
    float alphaAt(float t) const;

private:
    // Weak handles: a text or image removed from below the node is skipped.
    struct Tinted {
        ls::Ref<ls::Image> image;
        ls::Ref<ls::Text> text;
        // Authored alphas of the colour, and of a text's outline and shadow.
        float alpha = 1, outline = 1, shadow = 1;
    };
    void apply(float scale, float alpha);

    std::vector<Tinted> tinted_;
    ls::Vec3 authoredScale_{1};
    bool captured_ = false;
    float clock_ = 0;
    bool done_ = false;
};

}  // namespace game

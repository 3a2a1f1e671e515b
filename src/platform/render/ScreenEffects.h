#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

// A flash over the whole view of the world each time its node becomes active: `color` at its
// alpha, fading out over `seconds` of real time (a slowed game does not stretch it). The
// interface stays clear of it.
class ScreenFlash : public Behaviour<ScreenFlash> {
public:
    static constexpr const char* kTypeName = "ScreenFlash";
    static constexpr bool kCopiedByFields = true;

    Vec4 color{1.0f, 0.95f, 0.8f, 0.6f};
    float seconds = 0.25f;

    void reflect(FieldVisitor& f) override {
        f("color", color);
        f("seconds", seconds);
    }
    void onEnable() override { age_ = 0; }
    void update() override;
    // How strongly it covers the view now: from color's alpha down to 0, easing out.
    float strength() const;

private:
    float age_ = 0;
};

// Keeps its node findable on screen however small it is drawn: a picture (`texture`, a
// resource path) `pixels` across, tinted by `color`, centred on the node and seen over the
// world. It fades out as the node itself, `radius` metres around, grows on screen to the cue's
// size, so close up only the node is seen.
class ScreenCue : public Behaviour<ScreenCue> {
public:
    static constexpr const char* kTypeName = "ScreenCue";
    static constexpr bool kCopiedByFields = true;

    std::string texture;
    Vec4 color{1, 1, 1, 0.8f};
    float pixels = 44.0f;
    float radius = 0.3f;

    void reflect(FieldVisitor& f) override {
        f("texture", texture);
        f("color", color);
        f("pixels", pixels);
        f("radius", radius);
    }
    // The cue's opacity when the node is drawn `nodePixels` across.
    float opacityAt(float nodePixels) const;
};

}  // namespace ls

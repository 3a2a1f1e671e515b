#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace ls {

// How much of an image is drawn: all of it, or the part that fillAmount leaves.
enum class FillMethod { None, Horizontal, Vertical, Radial };

// A sprite drawn over its node's rect. Scene fields:
//   "sprite": "UI/3" (resource path), "color": [r, g, b, a] (tint, 0..1),
//   "fillMethod": "None" | "Horizontal" (from the left) | "Vertical" (from the bottom) |
//                 "Radial" (clockwise from the top), "fillAmount": 0..1,
//   "raycastTarget": true (takes presses, so what lies behind it does not get them).
class Image : public Behaviour<Image> {
public:
    static constexpr const char* kTypeName = "Image";
    static constexpr bool kCopiedByFields = true;

    void reflect(FieldVisitor& f) override;

    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string path) { sprite_ = std::move(path); }
    Vec4 color() const { return color_; }
    void setColor(Vec4 c) { color_ = c; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1. A share of nothing (0 / 0 before any target is set) reads as empty.
    void setFillAmount(float v);
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool v) { raycastTarget_ = v; }

    // The part of `full` that a horizontal or vertical fill draws; all of it otherwise (a radial
    // fill is drawn as a sector of fillAmount × 360 degrees).
    Rect filledPart(const Rect& full) const;

private:
    std::string sprite_;
    Vec4 color_{1, 1, 1, 1};
    FillMethod fillMethod_ = FillMethod::None;
    float fillAmount_ = 1.0f;
    bool raycastTarget_ = true;
};

}  // namespace ls

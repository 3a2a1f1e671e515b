/*
 * Reads an image's settings from its scene fields, keeps the fill amount in range and works out
 * the part of a rect that a straight fill covers.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiEnums.h"

namespace ls {

namespace {
const EnumNames<FillMethod> kFillMethods = {
    {"None", FillMethod::None},
    {"Horizontal", FillMethod::Horizontal},
    {"Vertical", FillMethod::Vertical},
    {"Radial", FillMethod::Radial},
};
}  // namespace

void Image::reflect(FieldVisitor& f) {
    f("sprite", sprite_);
    f("color", color_);
    enumField(f, "Image", "fillMethod", fillMethod_, kFillMethods);
    // Passed through a local so that a value the visitor writes is clamped by the setter.
    float amount = fillAmount_;
    f("fillAmount", amount);
    setFillAmount(amount);
    f("raycastTarget", raycastTarget_);
}

// NaN is caught first because std::clamp would let it through.
void Image::setFillAmount(float v) { fillAmount_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

Rect Image::filledPart(const Rect& full) const {
    Rect r = full;
    if (fillMethod_ == FillMethod::Horizontal) r.size.x *= fillAmount_;
    if (fillMethod_ == FillMethod::Vertical) r.size.y *= fillAmount_;
    return r;
}

}  // namespace ls

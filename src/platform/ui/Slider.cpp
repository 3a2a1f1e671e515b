#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/ui/RectTransform.h"

namespace ls {

void Slider::reflect(FieldVisitor& f) {
    f("minValue", minValue_);
    f("maxValue", maxValue_);
    f("value", value_);
    f("fillRect", fillRect_);
    f("handleRect", handleRect_);
    // The references may not be resolved yet; the bar is drawn to the value when it wakes.
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    value_ = std::isnan(value_) ? lo : std::clamp(value_, lo, hi);
}

void Slider::setMinValue(float v) {
    minValue_ = v;
    setValue(value_);
}

void Slider::setMaxValue(float v) {
    maxValue_ = v;
    setValue(value_);
}

void Slider::setValue(float v) {
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    value_ = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    refresh();
}

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    if (span == 0) return 0;
    return std::clamp((value_ - minValue_) / span, 0.0f, 1.0f);
}

// The fill spans from the bar's left end to the value; the handle's anchors meet at the value.
void Slider::refresh() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        fill->setAnchorMin({0, fill->anchorMin().y});
        fill->setAnchorMax({t, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect_.get()) {
        handle->setAnchorMin({t, handle->anchorMin().y});
        handle->setAnchorMax({t, handle->anchorMax().y});
    }
}

}  // namespace ls

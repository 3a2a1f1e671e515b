#pragma once

#include "platform/core/Component.h"

namespace ls {

class RectTransform;

// A value shown as a filled bar between minValue and maxValue, left to right. Scene fields:
// "minValue", "maxValue", "value", "fillRect" (a node below the slider whose rect stretches from
// the bar's left end to the value) and "handleRect" (optional: a node that stands at the value,
// such as the record marker's handle), both with a RectTransform. Display only: the player does not drag it.
class Slider : public Behaviour<Slider> {
public:
    static constexpr const char* kTypeName = "Slider";
    static constexpr bool kCopiedByFields = true;

    void reflect(FieldVisitor& f) override;
    void awake() override { refresh(); }

    float minValue() const { return minValue_; }
    void setMinValue(float v);
    float maxValue() const { return maxValue_; }
    void setMaxValue(float v);
    float value() const { return value_; }
    // Kept within the range; a share of nothing (0 / 0) reads as the minimum, a share of a zero
    // target (x / 0) as the maximum.
    void setValue(float v);
    // Where the value stands between the ends, 0..1 (0 when the range is empty).
    float normalizedValue() const;

private:
    void refresh();

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

}  // namespace ls

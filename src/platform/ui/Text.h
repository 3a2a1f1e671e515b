#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

// Where a text sits in its node's rect.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A line of text drawn in its node's rect. Scene fields: "text", "fontSize" (pixels at the
// authored scale), "color" ([r, g, b, a]), "alignment" (one of the names of TextAlignment, such
// as "MiddleCenter"). Texts never take presses; the button or image under them does.
class Text : public Behaviour<Text> {
public:
    static constexpr const char* kTypeName = "Text";

    void reflect(FieldVisitor& f) override;

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    int fontSize() const { return fontSize_; }
    void setFontSize(int s) { fontSize_ = s; }
    Vec4 color() const { return color_; }
    void setColor(Vec4 c) { color_ = c; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; }

private:
    std::string text_;
    int fontSize_ = 28;
    Vec4 color_{1, 1, 1, 1};
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
};

}  // namespace ls

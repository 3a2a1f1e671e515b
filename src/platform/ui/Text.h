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

// Which of the game's two typefaces a text is set in: the heavy display face of titles, numbers
// and buttons, or the plainer face that keeps small text readable.
enum class Typeface { Display, Body };

// A line of text drawn in its node's rect. Scene fields: "text", "fontSize" (pixels at the
// authored scale), "color" ([r, g, b, a]), "alignment" (one of the names of TextAlignment, such
// as "MiddleCenter"), "typeface" ("Display", the default, or "Body"). Texts never take presses; the button or
// image under them does.
//
// Text over the moving 3D scene needs an edge to read against anything:
// - "outlineWidth" (pixels at the authored scale; 0, the default, draws none) and "outlineColor"
//   ([r, g, b, a]) ring every letter, drawn under the letters;
// - "shadowOffset" ([x, y] pixels at the authored scale, y up like every UI position, so [3, -3]
//   casts down and to the right; [0, 0], the default, draws none) and "shadowColor" put a copy of
//   the text (with its outline) behind it.
// The font, the outline and the shadow grow with the canvas's screen factor (Canvas
// "referenceWidth"), like the layout. "scaleWithScreen": false keeps a text out of that factor,
// for a text whose node the game itself scales by the screen width.
class Text : public Behaviour<Text> {
public:
    static constexpr const char* kTypeName = "Text";
    static constexpr bool kCopiedByFields = true;

    void reflect(FieldVisitor& f) override;

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    int fontSize() const { return fontSize_; }
    void setFontSize(int s) { fontSize_ = s; }
    Vec4 color() const { return color_; }
    void setColor(Vec4 c) { color_ = c; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; }
    int outlineWidth() const { return outlineWidth_; }
    void setOutlineWidth(int w) { outlineWidth_ = w; }
    Vec4 outlineColor() const { return outlineColor_; }
    void setOutlineColor(Vec4 c) { outlineColor_ = c; }
    Vec2 shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Vec2 o) { shadowOffset_ = o; }
    Vec4 shadowColor() const { return shadowColor_; }
    void setShadowColor(Vec4 c) { shadowColor_ = c; }
    Typeface typeface() const { return typeface_; }
    void setTypeface(Typeface t) { typeface_ = t; }
    bool scaleWithScreen() const { return scaleWithScreen_; }
    void setScaleWithScreen(bool v) { scaleWithScreen_ = v; }

private:
    std::string text_;
    int fontSize_ = 28;
    Vec4 color_{1, 1, 1, 1};
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
    int outlineWidth_ = 0;
    Vec4 outlineColor_{0, 0, 0, 1};
    Vec2 shadowOffset_{0, 0};
    Vec4 shadowColor_{0, 0, 0, 0.5f};
    bool scaleWithScreen_ = true;
    Typeface typeface_ = Typeface::Display;
};

}  // namespace ls

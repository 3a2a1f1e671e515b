/*
 * Maps a text's settings to scene fields, with the two enums written as names through enumField
 * and the tables below.
 */
#include "platform/ui/Text.h"

#include "platform/ui/UiEnums.h"

namespace ls {

namespace {
// These strings are the scene file spelling, so renaming one breaks scenes that use it. An
// enumerator without an entry would be visited as an empty name.
const EnumNames<TextAlignment> kAlignments = {
    {"UpperLeft", TextAlignment::UpperLeft},       {"UpperCenter", TextAlignment::UpperCenter},
    {"UpperRight", TextAlignment::UpperRight},     {"MiddleLeft", TextAlignment::MiddleLeft},
    {"MiddleCenter", TextAlignment::MiddleCenter}, {"MiddleRight", TextAlignment::MiddleRight},
    {"LowerLeft", TextAlignment::LowerLeft},       {"LowerCenter", TextAlignment::LowerCenter},
    {"LowerRight", TextAlignment::LowerRight},
};
const EnumNames<Typeface> kTypefaces = {{"Display", Typeface::Display}, {"Body", Typeface::Body}};
}  // namespace

void Text::reflect(FieldVisitor& f) {
    f("text", text_);
    f("fontSize", fontSize_);
    f("color", color_);
    // An unlisted name throws AssetError before alignment_ is changed.
    enumField(f, "Text", "alignment", alignment_, kAlignments);
    f("outlineWidth", outlineWidth_);
    f("outlineColor", outlineColor_);
    f("shadowOffset", shadowOffset_);
    f("shadowColor", shadowColor_);
    f("scaleWithScreen", scaleWithScreen_);
    enumField(f, "Text", "typeface", typeface_, kTypefaces);
}

}  // namespace ls

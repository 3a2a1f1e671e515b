#pragma once

#include <string>

namespace ls {
class Node;
class GridLayout;
class Resources;
}  // namespace ls

namespace game {

// Pieces shared by the nine windows. The windows have no common base: each one names the same
// five operations (WindowStart, Adaptation, OpenWindow, CloseWindow, CloseTheWindow) itself and
// builds them from these.
//
// Screen adaptation scales what was authored for a screen 720 pixels wide to the current width W.
// Every form multiplies the value the node holds now, so adapting twice in one scene load would
// scale twice; the start-up adapts each window once and a scene load brings the authored sizes
// back. The products are single precision, in the order the forms give them.
namespace window {

constexpr float kReferenceWidth = 720.0f;

// Size offsets (0, h × W / 720): full width of the anchors, height scaled.
void heightForm(ls::Node* node, int screenWidth);
// Size offsets (w × W / 720, 0): width scaled, full height of the anchors.
void widthForm(ls::Node* node, int screenWidth);
// Local scale W / 720 on all three axes.
void scaleForm(ls::Node* node, int screenWidth);
// Cell size × (W / 720).
void gridForm(ls::GridLayout& grid, int screenWidth);

// Null-safe helpers for the paths a window looks up at every use: content that lacks a node is
// left alone, as the game's operations return silently when their condition is not met.
void setActive(ls::Node* node, bool active);
void setText(ls::Node* node, const std::string& text);
void setSprite(ls::Node* node, const std::string& spritePath);
// The picture of ball `index` from the resource catalogue; an index outside it changes nothing.
void setBallIcon(ls::Node* node, ls::Resources& resources, int index);

// A distance as the HUD shows it: whole ft, truncated toward zero, followed by "ft".
std::string feet(float distance);

}  // namespace window
}  // namespace game

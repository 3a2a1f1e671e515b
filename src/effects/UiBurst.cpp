/*
 * Flies the child pieces of a node outward, with each pose a function of time alone. The first
 * enable records their authored look, and place() works every pose out afresh from that record, so
 * nothing drifts between frames or showings. update() advances the clock until the end pose is
 * set; disabling puts the authored look back.
 */
#include "effects/UiBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
// Reaches of successive pieces as shares of the farthest: a ragged ring, not a circle.
constexpr float kReach[] = {1.0f, 0.72f, 0.88f, 0.6f, 0.95f, 0.8f};
// The share of the burst spent popping up at the start.
constexpr float kGrow = 0.12f;

}  // namespace

void UiBurst::reflect(ls::FieldVisitor& f) {
    f("delay", delay);
    f("seconds", seconds);
    f("reach", reach);
    f("fall", fall);
    f("turn", turn);
    f("spin", spin);
}

void UiBurst::onEnable() {
    // Children added after the first showing are not part of the burst.
    if (!captured_) {
        // The pieces as authored: where every burst starts from.
        captured_ = true;
        for (auto& child : node()->children()) {
            Piece p;
            p.node = child.get();
            p.image = child->get<ls::Image>();
            p.position = child->localPosition();
            p.scale = child->localScale();
            p.angles = child->localEulerAngles();
            if (ls::Image* i = p.image.get()) p.alpha = i->color().w;
            pieces_.push_back(p);
        }
    }
    clock_ = 0;
    done_ = false;
    // With seconds above 0 the size is 0 here even without a delay, so the authored look does not
    // flash before the first update.
    place(-delay);
}

void UiBurst::onDisable() {
    if (captured_) restore();
}

void UiBurst::update() {
    if (done_) return;
    clock_ += time().unscaledDeltaTime();
    place(clock_ - delay);
    // Tested after placing, so the last pass lands on share 1, where alpha is 0, even when a long
    // frame overshoots the end.
    done_ = clock_ - delay >= seconds;
}

void UiBurst::place(float t) {
    const float width = ls::frameOf(*node()).rect.size.x;
    // A zero or negative length goes straight to the end pose instead of dividing by zero.
    const float share = seconds > 0 ? std::clamp(t / seconds, 0.0f, 1.0f) : 1.0f;
    // Out-quad: a fast start that slows as the pieces spread.
    const float out = 1 - (1 - share) * (1 - share);
    const float grown = t < 0 ? 0 : std::min(1.0f, share / kGrow);
    // Full until share 0.5, then linear: share 0.75 gives 0.5.
    const float alpha = t < 0 ? 0 : std::clamp(2 - 2 * share, 0.0f, 1.0f);
    const float size = grown * (1 - 0.45f * share);
    const size_t n = pieces_.size();
    for (size_t k = 0; k < n; ++k) {
        Piece& p = pieces_[k];
        ls::Node* piece = p.node.get();
        if (!piece) continue;
        // Four pieces with turn 0 get 90, 180, 270 and 360 degrees: up, left, down, right.
        const float angle = (90 + turn) * kPi / 180 + 2 * kPi * static_cast<float>(k) / static_cast<float>(n);
        const float distance = reach * width * kReach[k % std::size(kReach)] * out;
        const ls::Vec3 offset{std::cos(angle) * distance,
                              std::sin(angle) * distance - fall * width * share * share, 0};
        piece->setLocalPosition(p.position + offset);
        piece->setLocalScale(p.scale * size);
        piece->setLocalEulerAngles(p.angles + ls::Vec3{0, 0, (k % 2 ? -spin : spin) * share});
        if (ls::Image* i = p.image.get()) {
            ls::Vec4 c = i->color();
            c.w = p.alpha * alpha;
            i->setColor(c);
        }
    }
}

void UiBurst::restore() {
    for (Piece& p : pieces_) {
        ls::Node* piece = p.node.get();
        if (!piece) continue;
        piece->setLocalPosition(p.position);
        piece->setLocalScale(p.scale);
        piece->setLocalEulerAngles(p.angles);
        if (ls::Image* i = p.image.get()) {
            ls::Vec4 c = i->color();
            c.w = p.alpha;
            i->setColor(c);
        }
    }
}

}  // namespace game

/*
 * Animates scale and alpha as pure functions of one clock. onEnable() records the authored look
 * once and restarts the clock, update() applies scaleAt() and alphaAt() until the look is final,
 * and onDisable() puts the authored look back.
 */
#include "effects/UiPop.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

void UiPop::reflect(ls::FieldVisitor& f) {
    f("delay", delay);
    f("fromScale", fromScale);
    f("grow", grow);
    f("popSeconds", popSeconds);
    f("overshoot", overshoot);
    f("holdSeconds", holdSeconds);
    f("fadeSeconds", fadeSeconds);
}

float UiPop::scaleAt(float t) const {
    if (!grow) return 1;
    if (t < 0) return fromScale;
    if (popSeconds <= 0 || t >= popSeconds) return 1;
    // Back-out: 0 at the start, springs past 1, settles on 1.
    const float u = t / popSeconds - 1;
    // With overshoot 2.2, halfway gives u = -0.5 and 1 - 0.4 + 0.55 = 1.15, already past full
    // size.
    const float grown = 1 + (overshoot + 1) * u * u * u + overshoot * u * u;
    return fromScale + (1 - fromScale) * grown;
}

float UiPop::alphaAt(float t) const {
    if (!grow && t < popSeconds) return t <= 0 ? 0 : t / popSeconds;
    const float after = t - popSeconds;
    if (holdSeconds < 0 || after < holdSeconds) return 1;
    if (fadeSeconds <= 0) return 0;
    // With a pop of 0.3, a hold of 1 and a fade of 0.4, t = 1.5 gives 1 - 0.2 / 0.4 = 0.5.
    return std::max(0.0f, 1 - (after - holdSeconds) / fadeSeconds);
}

void UiPop::onEnable() {
    if (!captured_) {
        // The look as authored: what every entrance starts from.
        captured_ = true;
        authoredScale_ = node()->localScale();
        std::vector<ls::Image*> images;
        std::vector<ls::Text*> texts;
        node()->getAllInChildren(images, true);
        node()->getAllInChildren(texts, true);
        for (ls::Image* i : images) tinted_.push_back({i, nullptr, i->color().w});
        for (ls::Text* t : texts)
            tinted_.push_back({nullptr, t, t->color().w, t->outlineColor().w, t->shadowColor().w});
    }
    clock_ = 0;
    done_ = false;
    // Applied at once, so the full look does not show before the first update; a negative time
    // means still in the delay.
    apply(scaleAt(-delay), alphaAt(-delay));
}

void UiPop::onDisable() {
    // Before the capture authoredScale_ is only its default of 1 and would overwrite the node's
    // own scale.
    if (captured_) apply(1, 1);
}

void UiPop::update() {
    if (done_) return;
    clock_ += time().unscaledDeltaTime();
    const float t = clock_ - delay;
    const float alpha = alphaAt(t);
    apply(scaleAt(t), alpha);
    // Tested after apply(), so the final values are written before updates stop.
    done_ = t >= popSeconds && (holdSeconds < 0 || alpha <= 0);
}

void UiPop::apply(float scale, float alpha) {
    node()->setLocalScale(authoredScale_ * scale);
    // Starts from the current colour and replaces only its alpha, so a colour changed meanwhile
    // survives.
    const auto faded = [alpha](ls::Vec4 c, float authored) {
        c.w = authored * alpha;
        return c;
    };
    for (Tinted& t : tinted_) {
        if (ls::Image* i = t.image.get()) i->setColor(faded(i->color(), t.alpha));
        if (ls::Text* x = t.text.get()) {
            x->setColor(faded(x->color(), t.alpha));
            x->setOutlineColor(faded(x->outlineColor(), t.outline));
            x->setShadowColor(faded(x->shadowColor(), t.shadow));
        }
    }
}

}  // namespace game

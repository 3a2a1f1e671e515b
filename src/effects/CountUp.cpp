#include "effects/CountUp.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/ui/Text.h"

namespace game {

void CountUp::reflect(ls::FieldVisitor& f) {
    f("seconds", seconds);
    f("swell", swell);
}

bool CountUp::parse(const std::string& text, Figure& out) {
    const char* begin = text.c_str();
    if (!(std::isdigit(static_cast<unsigned char>(*begin)) ||
          (*begin == '-' && std::isdigit(static_cast<unsigned char>(begin[1])))))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    if (errno == ERANGE) return false;
    out.value = v;
    out.unit = end;
    // "1.5" or "3 2" is not a figure this label can count.
    return out.unit.empty() || (!std::isdigit(static_cast<unsigned char>(out.unit[0])) && out.unit[0] != '.');
}

int64_t CountUp::between(int64_t from, int64_t to, float share) {
    share = std::clamp(share, 0.0f, 1.0f);
    // Out-cubic: the figure runs fast at first and settles on the new value.
    const double eased = 1.0 - std::pow(1.0 - static_cast<double>(share), 3.0);
    return from + static_cast<int64_t>(std::llround(static_cast<double>(to - from) * eased));
}

std::string CountUp::figure() const {
    if (counting_) return target_;
    const ls::Text* t = node()->get<ls::Text>();
    return t ? t->text() : std::string();
}

void CountUp::onEnable() {
    // What shows when the label comes into view is where it starts, not a change to count.
    seen_ = false;
    counting_ = false;
    authoredScale_ = node()->localScale();
    // Stopped by the node's deactivation, like every sequence of a component.
    startSequence(Watch());
}

ls::Sequence CountUp::Watch() {
    // A label shown as the scene loads is filled in by the start-up: its first figure is what
    // the first frame shows, read once the frame's work is done.
    co_await ls::nextFrame();
    while (true) {
        step();
        co_await ls::nextFrame();
    }
}

void CountUp::onDisable() {
    if (counting_) finish();
}

void CountUp::finish() {
    counting_ = false;
    node()->setLocalScale(authoredScale_);
    if (ls::Text* t = node()->get<ls::Text>()) t->setText(target_);
    written_ = target_;
}

void CountUp::step() {
    ls::Text* text = node()->get<ls::Text>();
    if (!text) return;
    if (!seen_) {
        seen_ = true;
        written_ = text->text();
        return;
    }
    if (text->text() != written_) {
        // The game wrote a new figure: count from what the label shows now.
        Figure shown, next;
        if (parse(written_, shown) && parse(text->text(), next) && shown.unit == next.unit &&
            shown.value != next.value && seconds > 0) {
            from_ = shown;
            to_ = next;
            target_ = text->text();
            clock_ = 0;
            counting_ = true;
        } else {
            if (counting_) node()->setLocalScale(authoredScale_);
            counting_ = false;
            written_ = text->text();
            return;
        }
    } else if (!counting_) {
        return;
    } else {
        clock_ += time().unscaledDeltaTime();
    }
    const float share = clock_ / seconds;
    if (share >= 1) {
        finish();
        return;
    }
    written_ = std::to_string(between(from_.value, to_.value, share)) + to_.unit;
    text->setText(written_);
    // The swell comes with the first rush of the figure and is over well before it settles.
    const float pop = 1 + swell * std::sin(3.14159265f * std::min(1.0f, share / 0.4f));
    node()->setLocalScale(authoredScale_ * pop);
}

}  // namespace game

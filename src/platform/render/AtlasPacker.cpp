/*
 * Keeps a stack of shelves, each with a list of free spans sorted by x; place cuts a slot from the
 * left end of a span and release puts it back. Sizes are aligned first, so a slot can be larger
 * than the request and must come back unchanged. The next shelf starts at top_, which moves only
 * when a shelf is added or popped.
 */
#include "platform/render/AtlasPacker.h"

#include <algorithm>

namespace ls {

AtlasPacker::AtlasPacker(int width, int height, int align)
    : width_(width), height_(height), align_(std::max(align, 1)) {
    // Rounded down, so spans stay multiples of align_: width 100 with align 8 leaves 96.
    width_ = width_ / align_ * align_;
    height_ = height_ / align_ * align_;
}

std::optional<AtlasPacker::Slot> AtlasPacker::place(int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const int w = roundUp(width), h = roundUp(height);
    if (w > width_ || h > height_) return std::nullopt;
    // The shelf of the least height that fits, with a free span wide enough; a shelf much taller
    // than the rectangle only once no rows are left for a new shelf.
    Shelf* best = nullptr;
    size_t bestSpan = 0;
    auto search = [&](bool loose) {
        for (Shelf& s : shelves_) {
            // For h = 24 and align_ = 4 the limit is 24 + 8 + 4 = 36, while a wholly free shelf
            // passes below 48.
            const bool tight = s.height <= h + h / 3 + align_ || (s.empty(width_) && s.height < 2 * h);
            if (s.height < h || (!tight && !loose) || (best && s.height >= best->height)) continue;
            for (size_t i = 0; i < s.free.size(); ++i)
                if (s.free[i].width >= w) {
                    best = &s;
                    bestSpan = i;
                    break;
                }
        }
    };
    search(false);
    if (!best && top_ + h <= height_) {
        shelves_.push_back({top_, h, {{0, width_}}});
        top_ += h;
        // Taken after push_back, which may move the shelves.
        best = &shelves_.back();
        bestSpan = 0;
    }
    if (!best) search(true);
    if (!best) return std::nullopt;
    Span& span = best->free[bestSpan];
    const Slot slot{span.x, best->y, w, h};
    span.x += w;
    span.width -= w;
    if (span.width == 0) best->free.erase(best->free.begin() + static_cast<std::ptrdiff_t>(bestSpan));
    return slot;
}

void AtlasPacker::release(const Slot& slot) {
    auto it = std::find_if(shelves_.begin(), shelves_.end(), [&](const Shelf& s) { return s.y == slot.y; });
    if (it == shelves_.end()) return;
    auto& free = it->free;
    auto at =
        std::lower_bound(free.begin(), free.end(), slot.x, [](const Span& s, int x) { return s.x < x; });
    at = free.insert(at, {slot.x, slot.width});
    // Join the neighbours it touches.
    if (at + 1 != free.end() && at->x + at->width == (at + 1)->x) {
        // The right neighbour goes first: erasing behind at keeps it valid for the left join.
        at->width += (at + 1)->width;
        free.erase(at + 1);
    }
    if (at != free.begin() && (at - 1)->x + (at - 1)->width == at->x) {
        (at - 1)->width += at->width;
        free.erase(at);
    }
    // A shelf emptied lower down keeps its rows until those above it are gone.
    while (!shelves_.empty() && shelves_.back().empty(width_)) {
        top_ = shelves_.back().y;
        shelves_.pop_back();
    }
}

}  // namespace ls

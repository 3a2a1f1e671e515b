#pragma once

#include <optional>
#include <vector>

namespace ls {

// Places rectangles in a fixed area, in rows ("shelves") stacked from the bottom, and takes them
// back. Sizes and places are rounded up to multiples of `align`, so a picture placed on such a
// boundary keeps its texels in the same 2 x 2 blocks on every mipmap level up to log2(align).
// A shelf takes rectangles no more than a third shorter than itself while rows are left for new
// shelves, so a row of short texts does not reserve the height of a tall one; a shelf emptied at
// the top of the stack gives its rows back.
class AtlasPacker {
public:
    AtlasPacker(int width, int height, int align = 1);

    struct Slot {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Null when there is no room: the caller frees slots, or draws without the atlas.
    std::optional<Slot> place(int width, int height);
    // `slot` as place returned it.
    void release(const Slot& slot);
    // Rows from the bottom that shelves hold (the area's fill, for statistics and tests).
    int usedRows() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Span {
        int x, width;
    };
    struct Shelf {
        int y, height;
        std::vector<Span> free;  // by x, never touching
        bool empty(int areaWidth) const { return free.size() == 1 && free[0].width == areaWidth; }
    };
    int roundUp(int v) const { return (v + align_ - 1) / align_ * align_; }

    int width_, height_, align_;
    std::vector<Shelf> shelves_;  // by y
    int top_ = 0;
};

}  // namespace ls

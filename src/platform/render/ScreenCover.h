#pragma once

#include <vector>

namespace ls {

// A box of whole pixels: [x0, x1) across, [y0, y1) up.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelBox&) const = default;
};

// The parts of `area` that none of `covers` lies over, as boxes that do not overlap: bands
// between the covers' lower and upper edges, cut where covers lie across them, and a box that
// continues the one of the band below (same left and right) merged with it. Covers may overlap
// each other and reach past `area`. `out` is replaced.
void uncoveredBoxes(const PixelBox& area, const std::vector<PixelBox>& covers, std::vector<PixelBox>& out);

}  // namespace ls

#pragma once

#include <vector>

#include "platform/core/Math.h"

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

// The view as rays from the eye: through the point (x, y) of the screen, in normalised device
// coordinates, runs forward + x * right + y * up (`right` and `up` scaled to the view's edges,
// `forward` of unit length); what lies between the near and far depths along `forward` is drawn.
struct ViewRays {
    Vec3 eye{0.0f}, forward{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    float nearDepth = 0.1f, farDepth = 1000.0f;
};

// Which cells of a grid over the view (`columns` x `rows` in normalised device coordinates, row
// by row from the bottom) lie wholly on one of the opaque ground's quads: horizontal squares
// facing up, each given as the placing of the unit square (x and z within +-0.5 at y = 0). The
// corners of a cell seen on a quad, the whole cell is, for a flat convex shape seen through the
// view stays convex. `hidden` is replaced: one flag per cell.
void cellsOnGround(const ViewRays& view, const std::vector<Mat4>& quads, int columns, int rows,
                   std::vector<char>& hidden);

}  // namespace ls

#include "platform/render/ScreenCover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace ls {

void uncoveredBoxes(const PixelBox& area, const std::vector<PixelBox>& covers, std::vector<PixelBox>& out) {
    out.clear();
    if (area.empty()) return;
    std::vector<int> ys{area.y0, area.y1};
    for (const PixelBox& c : covers) {
        if (c.empty()) continue;
        ys.push_back(std::clamp(c.y0, area.y0, area.y1));
        ys.push_back(std::clamp(c.y1, area.y0, area.y1));
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<std::pair<int, int>> spans;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const int ya = ys[i], yb = ys[i + 1];
        // The covers lying across the whole band (a band never ends inside a cover's height).
        spans.clear();
        for (const PixelBox& c : covers)
            if (!c.empty() && c.y0 <= ya && c.y1 >= yb && c.x1 > area.x0 && c.x0 < area.x1)
                spans.push_back({std::max(c.x0, area.x0), std::min(c.x1, area.x1)});
        std::sort(spans.begin(), spans.end());
        const auto add = [&](int x0, int x1) {
            if (x1 <= x0) return;
            for (PixelBox& b : out)
                if (b.x0 == x0 && b.x1 == x1 && b.y1 == ya) {
                    b.y1 = yb;
                    return;
                }
            out.push_back({x0, ya, x1, yb});
        };
        int x = area.x0;
        for (const auto& [s0, s1] : spans) {
            add(x, s0);
            x = std::max(x, s1);
        }
        add(x, area.x1);
    }
}

void cellsOnGround(const ViewRays& view, const std::vector<Mat4>& quads, int columns, int rows,
                   std::vector<char>& hidden) {
    hidden.assign(static_cast<size_t>(std::max(columns, 0) * std::max(rows, 0)), 0);
    if (columns <= 0 || rows <= 0 || quads.empty()) return;
    const size_t count = std::min<size_t>(quads.size(), 64);
    std::vector<Mat4> toQuad(count);
    for (size_t q = 0; q < count; ++q) toQuad[q] = glm::inverse(quads[q]);
    // Each corner: the quads it is seen on, one bit each (the first 64). A hair inside the edges
    // and the far depth, so that no pixel at a cell's rim escapes the quad by rounding.
    constexpr float kInside = 0.499f;
    std::vector<uint64_t> on(static_cast<size_t>((columns + 1) * (rows + 1)), 0);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const float x = -1.0f + 2.0f * static_cast<float>(c) / static_cast<float>(columns);
            const float y = -1.0f + 2.0f * static_cast<float>(r) / static_cast<float>(rows);
            const Vec3 ray = view.forward + x * view.right + y * view.up;
            if (ray.y >= 0) continue;
            for (size_t q = 0; q < count; ++q) {
                const float t = (quads[q][3].y - view.eye.y) / ray.y;
                const float depth = t * glm::dot(ray, view.forward);
                if (t <= 0 || depth <= view.nearDepth || depth >= 0.999f * view.farDepth) continue;
                const Vec4 local = toQuad[q] * Vec4(view.eye + t * ray, 1.0f);
                if (std::abs(local.x) < kInside && std::abs(local.z) < kInside)
                    on[static_cast<size_t>(r * (columns + 1) + c)] |= uint64_t{1} << q;
            }
        }
    // One quad under all four corners: two quads side by side may leave a seam between them.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const auto at = [&](int rr, int cc) { return on[static_cast<size_t>(rr * (columns + 1) + cc)]; };
            hidden[static_cast<size_t>(r * columns + c)] =
                (at(r, c) & at(r, c + 1) & at(r + 1, c) & at(r + 1, c + 1)) != 0;
        }
}

}  // namespace ls

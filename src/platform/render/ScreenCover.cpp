#include "platform/render/ScreenCover.h"

#include <algorithm>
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

}  // namespace ls

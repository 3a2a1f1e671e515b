#include "platform/render/TextLayers.h"

#include <algorithm>
#include <cmath>

namespace ls {

TextLayers layerText(const TextCoverage& letters, const TextCoverage* ring, int outline,
                     std::optional<Vec2> shadow) {
    const int o = ring ? std::max(outline, 0) : 0;
    if (letters.width <= 0 || letters.height <= 0) return {};
    if (ring && (ring->width != letters.width + 2 * o || ring->height != letters.height + 2 * o)) return {};
    // In the shape's texels, rows from the top: the letters sit `o` texels in from its corner,
    // the shadow is the shape moved by (sx, sy).
    const TextCoverage& shape = ring ? *ring : letters;
    const float sx = shadow ? shadow->x : 0, sy = shadow ? -shadow->y : 0;
    const int x0 = std::min(0, static_cast<int>(std::floor(sx)));
    const int y0 = std::min(0, static_cast<int>(std::floor(sy)));
    const int x1 = std::max(shape.width, static_cast<int>(std::ceil(sx)) + shape.width);
    const int y1 = std::max(shape.height, static_cast<int>(std::ceil(sy)) + shape.height);
    const int w = x1 - x0, h = y1 - y0;
    // The shadow's texel (x, y) is the shape's at (x - sx, y - sy), interpolated between texels.
    const int ix = static_cast<int>(std::floor(-sx)), iy = static_cast<int>(std::floor(-sy));
    const float fx = -sx - static_cast<float>(ix), fy = -sy - static_cast<float>(iy);
    const auto shadowAt = [&](int x, int y) {
        const float upper = (1 - fx) * shape.at(x + ix, y + iy) + fx * shape.at(x + ix + 1, y + iy);
        const float lower = (1 - fx) * shape.at(x + ix, y + iy + 1) + fx * shape.at(x + ix + 1, y + iy + 1);
        return static_cast<uint8_t>(std::lround((1 - fy) * upper + fy * lower));
    };
    std::vector<uint8_t> layers(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = x + x0, py = y + y0;
            uint8_t* t =
                &layers[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            t[0] = letters.at(px - o, py - o);
            t[1] = ring ? ring->at(px, py) : 0;
            t[2] = shadow ? shadowAt(px, py) : 0;
            t[3] = std::max({t[0], t[1], t[2]});
            if (t[3]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    if (right < 0) return {};
    // One clear texel kept around what shows, so filtering at the picture's edges fades to
    // nothing as it did across the full-size layers.
    left = std::max(left - 1, 0);
    top = std::max(top - 1, 0);
    right = std::min(right + 1, w - 1);
    bottom = std::min(bottom + 1, h - 1);
    TextLayers out;
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    const size_t row = static_cast<size_t>(out.width) * 4;
    out.rgba.resize(row * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        std::copy_n(layers.begin() + static_cast<std::ptrdiff_t>(
                                         (static_cast<size_t>(bottom - y) * static_cast<size_t>(w) +
                                          static_cast<size_t>(left)) *
                                         4),
                    row, out.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    // From the letters' lower-left corner, counted up.
    out.offsetX = x0 + left - o;
    out.offsetY = o + letters.height - (y0 + bottom + 1);
    return out;
}

}  // namespace ls

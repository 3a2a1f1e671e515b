#include "platform/render/UiAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace ls {

namespace {

constexpr int kTextBottom = UiAtlas::kSize - UiAtlas::kTextRows;
constexpr float kTexel = 1.0f / static_cast<float>(UiAtlas::kSize);

// The texel of a picture `size` texels wide that a frame around it repeats at `i` (outside
// 0..size-1): its mirror image across the nearest edge. So a 2 x 2 block across the edge, on any
// mipmap level up to the frame's width, averages to the level's own edge texel, which is what a
// texture of its own repeats when clamped to its edge.
int mirrored(int i, int size) {
    if (i < 0) return std::min(-1 - i, size - 1);
    if (i >= size) return std::max(2 * size - 1 - i, 0);
    return i;
}

// The largest box of texels that `inside(x, y)` (y from the top) holds for, counted from the
// bottom: row by row, the heights of the runs ending there, and the largest box under that
// skyline (a stack of rising heights).
template <class Inside>
TexelBox largestBox(int width, int height, Inside inside) {
    TexelBox box;
    std::vector<int> runs(static_cast<size_t>(width) + 1, 0);
    std::vector<std::pair<int, int>> rising;  // (first column, height)
    int best = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            runs[static_cast<size_t>(x)] = inside(x, y) ? runs[static_cast<size_t>(x)] + 1 : 0;
        rising.clear();
        for (int x = 0; x <= width; ++x) {
            const int h = runs[static_cast<size_t>(x)];
            int first = x;
            while (!rising.empty() && rising.back().second >= h) {
                const auto [from, tall] = rising.back();
                rising.pop_back();
                if (tall * (x - from) > best) {
                    best = tall * (x - from);
                    box = {from, height - 1 - y, x, height - 1 - y + tall};
                }
                first = from;
            }
            rising.push_back({first, h});
        }
    }
    return box;
}

}  // namespace

SpriteShape analyseSprite(const uint8_t* rows, int width, int height) {
    SpriteShape shape;
    if (width <= 0 || height <= 0) return shape;
    const auto texel = [&](int x, int y) {  // y from the top
        return rows + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    };
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (texel(x, y)[3]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return shape;
    // Counted from the bottom from here on.
    shape.shown = {left, height - 1 - bottom, right + 1, height - top};
    const uint8_t* centre = texel(width / 2, height / 2);
    for (int c = 0; c < 4; ++c) shape.uniformColor[c] = static_cast<float>(centre[c]) / 255.0f;
    shape.uniform =
        largestBox(width, height, [&](int x, int y) { return std::equal(centre, centre + 4, texel(x, y)); });
    shape.opaque = largestBox(width, height, [&](int x, int y) { return texel(x, y)[3] == 255; });
    return shape;
}

UiAtlas::UiAtlas() : sprites_(kSize, kTextBottom, kGutter), texts_(kSize, kTextRows, 2) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMipLevels);
    // Cleared, so no level ever holds what the memory held before.
    const std::vector<uint8_t> zeros(static_cast<size_t>(kSize) * kSize * 4, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0; level <= kMipLevels; ++level)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, kSize >> level, kSize >> level, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::vector<uint8_t> white(static_cast<size_t>(kGutter) * kGutter * 4, 255);
    if (auto w = addSprite(white.data(), kGutter, kGutter)) {
        white_ = *w;
        // Every corner samples the middle of the block, white on every level.
        white_.uvMin += white_.uvSize * 0.5f;
        white_.uvSize = Vec2(0);
        white_.texels = Vec2(0);
        white_.solid = true;
    }
}

UiAtlas::~UiAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void UiAtlas::upload(const uint8_t* rows, int width, int height, int x, int y, int border) {
    const int w = width + 2 * border, h = height + 2 * border;
    std::vector<uint8_t> framed(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int fy = 0; fy < h; ++fy) {
        const uint8_t* src =
            rows + static_cast<size_t>(mirrored(fy - border, height)) * static_cast<size_t>(width) * 4;
        uint8_t* dst = framed.data() + static_cast<size_t>(fy) * static_cast<size_t>(w) * 4;
        for (int fx = 0; fx < w; ++fx)
            std::copy_n(src + static_cast<size_t>(mirrored(fx - border, width)) * 4, 4,
                        dst + static_cast<size_t>(fx) * 4);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x - border, y - border, w, h, GL_RGBA, GL_UNSIGNED_BYTE, framed.data());
}

std::optional<AtlasImage> UiAtlas::addSprite(const uint8_t* topRows, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const auto slot = sprites_.place(width + 2 * kGutter, height + 2 * kGutter);
    if (!slot) return std::nullopt;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(topRows + row * static_cast<size_t>(y), row,
                    bottomUp.data() + row * static_cast<size_t>(height - 1 - y));
    const int x = slot->x + kGutter, y = slot->y + kGutter;
    upload(bottomUp.data(), width, height, x, y, kGutter);
    mipmapsStale_ = true;
    AtlasImage image;
    image.texture = texture_;
    image.uvMin = Vec2(static_cast<float>(x), static_cast<float>(y)) * kTexel;
    image.texels = Vec2(static_cast<float>(width), static_cast<float>(height));
    image.uvSize = image.texels * kTexel;
    image.shape = analyseSprite(topRows, width, height);
    return image;
}

std::optional<UiAtlas::TextSlot> UiAtlas::addText(const uint8_t* bottomRows, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const auto slot = texts_.place(width + 2, height + 2);
    if (!slot) return std::nullopt;
    const int x = slot->x + 1, y = kTextBottom + slot->y + 1;
    upload(bottomRows, width, height, x, y, 1);
    TextSlot text;
    text.slot = *slot;
    text.image.texture = texture_;
    text.image.uvMin = Vec2(static_cast<float>(x), static_cast<float>(y)) * kTexel;
    text.image.texels = Vec2(static_cast<float>(width), static_cast<float>(height));
    text.image.uvSize = text.image.texels * kTexel;
    text.image.sharp = true;
    return text;
}

void UiAtlas::releaseText(const TextSlot& text) { texts_.release(text.slot); }

void UiAtlas::prepare() {
    if (!mipmapsStale_) return;
    mipmapsStale_ = false;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glGenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace ls

#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Math.h"
#include "platform/render/AtlasPacker.h"

namespace ls {

// A rectangle of a picture's texels, [x0, x1) x [y0, y1) counted from its lower-left corner.
struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
    bool operator==(const TexelBox&) const = default;
};

// What of a sprite a quad has to sample: the texels that are not fully transparent (outside them
// a quad draws nothing), and the largest box of texels of one colour (inside it, filtering gives
// that colour), the one of the picture's centre; and the largest box of fully opaque texels
// (inside it, an opaque tint leaves nothing of what lies below).
struct SpriteShape {
    TexelBox shown;
    TexelBox uniform;
    Vec4 uniformColor{0, 0, 0, 0};
    TexelBox opaque;
};
// RGBA rows from the top of the picture.
SpriteShape analyseSprite(const uint8_t* rgbaTopRows, int width, int height);

// A picture inside a texture: the texture and the rectangle of its texels in texture coordinates
// (v = 0 at the bottom of the picture).
struct AtlasImage {
    unsigned texture = 0;
    Vec2 uvMin{0, 0};
    Vec2 uvSize{1, 1};
    // Its size in texels: whether a quad shows it smaller than that, and so needs its mipmaps.
    Vec2 texels{0, 0};
    // Drawn from its full-size texels only, never from a mipmap (texts are drawn at the size they
    // were rendered at, and the atlas's mipmaps of the texts' rows are not kept up to date).
    bool sharp = false;
    // One colour throughout (white): drawn without sampling at all.
    bool solid = false;
    // A sprite's, for the quads that draw all of it or a part.
    std::optional<SpriteShape> shape;
};

// One texture for the whole interface, so a frame's quads go out in a few draws: the sprites in
// its lower rows, placed once on 16-texel boundaries in a 16-texel frame of their own texels
// mirrored across their edges (which gives, on every mipmap level drawn, what clamping to the
// edge gives a texture of its own), and the texts in its upper rows, placed and freed as they
// come and go, each in a one-texel frame of its edge texels.
class UiAtlas {
public:
    static constexpr int kSize = 2048;
    static constexpr int kTextRows = 512;
    static constexpr int kGutter = 16;
    // Mipmaps down to a sixteenth: no sprite of the interface is drawn smaller than that, and
    // deeper levels would blend neighbours across the gutters.
    static constexpr int kMipLevels = 4;

    UiAtlas();
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    unsigned texture() const { return texture_; }
    // A white point: quads without a sprite.
    const AtlasImage& white() const { return white_; }
    // RGBA rows from the top of the picture; null when the sprite rows are full.
    std::optional<AtlasImage> addSprite(const uint8_t* rgbaTopRows, int width, int height);

    struct TextSlot {
        AtlasPacker::Slot slot;
        AtlasImage image;
    };
    // RGBA rows from the bottom; null when the text rows have no room left.
    std::optional<TextSlot> addText(const uint8_t* rgbaBottomRows, int width, int height);
    void releaseText(const TextSlot& text);

    // Before drawing: brings the mipmaps up to date with the sprites added since the last call.
    void prepare();

private:
    // Uploads `rows` (bottom first) at (x, y) in a frame `border` texels wide.
    void upload(const uint8_t* rgbaBottomRows, int width, int height, int x, int y, int border);

    unsigned texture_ = 0;
    AtlasPacker sprites_;
    AtlasPacker texts_;
    AtlasImage white_;
    bool mipmapsStale_ = false;
};

}  // namespace ls

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GlShader.h"
#include "platform/render/GlText.h"
#include "platform/render/GlTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiAtlas.h"
#include "platform/ui/RectTransform.h"

namespace ls {

class Canvas;
class Node;
struct Sprite;
class Scene;
struct AdScreenState;

// Draws the UI trees (nodes under a Canvas) over the world through the UI camera: an
// orthographic projection of one unit per pixel from the lower-left corner. Each tree is drawn
// depth first, parent before children, later siblings on top; masks clip what is below them
// with the scissor; canvases are drawn in their sort order.
//
// The walk writes every quad of the frame, in that order, into one vertex buffer (corners on the
// screen, texture coordinates, colour, radial fill), and a draw call goes out only where the
// scissor or the texture changes: sprites and texts share one atlas (UiAtlas), so most frames
// take one draw per masked region. Blending happens in the order the quads were written, so
// overlapping panels look as they did one quad per draw.
class GlUiRenderer {
public:
    // The sprite of a resource path; null for one that cannot be read (drawn white).
    using SpriteLookup = std::function<const Sprite*(const std::string& path)>;

    GlUiRenderer(TextureCache& textures, SpriteLookup sprites, const std::string& assetDir,
                 GlslDialect dialect);
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    // Where the game's screen sits in the window's back buffer (clipping is in its pixels).
    void setScreenOrigin(int left, int bottom) {
        originX_ = left;
        originY_ = bottom;
    }
    // Off: texts without their outlines and shadows (to measure what those cost).
    void setTextEffects(bool on) { textEffects_ = on; }
    // Keeps the texts of each frame, as drawn, until the next frame's UI begins.
    void recordTexts(bool on) { recordTexts_ = on; }
    const std::vector<Renderer::DrawnText>& textsDrawn() const { return drawnTexts_; }
    // `canvases` in scene order; drawn by sort order.
    void draw(std::vector<Canvas*>& canvases, int width, int height);
    // The rectangles of the screen (pixels from its lower-left corner) that the interface of
    // `canvases` covers with opaque colour of one block, found by laying out the same trees as
    // draw() and drawing nothing: what lies under them is never seen.
    void opaqueCover(std::vector<Canvas*>& canvases, int width, int height, std::vector<Rect>& out);
    // The simulated ad network's banner and full-screen cover, over everything.
    void drawAds(const AdScreenState& ads, int width, int height);
    const TextCache& texts() const { return texts_; }
    // What the last frame's interface cost the driver: quads written, the pixels they cover
    // (what the rasteriser fills, overdraw counted), draw calls made, and texts whose pixels were
    // uploaded.
    struct Stats {
        int quads = 0;
        double pixels = 0;
        int draws = 0;
        int textUploads = 0;
    };
    const Stats& stats() const { return stats_; }

private:
    void drawTree(const Node& node, const RectFrame& laidOut, std::optional<Rect> clip);
    void drawElements(const Node& node, const RectFrame& frame, const std::optional<Rect>& clip);
    // `uvRect` is the part of the image drawn (offset and size, in fractions of it).
    void quad(const glm::mat3& toScreen, const Rect& rect, const AtlasImage& image, Vec4 color,
              Vec4 uvRect = {0, 0, 1, 1}, float radial = -1);
    // While collecting the cover: the box from `lo` to `hi` hides what lies below it.
    void coverBlock(const glm::mat3& toScreen, Vec2 lo, Vec2 hi);
    // A quad from `lo` to `hi` drawn with programs_[program]; `outline` and `shadow` are a layered
    // text's colours.
    void push(const glm::mat3& toScreen, Vec2 lo, Vec2 hi, const AtlasImage& image, int program, Vec4 color,
              Vec4 uvRect, float radial, Vec4 outline, Vec4 shadow);
    // Where a sprite is drawn from: its place in the atlas, else a texture of its own.
    const AtlasImage& placed(const Sprite& sprite);
    // Sends the quads written since the last flush, then forgets them.
    void flush();
    // How a text is drawn; sizes in the units of the frame it is drawn in.
    struct TextStyle {
        float fontSize = 28;
        Vec4 color{1, 1, 1, 1};
        int alignment = 4;  // TextAlignment::MiddleCenter
        float outlineWidth = 0;
        Vec4 outlineColor{0, 0, 0, 1};
        Vec2 shadowOffset{0, 0};
        Vec4 shadowColor{0, 0, 0, 0.5f};
        int face = 0;  // TextCache's face number
    };
    // Centred, with no outline or shadow.
    static TextStyle plain(float fontSize, Vec4 color);
    // The shadow, then the outline, then the letters: one quad of a layered picture, else each
    // one quad of a cached texture.
    void text(const std::string& s, const TextStyle& style, const glm::mat3& toScreen, const Rect& box);
    void scissor(const std::optional<Rect>& clip);

    TextureCache& textures_;
    SpriteLookup sprites_;
    UiAtlas atlas_;
    TextCache texts_;
    std::unordered_map<const Sprite*, AtlasImage> placed_;
    // Plain quads, radial fills, quads of one colour, and layered texts.
    struct Program {
        std::unique_ptr<GlShader> shader;
        int projection = -1, texture = -1;
    };
    Program programs_[4];
    // Without mipmaps, and with them.
    unsigned samplers_[2] = {0, 0};
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexedQuads_ = 0;
    size_t vertexCapacity_ = 0;
    struct Vertex {
        Vec2 position;  // screen pixels
        Vec2 uv;
        Vec4 color;
        // The corner's place in the quad (x, y in 0..1) and the radial fill's share of the turn
        // (negative: none).
        Vec4 fill;
        // A layered text's outline and shadow colours.
        Vec4 outline;
        Vec4 shadow;
    };
    struct ScissorBox {
        bool on = false;
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const ScissorBox&) const = default;
    };
    struct DrawCommand {
        unsigned texture;
        int program;  // index into programs_
        int sampler;  // index into samplers_
        ScissorBox scissor;
        size_t firstQuad, quads;
    };
    // Kept between frames, so a frame that writes no more quads than the last allocates nothing.
    std::vector<Vertex> vertices_;
    std::vector<DrawCommand> commands_;
    // What the quads written next are clipped to.
    ScissorBox clip_;
    // While opaqueCover() walks the trees: where the opaque blocks go instead of quads.
    std::vector<Rect>* cover_ = nullptr;
    Mat4 projection_{1.0f};
    int width_ = 0, height_ = 0;
    int originX_ = 0, originY_ = 0;
    bool textEffects_ = true;
    // Which house advertisement the next full-screen one shows: each cover brings the next.
    int creative_ = 0;
    bool recordTexts_ = false;
    const Node* textNode_ = nullptr;  // whose text is being drawn, while texts are recorded
    std::vector<Renderer::DrawnText> drawnTexts_;
    bool coverShown_ = false;
    Stats stats_;
    // The screen factor of the canvas being drawn (Canvas::fontScale).
    float fontScale_ = 1;
    // What the colours of the subtree being drawn are multiplied by (a held button darkens).
    Vec3 tint_{1, 1, 1};
    Vec4 tinted(Vec4 c) const { return {Vec3(c) * tint_, c.w}; }
};

}  // namespace ls

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GlShader.h"
#include "platform/render/GlText.h"
#include "platform/render/GlTexture.h"
#include "platform/ui/RectTransform.h"

namespace ls {

class Canvas;
class Node;
class Scene;
struct AdScreenState;

// Draws the UI trees (nodes under a Canvas) over the world through the UI camera: an
// orthographic projection of one unit per pixel from the lower-left corner. Each tree is drawn
// depth first, parent before children, later siblings on top; masks clip what is below them
// with the scissor; canvases are drawn in their sort order.
class GlUiRenderer {
public:
    using SpriteLookup = std::function<const GlTexture*(const std::string& path)>;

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
    // `canvases` in scene order; drawn by sort order.
    void draw(std::vector<Canvas*>& canvases, int width, int height);
    // The simulated ad network's banner and full-screen cover, over everything.
    void drawAds(const AdScreenState& ads, int width, int height);
    const TextCache& texts() const { return texts_; }

private:
    void drawTree(const Node& node, const RectFrame& laidOut, std::optional<Rect> clip);
    void drawElements(const Node& node, const RectFrame& frame, const std::optional<Rect>& clip);
    void quad(const glm::mat3& toScreen, const Rect& rect, const GlTexture& texture, Vec4 color,
              Vec4 uvRect = {0, 0, 1, 1}, float radial = -1);
    // How a text is drawn; sizes in the units of the frame it is drawn in.
    struct TextStyle {
        float fontSize = 28;
        Vec4 color{1, 1, 1, 1};
        int alignment = 4;  // TextAlignment::MiddleCenter
        float outlineWidth = 0;
        Vec4 outlineColor{0, 0, 0, 1};
        Vec2 shadowOffset{0, 0};
        Vec4 shadowColor{0, 0, 0, 0.5f};
    };
    // Centred, with no outline or shadow.
    static TextStyle plain(float fontSize, Vec4 color);
    // The shadow, then the outline, then the letters: each one quad of a cached texture.
    void text(const std::string& s, const TextStyle& style, const glm::mat3& toScreen, const Rect& box);
    void scissor(const std::optional<Rect>& clip);

    TextureCache& textures_;
    SpriteLookup sprites_;
    TextCache texts_;
    std::unique_ptr<GlShader> shader_;
    unsigned vao_ = 0, vbo_ = 0;
    Mat4 projection_{1.0f};
    int width_ = 0, height_ = 0;
    int originX_ = 0, originY_ = 0;
    bool textEffects_ = true;
    // The screen factor of the canvas being drawn (Canvas::fontScale).
    float fontScale_ = 1;
    // What the colours of the subtree being drawn are multiplied by (a held button darkens).
    Vec3 tint_{1, 1, 1};
    Vec4 tinted(Vec4 c) const { return {Vec3(c) * tint_, c.w}; }
    struct Uniforms {
        int transform, uvRect, color, texture, radial;
    } u_{};
};

}  // namespace ls

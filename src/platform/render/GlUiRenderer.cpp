#include "platform/render/GlUiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"

namespace ls {

namespace {

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uTransform;
uniform vec4 uUvRect;
out vec2 vUv;
out vec2 vLocal;
void main() {
    vLocal = aCorner;
    vUv = uUvRect.xy + aCorner * uUvRect.zw;
    gl_Position = uTransform * vec4(aCorner, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
precision highp float;
in vec2 vUv;
in vec2 vLocal;
uniform sampler2D uTexture;
uniform vec4 uColor;
// A radial fill's share of the turn, clockwise from the top; negative: no radial fill.
uniform float uRadial;
out vec4 fragColor;
void main() {
    if (uRadial >= 0.0) {
        vec2 d = vLocal - vec2(0.5);
        float a = atan(d.x, d.y);
        if (a < 0.0) a += 6.2831853;
        if (a > uRadial * 6.2831853) discard;
    }
    fragColor = uColor * texture(uTexture, vUv);
}
)";

// The affine map of a UI frame as a 4 x 4 matrix.
Mat4 affine(const glm::mat3& m) {
    Mat4 r(1.0f);
    r[0] = Vec4(m[0].x, m[0].y, 0, 0);
    r[1] = Vec4(m[1].x, m[1].y, 0, 0);
    r[3] = Vec4(m[2].x, m[2].y, 0, 1);
    return r;
}

bool canvasActive(const Canvas* c) { return c && c->enabled(); }

// How a held button looks: a little smaller, a little darker.
constexpr float kPressedScale = 0.94f;
constexpr float kPressedTint = 0.82f;

}  // namespace

GlUiRenderer::TextStyle GlUiRenderer::plain(float fontSize, Vec4 color) {
    TextStyle style;
    style.fontSize = fontSize;
    style.color = color;
    return style;
}

GlUiRenderer::GlUiRenderer(TextureCache& textures, SpriteLookup sprites, const std::string& assetDir,
                           GlslDialect dialect)
    : textures_(textures), sprites_(std::move(sprites)), texts_(assetDir) {
    shader_ = std::make_unique<GlShader>("ui", kUiVertex, kUiFragment, dialect);
    u_ = {shader_->uniform("uTransform"), shader_->uniform("uUvRect"), shader_->uniform("uColor"),
          shader_->uniform("uTexture"), shader_->uniform("uRadial")};
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

GlUiRenderer::~GlUiRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlUiRenderer::draw(std::vector<Canvas*>& canvases, int width, int height) {
    width_ = width;
    height_ = height;
    projection_ = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_->use();
    setUniform(u_.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);

    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    Screen screen{width, height};
    for (Canvas* c : canvases) {
        fontScale_ = c->fontScale(width);
        drawTree(*c->node(), RectFrame::screen(screen), std::nullopt);
    }
    glDisable(GL_SCISSOR_TEST);
    texts_.endFrame();
}

void GlUiRenderer::drawTree(const Node& node, const RectFrame& laidOut, std::optional<Rect> clip) {
    RectFrame frame = laidOut;
    const Vec3 outerTint = tint_;
    if (const auto* b = node.get<Button>(); b && b->enabled() && b->pressed()) {
        // Held down: the button and what is on it shrink about its centre and darken.
        const Vec2 c = frame.rect.center();
        glm::mat3 squeeze(kPressedScale);
        squeeze[2] = glm::vec3(c * (1.0f - kPressedScale), 1.0f);
        frame.toScreen = frame.toScreen * squeeze;
        tint_ *= kPressedTint;
    }
    drawElements(node, frame, clip);
    if (const auto* m = node.get<Mask>(); m && m->enabled()) {
        const Rect r = frame.bounds();
        clip = clip ? clip->intersect(r) : r;
    }
    for (const auto& child : node.children()) {
        if (!child->activeSelf()) continue;
        // A canvas further down is a tree of its own, drawn in its own turn.
        if (canvasActive(child->get<Canvas>())) continue;
        drawTree(*child, frame.child(*child), clip);
    }
    tint_ = outerTint;
}

void GlUiRenderer::scissor(const std::optional<Rect>& clip) {
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    const int x0 = static_cast<int>(std::floor(clip->min.x)), y0 = static_cast<int>(std::floor(clip->min.y));
    const int x1 = static_cast<int>(std::ceil(clip->max().x)),
              y1 = static_cast<int>(std::ceil(clip->max().y));
    glScissor(originX_ + x0, originY_ + y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void GlUiRenderer::drawElements(const Node& node, const RectFrame& frame, const std::optional<Rect>& clip) {
    const Image* image = node.get<Image>();
    const Text* label = node.get<Text>();
    if (!(image && image->enabled()) && !(label && label->enabled())) return;
    scissor(clip);
    if (image && image->enabled() && image->color().w > 0) {
        const GlTexture* t = image->sprite().empty() ? nullptr : sprites_(image->sprite());
        const GlTexture& texture = t ? *t : textures_.white();
        const float amount = image->fillAmount();
        const Vec4 color = tinted(image->color());
        switch (image->fillMethod()) {
            case FillMethod::None:
                quad(frame.toScreen, frame.rect, texture, color);
                break;
            case FillMethod::Horizontal:
                if (amount > 0)
                    quad(frame.toScreen, image->filledPart(frame.rect), texture, color, {0, 0, amount, 1});
                break;
            case FillMethod::Vertical:
                if (amount > 0)
                    quad(frame.toScreen, image->filledPart(frame.rect), texture, color, {0, 0, 1, amount});
                break;
            case FillMethod::Radial:
                if (amount > 0) quad(frame.toScreen, frame.rect, texture, color, {0, 0, 1, 1}, amount);
                break;
        }
    }
    if (label && label->enabled() && label->color().w > 0) {
        const float k = label->scaleWithScreen() ? fontScale_ : 1.0f;
        TextStyle style;
        style.fontSize = static_cast<float>(label->fontSize()) * k;
        style.color = tinted(label->color());
        style.alignment = static_cast<int>(label->alignment());
        style.outlineWidth = static_cast<float>(std::max(label->outlineWidth(), 0)) * k;
        style.outlineColor = tinted(label->outlineColor());
        style.shadowOffset = label->shadowOffset() * k;
        style.shadowColor = label->shadowColor();
        text(label->text(), style, frame.toScreen, frame.rect);
    }
}

void GlUiRenderer::quad(const glm::mat3& toScreen, const Rect& rect, const GlTexture& texture, Vec4 color,
                        Vec4 uvRect, float radial) {
    if (rect.size.x == 0 || rect.size.y == 0) return;
    const Mat4 placed = glm::scale(glm::translate(Mat4(1.0f), Vec3(rect.min, 0)), Vec3(rect.size, 1));
    setUniform(u_.transform, projection_ * affine(toScreen) * placed);
    setUniform(u_.uvRect, uvRect);
    setUniform(u_.color, color);
    setUniform(u_.radial, radial);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlUiRenderer::text(const std::string& s, const TextStyle& style, const glm::mat3& toScreen,
                        const Rect& box) {
    // Rendered at the size it shows on screen, so scaled windows keep sharp letters.
    const float scale = std::max(glm::length(Vec2(toScreen[0])), 1e-3f);
    const int pixels = std::clamp(static_cast<int>(std::lround(style.fontSize * scale)), 4, 300);
    const GlTexture* t = texts_.get(s, pixels);
    if (!t) return;
    const Vec2 size = Vec2(static_cast<float>(t->width), static_cast<float>(t->height)) / scale;
    const auto a = static_cast<TextAlignment>(style.alignment);
    const int column = static_cast<int>(a) % 3;  // left, centre, right
    const int row = static_cast<int>(a) / 3;     // upper, middle, lower
    Vec2 at;
    at.x = column == 0 ? box.min.x : column == 1 ? box.center().x - size.x * 0.5f : box.max().x - size.x;
    at.y = row == 0 ? box.max().y - size.y : row == 1 ? box.center().y - size.y * 0.5f : box.min.y;
    const Rect letters{at, size};

    // A thin outline still shows: at least one pixel once asked for.
    const int outline = textEffects_ && style.outlineWidth > 0 && style.outlineColor.w > 0
                            ? std::clamp(static_cast<int>(std::lround(style.outlineWidth * scale)), 1, 32)
                            : 0;
    const GlTexture* ring = outline > 0 ? texts_.get(s, pixels, outline) : nullptr;
    // The outlined shape is larger on every side and has the letters at its centre.
    Rect ringRect;
    if (ring) {
        const Vec2 ringSize = Vec2(static_cast<float>(ring->width), static_cast<float>(ring->height)) / scale;
        ringRect = {letters.center() - ringSize * 0.5f, ringSize};
    }
    if (textEffects_ && style.shadowOffset != Vec2(0) && style.shadowColor.w > 0) {
        const Rect& shape = ring ? ringRect : letters;
        quad(toScreen, {shape.min + style.shadowOffset, shape.size}, ring ? *ring : *t, style.shadowColor);
    }
    if (ring) quad(toScreen, ringRect, *ring, style.outlineColor);
    quad(toScreen, letters, *t, style.color);
}

void GlUiRenderer::drawAds(const AdScreenState& ads, int width, int height) {
    if (!ads.cover && !ads.banner) return;
    width_ = width;
    height_ = height;
    projection_ = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    shader_->use();
    setUniform(u_.texture, 0);
    glBindVertexArray(vao_);
    const glm::mat3 identity(1.0f);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float unit = w / 720.0f;  // the game's own screen adaptation
    if (ads.banner) {
        const float bh = static_cast<float>(SimulatedAdNetwork::bannerHeightPixels(width, height));
        const Rect strip{{0, ads.banner->position == AdPosition::Top ? h - bh : 0}, {w, bh}};
        quad(identity, strip, textures_.white(), {0.96f, 0.96f, 0.93f, 1});
        text("Advertisement", plain(bh * 0.4f, {0.25f, 0.25f, 0.3f, 1}), identity, strip);
    }
    if (ads.cover) {
        const AdCover& c = *ads.cover;
        // Opaque: nothing of the game shows through, so no text of a window below can cross
        // the advertisement's own.
        quad(identity, {{0, 0}, {w, h}}, textures_.white(), {0.07f, 0.08f, 0.12f, 1});
        // One row each, top to bottom, on a card clear of the close button's corner.
        quad(identity, {{w * 0.08f, h * 0.34f}, {w * 0.84f, h * 0.36f}}, textures_.white(),
             {0.15f, 0.17f, 0.25f, 1});
        const auto row = [&](float top, float height) {
            return Rect{{w * 0.1f, h * (top - height)}, {w * 0.8f, h * height}};
        };
        text(c.kind == AdKind::Rewarded ? "Rewarded advertisement" : "Advertisement",
             plain(40 * unit, {1, 1, 1, 1}), identity, row(0.66f, 0.06f));
        text("The game goes on when it closes", plain(26 * unit, {0.7f, 0.75f, 0.85f, 1}), identity,
             row(0.58f, 0.05f));
        const int secondsLeft = static_cast<int>(std::ceil(std::max(0.0, c.secondsLeft)));
        const std::string status =
            c.kind == AdKind::Rewarded && !c.rewardEarned
                ? "Reward in " + std::to_string(secondsLeft) + " s"
                : (c.rewardEarned ? "Reward earned" : std::to_string(secondsLeft) + " s");
        text(status, plain(34 * unit, {1, 0.85f, 0.3f, 1}), identity, row(0.47f, 0.07f));
        const ScreenRect b = SimulatedAdNetwork::closeButtonRect();
        const Rect button{{b.x * w, b.y * h}, {b.width * w, b.height * h}};
        quad(identity, button, textures_.white(),
             c.closeEnabled ? Vec4(0.9f, 0.9f, 0.9f, 1) : Vec4(0.35f, 0.35f, 0.4f, 1));
        text(c.closeEnabled ? "X" : std::to_string(secondsLeft),
             plain(36 * unit, c.closeEnabled ? Vec4(0.1f, 0.1f, 0.1f, 1) : Vec4(0.85f, 0.85f, 0.85f, 1)),
             identity, button);
    }
}

}  // namespace ls

#include "platform/render/GlUiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/adsdk/AdScreen.h"
#include "platform/assets/Sprite.h"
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
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aFill;
layout(location = 4) in vec4 aOutline;
layout(location = 5) in vec4 aShadow;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out float vRadial;
out vec4 vOutline;
out vec4 vShadow;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vShadow = aShadow;
    vLocal = aFill.xy;
    vRadial = aFill.z;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// Quads of one colour (the white point) skip the texture: on the software rasteriser the sample
// is most of a pixel's cost, and a full-screen shade is a whole screen of them.
constexpr const char* kUiSolidFragment = R"(
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// A program of its own: the software rasteriser works out the angle on every pixel of a program
// that has it, whether the fill is radial or not.
constexpr const char* kUiRadialFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
// The fill's share of the turn, clockwise from the top.
flat in float vRadial;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec2 d = vLocal - vec2(0.5);
    float a = atan(d.x, d.y);
    if (a < 0.0) a += 6.2831853;
    if (a > vRadial * 6.2831853) discard;
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// A layered text (TextCache::layered): the shadow, the outline and the letters, each of its own
// colour over the ones below, in one pass over the picture instead of three. Blended as the
// others are, so the colour leaves here divided by the coverage.
constexpr const char* kUiTextFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vShadow;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec3 k = texture(uTexture, vUv).rgb;
    float s = vShadow.a * k.b;
    float o = vOutline.a * k.g;
    float l = vColor.a * k.r;
    vec3 rgb = vShadow.rgb * s;
    float a = s;
    rgb = mix(rgb, vOutline.rgb, o);
    a = mix(a, 1.0, o);
    rgb = mix(rgb, vColor.rgb, l);
    a = mix(a, 1.0, l);
    fragColor = vec4(a > 0.0 ? rgb / a : vec3(0.0), a);
}
)";

// Whether a quad shows its picture smaller than its texels enough for its mipmaps to matter: by
// more than a half step of mipmap level (the least stretch of the map from texels to pixels below
// one over the square root of two), where a nearest-level filter would leave the full-size level.
// Otherwise the full-size level alone gives what mipmapped filtering gives, at half the software
// rasteriser's cost.
bool minified(const glm::mat3& toScreen, const Rect& rect, Vec2 texels) {
    if (texels.x <= 0 || texels.y <= 0) return false;
    const Vec2 a = Vec2(toScreen[0]) * (rect.size.x / texels.x);
    const Vec2 b = Vec2(toScreen[1]) * (rect.size.y / texels.y);
    // The smaller singular value of [a b], squared.
    const float sum = glm::dot(a, a) + glm::dot(b, b);
    const float det = a.x * b.y - a.y * b.x;
    const float least = 0.5f * (sum - std::sqrt(std::max(sum * sum - 4 * det * det, 0.0f)));
    return least < 0.5f;
}

// The least block of one colour worth a draw of its own, in pixels.
constexpr float kPlainPixels = 4096;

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
    : textures_(textures), sprites_(std::move(sprites)), texts_(assetDir, atlas_) {
    programs_[0].shader = std::make_unique<GlShader>("ui", kUiVertex, kUiFragment, dialect);
    programs_[1].shader = std::make_unique<GlShader>("ui radial", kUiVertex, kUiRadialFragment, dialect);
    programs_[2].shader = std::make_unique<GlShader>("ui solid", kUiVertex, kUiSolidFragment, dialect);
    programs_[3].shader = std::make_unique<GlShader>("ui text", kUiVertex, kUiTextFragment, dialect);
    for (Program& p : programs_) {
        p.projection = p.shader->uniform("uProjection");
        p.texture = p.shader->uniform("uTexture");
    }
    // The atlas is drawn through one of two samplers: without and with its mipmaps.
    glGenSamplers(2, samplers_);
    for (unsigned sampler : samplers_) {
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glSamplerParameteri(samplers_[0], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(samplers_[1], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    floatAttribute(0, 2, stride, offsetof(Vertex, position));
    floatAttribute(1, 2, stride, offsetof(Vertex, uv));
    floatAttribute(2, 4, stride, offsetof(Vertex, color));
    floatAttribute(3, 4, stride, offsetof(Vertex, fill));
    floatAttribute(4, 4, stride, offsetof(Vertex, outline));
    floatAttribute(5, 4, stride, offsetof(Vertex, shadow));
    glBindVertexArray(0);
}

GlUiRenderer::~GlUiRenderer() {
    glDeleteSamplers(2, samplers_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

const AtlasImage& GlUiRenderer::placed(const Sprite& sprite) {
    auto it = placed_.find(&sprite);
    if (it != placed_.end()) return it->second;
    // Unreadable, it is drawn white (and said so once).
    AtlasImage image = atlas_.white();
    try {
        const std::vector<uint8_t>& pixels = sprite.pixels();
        if (!pixels.empty() &&
            pixels.size() == static_cast<size_t>(sprite.width) * static_cast<size_t>(sprite.height) * 4) {
            if (auto inAtlas = atlas_.addSprite(pixels.data(), sprite.width, sprite.height)) {
                image = *inAtlas;
            } else if (const GlTexture* own = textures_.sprite(sprite)) {
                // The atlas is full.
                image = AtlasImage{};
                image.texture = own->id;
                image.texels = Vec2(static_cast<float>(sprite.width), static_cast<float>(sprite.height));
                image.shape = analyseSprite(pixels.data(), sprite.width, sprite.height);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "longshot: %s\n", e.what());
    }
    return placed_[&sprite] = image;
}

void GlUiRenderer::flush() {
    atlas_.prepare();
    if (commands_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > vertexCapacity_) {
        vertexCapacity_ = std::max(bytes, vertexCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    const size_t quads = vertices_.size() / 4;
    if (quads > indexedQuads_) {
        indexedQuads_ = std::max(quads, indexedQuads_ * 2);
        std::vector<uint32_t> indices(indexedQuads_ * 6);
        for (size_t q = 0; q < indexedQuads_; ++q) {
            const auto v = static_cast<uint32_t>(q * 4);
            const uint32_t corners[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
            std::copy_n(corners, 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    for (Program& p : programs_) {
        p.shader->use();
        setUniform(p.projection, projection_);
        setUniform(p.texture, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    unsigned bound = 0;
    int program = -1, sampler = -1;
    std::optional<ScissorBox> scissorSet;
    for (const DrawCommand& c : commands_) {
        if (c.program != program) {
            programs_[c.program].shader->use();
            program = c.program;
        }
        if (c.sampler != sampler) {
            glBindSampler(0, samplers_[c.sampler]);
            sampler = c.sampler;
        }
        if (!scissorSet || !(c.scissor == *scissorSet)) {
            if (c.scissor.on) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(c.scissor.x, c.scissor.y, c.scissor.width, c.scissor.height);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            scissorSet = c.scissor;
        }
        if (c.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, c.texture);
            bound = c.texture;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(c.firstQuad * 6 * sizeof(uint32_t)));
        ++stats_.draws;
    }
    // The world's textures filter as their own settings say.
    glBindSampler(0, 0);
    vertices_.clear();
    commands_.clear();
}

void GlUiRenderer::draw(std::vector<Canvas*>& canvases, int width, int height) {
    width_ = width;
    height_ = height;
    stats_ = {};
    drawnTexts_.clear();
    const size_t uploadsBefore = texts_.uploads();
    projection_ = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    clip_ = {};

    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    Screen screen{width, height};
    for (Canvas* c : canvases) {
        fontScale_ = c->fontScale(width);
        drawTree(*c->node(), RectFrame::screen(screen), std::nullopt);
    }
    flush();
    glDisable(GL_SCISSOR_TEST);
    stats_.textUploads = static_cast<int>(texts_.uploads() - uploadsBefore);
    texts_.endFrame();
}

void GlUiRenderer::opaqueCover(std::vector<Canvas*>& canvases, int width, int height,
                               std::vector<Rect>& out) {
    out.clear();
    width_ = width;
    height_ = height;
    clip_ = {};
    cover_ = &out;
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    Screen screen{width, height};
    for (Canvas* c : canvases) {
        fontScale_ = c->fontScale(width);
        drawTree(*c->node(), RectFrame::screen(screen), std::nullopt);
    }
    cover_ = nullptr;
    clip_ = {};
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
        clip_ = {};
        return;
    }
    const int x0 = static_cast<int>(std::floor(clip->min.x)), y0 = static_cast<int>(std::floor(clip->min.y));
    const int x1 = static_cast<int>(std::ceil(clip->max().x)),
              y1 = static_cast<int>(std::ceil(clip->max().y));
    clip_ = {true, originX_ + x0, originY_ + y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void GlUiRenderer::drawElements(const Node& node, const RectFrame& frame, const std::optional<Rect>& clip) {
    const Image* image = node.get<Image>();
    const Text* label = node.get<Text>();
    if (!(image && image->enabled()) && !(label && label->enabled())) return;
    scissor(clip);
    if (image && image->enabled() && image->color().w > 0) {
        const Sprite* sprite = image->sprite().empty() ? nullptr : sprites_(image->sprite());
        const AtlasImage& texture = sprite ? placed(*sprite) : atlas_.white();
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
    // Letters never cover a block.
    if (label && label->enabled() && label->color().w > 0 && !cover_) {
        const float k = label->scaleWithScreen() ? fontScale_ : 1.0f;
        TextStyle style;
        style.fontSize = static_cast<float>(label->fontSize()) * k;
        style.color = tinted(label->color());
        style.alignment = static_cast<int>(label->alignment());
        style.outlineWidth = static_cast<float>(std::max(label->outlineWidth(), 0)) * k;
        style.outlineColor = tinted(label->outlineColor());
        style.shadowOffset = label->shadowOffset() * k;
        style.shadowColor = label->shadowColor();
        style.face = label->typeface() == Typeface::Body ? 1 : 0;
        textNode_ = &node;
        text(label->text(), style, frame.toScreen, frame.rect);
        textNode_ = nullptr;
    }
}

void GlUiRenderer::quad(const glm::mat3& toScreen, const Rect& rect, const AtlasImage& image, Vec4 color,
                        Vec4 uvRect, float radial) {
    const int program = radial >= 0 ? 1 : image.solid ? 2 : 0;
    if (program != 0 || !image.shape || rect.size.x <= 0 || rect.size.y <= 0 || uvRect.z <= 0 ||
        uvRect.w <= 0) {
        push(toScreen, rect.min, rect.min + rect.size, image, program, color, uvRect, radial, Vec4(0),
             Vec4(0));
        return;
    }
    // The rasteriser's cost is in the pixels it fills and, most of all, in the texels it samples:
    // the quad is cut to the sprite's texels that show, and where those are all of one colour it
    // is drawn without sampling. The same pixels, drawn with the same colours.
    const SpriteShape& shape = *image.shape;
    const Vec2 texels = image.texels;
    // The part of the picture drawn, in texels from its lower-left corner.
    const Vec2 from = Vec2(uvRect.x, uvRect.y) * texels;
    const Vec2 to = from + Vec2(uvRect.z, uvRect.w) * texels;
    const bool mipmapped = !image.sharp && minified(toScreen, rect, texels * Vec2(uvRect.z, uvRect.w));
    // How far filtering reaches from a texel: its neighbour, or a neighbour on the smallest
    // mipmap drawn.
    const float reach = mipmapped ? static_cast<float>(3 << UiAtlas::kMipLevels) : 1.0f;
    const TexelBox& shown = shape.shown;
    if (shown.empty()) return;
    const Vec2 lo = glm::max(from, Vec2(static_cast<float>(shown.x0), static_cast<float>(shown.y0)) - reach);
    const Vec2 hi = glm::min(to, Vec2(static_cast<float>(shown.x1), static_cast<float>(shown.y1)) + reach);
    if (lo.x >= hi.x || lo.y >= hi.y) return;
    // Half a texel in from the edges of the box of one colour, filtering samples only that colour.
    // Where the box reaches the picture's edge, the atlas's frame around the picture mirrors the
    // same texels: filtering finds the colour right to the edge (a plain panel is plain to its
    // edges, and covers the world there).
    const TexelBox& uniform = shape.uniform;
    Vec2 plainLo(0), plainHi(0);
    bool split = false;
    if (!mipmapped && !uniform.empty() && shape.uniformColor.w > 0) {
        const auto inset = [](int edge, int pictureEdge, float in) {
            return static_cast<float>(edge) + (edge == pictureEdge ? 0.0f : in);
        };
        plainLo = glm::max(lo, Vec2(inset(uniform.x0, 0, 0.5f), inset(uniform.y0, 0, 0.5f)));
        plainHi = glm::min(hi, Vec2(inset(uniform.x1, static_cast<int>(texels.x), -0.5f),
                                    inset(uniform.y1, static_cast<int>(texels.y), -0.5f)));
        const Vec2 size = (plainHi - plainLo) / (to - from) * rect.size;
        const float pixels = std::abs(glm::determinant(glm::mat2(toScreen))) * size.x * size.y;
        // A second draw is worth it for a large block only.
        split = plainLo.x < plainHi.x && plainLo.y < plainHi.y && pixels >= kPlainPixels;
    }
    const auto frameAt = [&](float tx, float ty) {
        return rect.min + (Vec2(tx, ty) - from) / (to - from) * rect.size;
    };
    if (cover_ && color.w >= 1.0f && !shape.opaque.empty()) {
        // Where the picture's texels are all opaque (a header's body between its rounded
        // corners, a gradient panel), filtering gives opaque pixels from as far inside as it
        // reaches: the quad hides the world there whatever its colours.
        const TexelBox& o = shape.opaque;
        const float in = mipmapped ? reach : 0.5f;
        const auto inset = [](int edge, int pictureEdge, float by) {
            return static_cast<float>(edge) + (edge == pictureEdge ? 0.0f : by);
        };
        const Vec2 oLo = glm::max(lo, Vec2(inset(o.x0, 0, in), inset(o.y0, 0, in)));
        const Vec2 oHi = glm::min(hi, Vec2(inset(o.x1, static_cast<int>(texels.x), -in),
                                           inset(o.y1, static_cast<int>(texels.y), -in)));
        if (oLo.x < oHi.x && oLo.y < oHi.y)
            coverBlock(toScreen, frameAt(oLo.x, oLo.y), frameAt(oHi.x, oHi.y));
    }
    const auto piece = [&](float x0, float y0, float x1, float y1, bool plain) {
        if (x0 >= x1 || y0 >= y1) return;
        if (plain) {
            push(toScreen, frameAt(x0, y0), frameAt(x1, y1), image, 2, color * shape.uniformColor,
                 {0, 0, 1, 1}, -1, Vec4(0), Vec4(0));
        } else {
            push(toScreen, frameAt(x0, y0), frameAt(x1, y1), image, 0, color,
                 {x0 / texels.x, y0 / texels.y, (x1 - x0) / texels.x, (y1 - y0) / texels.y}, -1, Vec4(0),
                 Vec4(0));
        }
    };
    if (!split) {
        piece(lo.x, lo.y, hi.x, hi.y, false);
        return;
    }
    // Three by three, the block in the middle: neighbours share their corners exactly, so every
    // pixel is drawn once.
    const float xs[4] = {lo.x, plainLo.x, plainHi.x, hi.x};
    const float ys[4] = {lo.y, plainLo.y, plainHi.y, hi.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (i != 1 || j != 1) piece(xs[i], ys[j], xs[i + 1], ys[j + 1], false);
    piece(plainLo.x, plainLo.y, plainHi.x, plainHi.y, true);
}

void GlUiRenderer::coverBlock(const glm::mat3& toScreen, Vec2 lo, Vec2 hi) {
    // Upright on the screen only, so that the block is a box of pixels.
    if (toScreen[0][1] != 0 || toScreen[1][0] != 0) return;
    const Vec2 a = Vec2(toScreen * glm::vec3(lo, 1.0f)), b = Vec2(toScreen * glm::vec3(hi, 1.0f));
    Vec2 min = glm::min(a, b), max = glm::max(a, b);
    if (clip_.on) {
        const Vec2 c0(static_cast<float>(clip_.x - originX_), static_cast<float>(clip_.y - originY_));
        min = glm::max(min, c0);
        max = glm::min(max, c0 + Vec2(static_cast<float>(clip_.width), static_cast<float>(clip_.height)));
    }
    if (min.x < max.x && min.y < max.y) cover_->push_back({min, max - min});
}

void GlUiRenderer::push(const glm::mat3& toScreen, Vec2 lo, Vec2 hi, const AtlasImage& image, int program,
                        Vec4 color, Vec4 uvRect, float radial, Vec4 outline, Vec4 shadow) {
    if (lo.x == hi.x || lo.y == hi.y) return;
    if (cover_) {
        // A block of one opaque colour: the one-colour program draws it with blending that
        // leaves nothing of what lies below.
        if (program == 2 && radial < 0 && color.w >= 1.0f) coverBlock(toScreen, lo, hi);
        return;
    }
    const size_t quad = vertices_.size() / 4;
    // One colour samples nothing.
    const int sampler = program != 2 && !image.sharp &&
                                minified(toScreen, {lo, hi - lo}, image.texels * Vec2(uvRect.z, uvRect.w))
                            ? 1
                            : 0;
    if (commands_.empty() || commands_.back().texture != image.texture ||
        commands_.back().program != program || commands_.back().sampler != sampler ||
        !(commands_.back().scissor == clip_))
        commands_.push_back({image.texture, program, sampler, clip_, quad, 0});
    ++commands_.back().quads;
    for (int corner = 0; corner < 4; ++corner) {
        const Vec2 c(static_cast<float>(corner & 1), static_cast<float>(corner >> 1));
        const Vec2 at(corner & 1 ? hi.x : lo.x, corner >> 1 ? hi.y : lo.y);
        const glm::vec3 onScreen = toScreen * glm::vec3(at, 1.0f);
        const Vec2 uv =
            image.uvMin + (Vec2(uvRect.x, uvRect.y) + c * Vec2(uvRect.z, uvRect.w)) * image.uvSize;
        vertices_.push_back({Vec2(onScreen), uv, color, Vec4(c, radial, 0), outline, shadow});
    }
    ++stats_.quads;
    stats_.pixels += std::abs(glm::determinant(glm::mat2(toScreen)) * (hi.x - lo.x) * (hi.y - lo.y));
}

void GlUiRenderer::text(const std::string& s, const TextStyle& style, const glm::mat3& toScreen,
                        const Rect& box) {
    // Rendered at the size it shows on screen, so scaled windows keep sharp letters.
    const float scale = std::max(glm::length(Vec2(toScreen[0])), 1e-3f);
    const int pixels = std::clamp(static_cast<int>(std::lround(style.fontSize * scale)), 4, 300);
    // Where the letters' picture of `t` lies in the box.
    const auto place = [&](const TextImage& t) {
        const Vec2 size = Vec2(static_cast<float>(t.textWidth), static_cast<float>(t.textHeight)) / scale;
        const auto a = static_cast<TextAlignment>(style.alignment);
        const int column = static_cast<int>(a) % 3;  // left, centre, right
        const int row = static_cast<int>(a) / 3;     // upper, middle, lower
        Vec2 at;
        at.x = column == 0 ? box.min.x : column == 1 ? box.center().x - size.x * 0.5f : box.max().x - size.x;
        at.y = row == 0 ? box.max().y - size.y : row == 1 ? box.center().y - size.y * 0.5f : box.min.y;
        return Rect{at, size};
    };
    // A thin outline still shows: at least one pixel once asked for.
    const int outline = textEffects_ && style.outlineWidth > 0 && style.outlineColor.w > 0
                            ? std::clamp(static_cast<int>(std::lround(style.outlineWidth * scale)), 1, 32)
                            : 0;
    const bool shadow = textEffects_ && style.shadowOffset != Vec2(0) && style.shadowColor.w > 0;
    if (recordTexts_) {
        if (const TextImage* t = texts_.get(s, pixels, 0, style.face)) {
            const Rect letters = place(*t);
            const glm::vec3 a = toScreen * glm::vec3(letters.min, 1.0f);
            const glm::vec3 b = toScreen * glm::vec3(letters.min + letters.size, 1.0f);
            Renderer::DrawnText d;
            d.text = s;
            for (const Node* n = textNode_; n; n = n->parent())
                d.path = d.path.empty() ? n->name() : n->name() + "/" + d.path;
            d.x = std::min(a.x, b.x) + static_cast<float>(originX_);
            d.y = std::min(a.y, b.y) + static_cast<float>(originY_);
            d.width = std::abs(b.x - a.x);
            d.height = std::abs(b.y - a.y);
            d.pixelSize = pixels;
            for (int k = 0; k < 4; ++k) {
                d.color[k] = style.color[k];
                d.outlineColor[k] = style.outlineColor[k];
            }
            d.outline = outline;
            drawnTexts_.push_back(std::move(d));
        }
    }
    if (outline > 0 || shadow) {
        // In one picture, the shadow's offset within it rounded to a quarter of a texel.
        const Vec2 steps =
            glm::round(style.shadowOffset * scale * static_cast<float>(TextCache::kShadowSteps));
        if (const TextImage* t = texts_.layered(s, pixels, outline, shadow, static_cast<int>(steps.x),
                                                static_cast<int>(steps.y), style.face)) {
            const Rect letters = place(*t);
            const Rect picture{
                letters.min + Vec2(static_cast<float>(t->offsetX), static_cast<float>(t->offsetY)) / scale,
                Vec2(static_cast<float>(t->width), static_cast<float>(t->height)) / scale};
            push(toScreen, picture.min, picture.min + picture.size, t->image, 3, style.color, {0, 0, 1, 1},
                 -1, outline > 0 ? style.outlineColor : Vec4(0), shadow ? style.shadowColor : Vec4(0));
            return;
        }
    }
    const TextImage* t = texts_.get(s, pixels, 0, style.face);
    if (!t) return;
    const Rect letters = place(*t);

    const TextImage* ring = outline > 0 ? texts_.get(s, pixels, outline, style.face) : nullptr;
    // The outlined shape is larger on every side and has the letters at its centre.
    Rect ringRect;
    if (ring) {
        const Vec2 ringSize = Vec2(static_cast<float>(ring->width), static_cast<float>(ring->height)) / scale;
        ringRect = {letters.center() - ringSize * 0.5f, ringSize};
    }
    if (shadow) {
        const Rect& shape = ring ? ringRect : letters;
        quad(toScreen, {shape.min + style.shadowOffset, shape.size}, ring ? ring->image : t->image,
             style.shadowColor);
    }
    if (ring) quad(toScreen, ringRect, ring->image, style.outlineColor);
    quad(toScreen, letters, t->image, style.color);
}

namespace {

// The simulated network's house advertisements: products of our own invention, each with its art
// and app icon (scripts/make-sprites), a line of copy and a call to action.
struct HouseAd {
    const char* art;
    const char* icon;
    const char* name;
    const char* tagline;
    const char* action;
    Vec4 colour;  // the call to action's button
};
constexpr HouseAd kHouseAds[] = {
    {"UI/Ads/Art0",
     "UI/Ads/Icon0",
     "Puzzle Pond",
     "Match gems with Pip!",
     "PLAY FREE",
     {0.05f, 0.43f, 0.54f, 1}},
    {"UI/Ads/Art1",
     "UI/Ads/Icon1",
     "Sunberry Juice",
     "Squeezed this morning.",
     "ORDER NOW",
     {0.62f, 0.2f, 0.04f, 1}},
    {"UI/Ads/Art2",
     "UI/Ads/Icon2",
     "Rocket Racers",
     "Race to the moon!",
     "INSTALL",
     {0.35f, 0.18f, 0.72f, 1}},
};
constexpr int kHouseAdCount = static_cast<int>(sizeof(kHouseAds) / sizeof(kHouseAds[0]));

}  // namespace

void GlUiRenderer::drawAds(const AdScreenState& ads, int width, int height) {
    // A new full-screen advertisement brings the next creative; the banner shows another one.
    if (ads.cover && !coverShown_) creative_ = (creative_ + 1) % kHouseAdCount;
    coverShown_ = ads.cover.has_value();
    if (!ads.cover && !ads.banner) return;
    width_ = width;
    height_ = height;
    projection_ = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    clip_ = {};
    const glm::mat3 identity(1.0f);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float unit = w / 720.0f;  // the game's own screen adaptation
    const auto sprite = [&](const char* path, const Rect& where, Vec4 tint = Vec4(1)) {
        if (const Sprite* s = sprites_(path)) quad(identity, where, placed(*s), tint);
    };
    const auto styled = [](float size, Vec4 colour, int face, float outline = 0) {
        TextStyle style = plain(size, colour);
        style.face = face;
        style.outlineWidth = outline;
        style.outlineColor = {0.05f, 0.05f, 0.1f, 0.9f};
        return style;
    };
    const Vec4 ink{0.1f, 0.11f, 0.16f, 1}, white{1, 1, 1, 1};
    if (ads.banner) {
        // A phone's standard banner, 320 x 50 of its points, on a strip of its own across the
        // screen's edge: icon, name and line of copy, a call to action, the "Ad" mark.
        const HouseAd& ad = kHouseAds[(creative_ + 1) % kHouseAdCount];
        const float bh = static_cast<float>(AdScreen::bannerHeightPixels(width, height));
        const float y = ads.banner->position == AdPosition::Top ? h - bh : 0;
        quad(identity, {{0, y}, {w, bh}}, atlas_.white(), {0.86f, 0.88f, 0.92f, 1});
        const float bw = std::min(w, bh * 6.4f), x = (w - bw) * 0.5f;
        quad(identity, {{x, y}, {bw, bh}}, atlas_.white(), white);
        const float pad = bh * 0.1f;
        sprite(ad.icon, {{x + pad, y + pad}, {bh - 2 * pad, bh - 2 * pad}});
        const float textX = x + bh, button = bw * 0.3f;
        const float textW = bw - bh - button - pad * 2;
        TextStyle name = styled(bh * 0.34f, ink, 0);
        name.alignment = static_cast<int>(TextAlignment::MiddleLeft);
        text(ad.name, name, identity, {{textX, y + bh * 0.5f}, {textW, bh * 0.45f}});
        TextStyle copy = styled(bh * 0.27f, {0.2f, 0.22f, 0.28f, 1}, 1);
        copy.alignment = static_cast<int>(TextAlignment::MiddleLeft);
        text(ad.tagline, copy, identity, {{textX, y + bh * 0.1f}, {textW, bh * 0.4f}});
        const Rect cta{{x + bw - button - pad, y + bh * 0.12f}, {button, bh * 0.6f}};
        sprite("UI/Ads/Button", cta, ad.colour);
        text(ad.action, styled(bh * 0.27f, white, 0), identity, {cta.min + Vec2(0, bh * 0.03f), cta.size});
        const Rect badge{{x + bw - bh * 0.5f, y + bh * 0.72f}, {bh * 0.5f, bh * 0.28f}};
        sprite("UI/Ads/Badge", badge);
        text("Ad", styled(bh * 0.27f, ink, 0), identity, badge);
    }
    if (ads.cover) {
        const AdCover& c = *ads.cover;
        const HouseAd& ad = kHouseAds[creative_];
        // Opaque: nothing of the game shows through, so no text of a window below can cross
        // the advertisement's own.
        quad(identity, {{0, 0}, {w, h}}, atlas_.white(), {0.07f, 0.08f, 0.12f, 1});
        drawnTexts_.clear();  // all of them under it
        // The creative: its art across the screen, the app's icon, name and copy below it, and
        // the call to action at the foot.
        const float artW = w * 0.92f, artH = artW * 0.75f;
        sprite(ad.art, {{(w - artW) * 0.5f, h * 0.86f - artH}, {artW, artH}});
        const float icon = 150 * unit, below = h * 0.86f - artH - 40 * unit;
        sprite(ad.icon, {{w * 0.06f, below - icon}, {icon, icon}});
        const float textX = w * 0.06f + icon + 24 * unit, textW = w * 0.94f - textX;
        TextStyle name = styled(52 * unit, white, 0);
        name.alignment = static_cast<int>(TextAlignment::MiddleLeft);
        text(ad.name, name, identity, {{textX, below - icon * 0.5f}, {textW, icon * 0.5f}});
        TextStyle copy = styled(30 * unit, {0.8f, 0.83f, 0.9f, 1}, 1);
        copy.alignment = static_cast<int>(TextAlignment::MiddleLeft);
        text(ad.tagline, copy, identity, {{textX, below - icon}, {textW, icon * 0.5f}});
        TextStyle rating = styled(28 * unit, {1, 0.8f, 0.25f, 1}, 1);
        rating.alignment = static_cast<int>(TextAlignment::MiddleLeft);
        text("4.8 rating  |  Free to try", rating, identity,
             {{w * 0.06f, below - icon - 80 * unit}, {w * 0.88f, 60 * unit}});
        const Rect cta{{w * 0.1f, h * 0.07f}, {w * 0.8f, 130 * unit}};
        sprite("UI/Ads/Button", cta, ad.colour);
        text(ad.action, styled(50 * unit, white, 0, 3 * unit), identity,
             {cta.min + Vec2(0, 6 * unit), cta.size});
        // The top edge: the "Ad" mark, a rewarded one's countdown to its reward, and the close
        // button's corner, which counts down until the button comes.
        const float top = h - 70 * unit;
        sprite("UI/Ads/Badge", {{24 * unit, top}, {64 * unit, 36 * unit}});
        text("Ad", styled(28 * unit, ink, 0), identity, {{24 * unit, top}, {64 * unit, 36 * unit}});
        const int secondsLeft = static_cast<int>(std::ceil(std::max(0.0, c.secondsLeft)));
        if (c.kind == AdKind::Rewarded) {
            const std::string status =
                c.rewardEarned ? "Reward granted" : "Reward in " + std::to_string(secondsLeft) + " s";
            const Rect pill{{w * 0.3f, top - 6 * unit}, {w * 0.4f, 48 * unit}};
            quad(identity, pill, atlas_.white(), {0, 0, 0, 0.55f});
            text(status, styled(28 * unit, c.rewardEarned ? Vec4(0.55f, 1, 0.55f, 1) : white, 1), identity,
                 pill);
        }
        const ScreenRect b = AdScreen::closeButtonRect();
        const float side = std::min(b.width * w, b.height * h) * 0.8f;
        const Rect button{
            {(b.x + b.width * 0.5f) * w - side * 0.5f, (b.y + b.height * 0.5f) * h - side * 0.5f},
            {side, side}};
        if (c.closeEnabled) {
            sprite("UI/Ads/Close", button);
        } else {
            sprite("UI/Ads/Timer", button);
            text(std::to_string(secondsLeft), styled(side * 0.45f, white, 0), identity, button);
        }
    }
    flush();
}

}  // namespace ls

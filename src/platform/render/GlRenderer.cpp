#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/assets/Resources.h"
#include "platform/core/Camera.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"

namespace ls {

namespace {

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(
precision highp float;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
// Untextured meshes skip the fetch (of a white texel, which would leave the colour as it is).
uniform int uTextured;
uniform int uLit;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec2 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 base = uTextured != 0 ? uColor * texture(uTexture, vUv) : uColor;
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        // Single-sided shapes seen from behind (a quad's back) are lit as their front.
        if (!gl_FrontFacing) n = -n;
        rgb *= uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0);
    }
    float d = distance(vWorldPosition, uEye);
    float fog = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(rgb, uFogColor, fog), base.a);
}
)";

// The sky: one triangle over the whole screen, coloured by the height of the view ray.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    // On the far plane: drawn after the opaque meshes, it fills only what they left uncovered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
// The camera's axes, the side ones scaled to the edges of the view.
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    float t = smoothstep(0.0, 0.6, dir.y);
    fragColor = vec4(mix(uHorizon, uZenith, t), 1.0);
}
)";

// Trails and particles: unlit vertex colours, round-shaped for particles, fogged like the world.
constexpr const char* kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec4 vColor;
out vec2 vUv;
void main() {
    vWorldPosition = aPosition;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kEffectFragment = R"(
precision highp float;
in vec3 vWorldPosition;
in vec4 vColor;
in vec2 vUv;
uniform vec3 uEye;
uniform vec2 uFog;
uniform vec3 uFogColor;
uniform int uRound;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uRound != 0) c.a *= 1.0 - smoothstep(0.7, 1.0, length(vUv * 2.0 - 1.0));
    float d = distance(vWorldPosition, uEye);
    float fog = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(c.rgb, uFogColor, fog), c.a);
}
)";

// Around the game's screen in a window of another shape: a dark neutral that frames the bright
// field without competing with it.
const Vec3 kBarColor{0.06f, 0.07f, 0.09f};

// A round shape seen smaller than this many pixels across is drawn with the next coarser level
// of detail: half the segments of the level before. The edge of a circle of N segments and R
// pixels lies at most R (1 - cos(pi / N)) inside the true one, here under half a pixel.
constexpr float kDetailPixels[kDetailLevels - 1] = {52.0f, 12.0f};

// The turn that takes +y to a unit vector.
Quat turnUpTo(const Vec3& n) {
    const Vec3 axis = glm::cross(Vec3(0, 1, 0), n);
    const float s = glm::length(axis);
    if (s < 1e-5f) return n.y >= 0 ? Quat(1, 0, 0, 0) : glm::angleAxis(glm::pi<float>(), Vec3(1, 0, 0));
    return glm::angleAxis(std::atan2(s, n.y), axis / s);
}

// An orthographic camera only draws strokes over the interface; the world is never seen through it.
bool activeCamera(Camera* c) {
    return c && !c->orthographic && c->enabled() && c->node()->activeInHierarchy();
}

Camera* firstActiveCamera(Node& n) {
    if (!n.activeSelf()) return nullptr;
    if (auto* c = n.get<Camera>(); activeCamera(c)) return c;
    for (auto& child : n.children())
        if (Camera* c = firstActiveCamera(*child)) return c;
    return nullptr;
}

// Several nodes may carry the name; the first active one with a camera wins.
Camera* namedCamera(Node& n) {
    if (!n.activeSelf()) return nullptr;
    if (n.name() == "Camera")
        if (auto* c = n.get<Camera>(); activeCamera(c)) return c;
    for (auto& child : n.children())
        if (Camera* c = namedCamera(*child)) return c;
    return nullptr;
}

}  // namespace

GlRenderer::GlRenderer(Resources& resources, GlslDialect dialect) : resources_(resources) {
    litShader_ = std::make_unique<GlShader>("lit", kLitVertex, kLitFragment, dialect);
    skyShader_ = std::make_unique<GlShader>("sky", kSkyVertex, kSkyFragment, dialect);
    const GlShader& l = *litShader_;
    lit_ = {l.uniform("uModel"),        l.uniform("uViewProjection"),
            l.uniform("uNormalMatrix"), l.uniform("uColor"),
            l.uniform("uTexture"),      l.uniform("uLit"),
            l.uniform("uSunDirection"), l.uniform("uSunColor"),
            l.uniform("uAmbient"),      l.uniform("uEye"),
            l.uniform("uFog"),          l.uniform("uFogColor"),
            l.uniform("uTextured")};
    const GlShader& s = *skyShader_;
    sky_ = {s.uniform("uForward"), s.uniform("uRight"), s.uniform("uUp"), s.uniform("uHorizon"),
            s.uniform("uZenith")};
    effectShader_ = std::make_unique<GlShader>("effects", kEffectVertex, kEffectFragment, dialect);
    const GlShader& e = *effectShader_;
    fx_ = {e.uniform("uViewProjection"), e.uniform("uEye"), e.uniform("uFog"), e.uniform("uFogColor"),
           e.uniform("uRound")};
    glGenVertexArrays(1, &effectVao_);
    glBindVertexArray(effectVao_);
    glGenBuffers(1, &effectVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, uv)));
    glBindVertexArray(0);
    glGenVertexArrays(1, &emptyVao_);
    uploadMeshes();
    {
        constexpr int kSize = 64;
        std::vector<uint8_t> disc(static_cast<size_t>(kSize * kSize * 4), 255);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
                const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                disc[static_cast<size_t>((y * kSize + x) * 4 + 3)] =
                    static_cast<uint8_t>(std::lround(255.0f * t * t * (3 - 2 * t)));
            }
        blobTexture_ = TextureCache::upload(disc.data(), kSize, kSize);
    }
    ui_ = std::make_unique<GlUiRenderer>(
        textures_, [this](const std::string& path) { return spriteTexture(path); }, resources_.assetDir(),
        dialect);
}

GlRenderer::~GlRenderer() {
    TextureCache::release(blobTexture_);
    for (auto& levels : meshes_)
        for (GpuMesh& m : levels) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
            glDeleteVertexArrays(1, &m.vao);
        }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &effectVbo_);
    glDeleteVertexArrays(1, &effectVao_);
}

void GlRenderer::uploadMeshes() {
    for (int i = 0; i < kPrimitiveShapeCount * kDetailLevels; ++i) {
        const auto shape = static_cast<PrimitiveShape>(i / kDetailLevels);
        const int level = i % kDetailLevels;
        const MeshData data = generatePrimitive(shape, level);
        float& radius = shapeRadius_[static_cast<size_t>(shape)];
        for (const MeshVertex& v : data.vertices) radius = std::max(radius, glm::length(v.position));
        GpuMesh& m = meshes_[static_cast<size_t>(shape)][static_cast<size_t>(level)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
        m.indexCount = static_cast<int>(data.indices.size());
    }
    glBindVertexArray(0);
}

Camera* GlRenderer::mainCamera(Scene& scene) {
    for (auto& root : scene.roots())
        if (Camera* c = namedCamera(*root)) return c;
    for (auto& root : scene.roots())
        if (Camera* c = firstActiveCamera(*root)) return c;
    return nullptr;
}

void GlRenderer::present(Scene& scene) {
    const Screen& screen = scene.host().screen();
    width_ = std::max(screen.width, 1);
    height_ = std::max(screen.height, 1);
    drawableWidth_ = std::max(screen.fullWidth(), 1);
    drawableHeight_ = std::max(screen.fullHeight(), 1);
    glDepthMask(GL_TRUE);
    Camera* camera = mainCamera(scene);
    const Vec4 clear = camera ? camera->clearColor : Camera().clearColor;
    const bool bars = width_ != drawableWidth_ || height_ != drawableHeight_;
    if (bars) {
        // The bars around the game's portrait screen; the game's own clear is kept inside it.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, drawableWidth_, drawableHeight_);
        glClearColor(kBarColor.x, kBarColor.y, kBarColor.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(screen.left, screen.bottom, width_, height_);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(screen.left, screen.bottom, width_, height_);
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    opaque_.clear();
    translucent_.clear();
    canvases_.clear();
    shadows_.clear();
    trails_.clear();
    overlayTrails_.clear();
    particleSystems_.clear();
    const Vec3 eye = camera ? camera->node()->position() : Vec3(0);
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    prepareView(camera, aspect);
    stats_ = {};
    for (auto& root : scene.roots()) collect(*root, eye, false, nullptr);
    if (camera) {
        drawMeshes(*camera, aspect);
        drawEffects(*camera, aspect);
    }
    ui_->setScreenOrigin(screen.left, screen.bottom);
    ui_->draw(canvases_, width_, height_);
    drawOverlayTrails();
    if (auto* ads = scene.host().services().get<SimulatedAdNetwork>())
        ui_->drawAds(ads->screenState(), width_, height_);
    glDepthMask(GL_TRUE);
    ++frames_;
}

void GlRenderer::prepareView(const Camera* camera, float aspect) {
    view_.active = camera && !fullDetail_;
    if (!view_.active) return;
    const Mat4 m = camera->projection(aspect) * camera->view();
    // The planes of the clip volume -w <= x, y, z <= w, read off the rows of view-projection.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                            row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (int i = 0; i < 6; ++i) view_.planes[i] = planes[i] / glm::length(Vec3(planes[i]));
    view_.fogEnd = camera->fogEnd;
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    view_.pixelsAtUnitDistance = 0.5f * static_cast<float>(height_) / std::max(tanHalf, 1e-6f);
}

const GlRenderer::GpuMesh* GlRenderer::visibleMesh(const MeshRenderer& r, const Mat4& model, float distance) {
    const PrimitiveShape shape = r.shape();
    if (shape == PrimitiveShape::Unknown) return nullptr;
    const auto& levels = meshes_[static_cast<size_t>(shape)];
    if (!view_.active) return &levels[0];
    // A sphere around the shape as the node places it; a stretched shape takes its longest axis.
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float radius = shapeRadius_[static_cast<size_t>(shape)] * scale;
    const Vec4 centre(Vec3(model[3]), 1.0f);
    for (const Vec4& plane : view_.planes)
        if (glm::dot(plane, centre) < -radius) return nullptr;
    // Wholly in the fog, it shows the fog's colour, which the sky behind it has there too.
    if (distance - radius > view_.fogEnd) return nullptr;
    if (!hasDetailLevels(shape)) return &levels[0];
    const float pixels = 2.0f * radius * view_.pixelsAtUnitDistance / std::max(distance, 1e-3f);
    int level = 0;
    while (level < kDetailLevels - 1 && pixels < kDetailPixels[level]) ++level;
    return &levels[static_cast<size_t>(level)];
}

void GlRenderer::collect(Node& node, const Vec3& eye, bool inUi, const Camera* overlay) {
    if (!node.activeSelf()) return;
    if (auto* c = node.get<Canvas>(); c && c->enabled()) {
        canvases_.push_back(c);
        inUi = true;
    }
    if (auto* c = node.get<Camera>(); c && c->enabled() && c->orthographic) overlay = c;
    if (overlay) {
        if (auto* t = node.get<TrailRenderer>(); t && t->enabled()) overlayTrails_.push_back({overlay, t});
        for (auto& child : node.children()) collect(*child, eye, inUi, overlay);
        return;
    }
    if (auto* r = node.get<MeshRenderer>(); r && r->enabled() && !inUi) {
        const Mat4& model = node.localToWorld();
        const float distance = glm::distance(Vec3(model[3]), eye);
        if (const GpuMesh* mesh = visibleMesh(*r, model, distance)) {
            const GlTexture* texture = nullptr;
            if (!r->sprite.empty()) texture = spriteTexture(r->sprite);
            const bool blended = r->color.w < 0.999f || (texture && texture->translucent);
            const MeshDraw d{r, model, texture, mesh, distance};
            (blended ? translucent_ : opaque_).push_back(d);
            ++stats_.draws;
            stats_.triangles += mesh->indexCount / 3;
        } else if (r->shape() != PrimitiveShape::Unknown) {
            ++stats_.culled;
        }
    }
    if (!inUi) {
        if (auto* s = node.get<BlobShadow>(); s && s->enabled()) shadows_.push_back(s);
        if (auto* t = node.get<TrailRenderer>(); t && t->enabled()) trails_.push_back(t);
        if (auto* p = node.get<ParticleSystem>(); p && p->enabled() && p->particleCount() > 0)
            particleSystems_.push_back(p);
    }
    for (auto& child : node.children()) collect(*child, eye, inUi, nullptr);
}

void GlRenderer::drawSky(const Camera& camera, float aspect) {
    const Node& n = *camera.node();
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const Vec3 horizon(camera.clearColor);
    // A deeper blue overhead; it stays the fog's colour at the horizon so the field fades into it.
    const Vec3 zenith = horizon * Vec3(0.55f, 0.72f, 0.95f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    skyShader_->use();
    setUniform(sky_.forward, n.forward());
    setUniform(sky_.right, n.right() * (tanHalf * aspect));
    setUniform(sky_.up, n.up() * tanHalf);
    setUniform(sky_.horizon, horizon);
    setUniform(sky_.zenith, zenith);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::drawMeshes(const Camera& camera, float aspect) {
    const Mat4 viewProjection = camera.projection(aspect) * camera.view();
    litShader_->use();
    setUniform(lit_.viewProjection, viewProjection);
    setUniform(lit_.texture, 0);
    setUniform(lit_.sunDirection, glm::normalize(lighting_.sunDirection));
    setUniform(lit_.sunColor, lighting_.sunColor);
    setUniform(lit_.ambient, lighting_.ambient);
    setUniform(lit_.eye, camera.node()->position());
    setUniform(lit_.fog, Vec2(camera.fogStart, camera.fogEnd));
    setUniform(lit_.fogColor, Vec3(camera.clearColor));
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Nearest first, so the depth test turns away what lies behind before it is shaded.
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.distance < b.distance; });
    for (const MeshDraw& d : opaque_) drawMesh(d);
    if (!shadows_.empty() && !plainLook_) drawShadows();

    // The sky behind them: its pixels are shaded only where no opaque mesh stands.
    drawSky(camera, aspect);
    litShader_->use();
    glEnable(GL_CULL_FACE);
    std::sort(translucent_.begin(), translucent_.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const MeshDraw& d : translucent_) drawMesh(d);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void GlRenderer::drawMesh(const MeshDraw& d) {
    const GpuMesh& m = *d.mesh;
    const glm::mat3 linear(d.model);
    // A mirroring scale turns the winding inside out.
    glFrontFace(glm::determinant(linear) < 0 ? GL_CW : GL_CCW);
    setUniform(lit_.model, d.model);
    setUniform(lit_.normalMatrix, glm::transpose(glm::inverse(linear)));
    setUniform(lit_.color, d.renderer->color);
    setUniform(lit_.lit, d.renderer->unlit ? 0 : 1);
    setUniform(lit_.textured, d.texture ? 1 : 0);
    if (d.texture) glBindTexture(GL_TEXTURE_2D, d.texture->id);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void GlRenderer::setPlainLook(bool on) {
    plainLook_ = on;
    ui_->setTextEffects(!on);
}

void GlRenderer::drawShadows() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Pulled towards the camera so the ground it lies on never hides it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -2.0f);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    setUniform(lit_.lit, 0);
    setUniform(lit_.textured, 1);
    glBindTexture(GL_TEXTURE_2D, blobTexture_.id);
    const GpuMesh& plane = meshes_[static_cast<size_t>(PrimitiveShape::Plane)][0];
    glBindVertexArray(plane.vao);
    for (const BlobShadow* shadow : shadows_) {
        const auto p = shadow->placement();
        if (!p || p->opacity <= 0) continue;
        const Vec3 n = glm::length(p->normal) > 1e-4f ? glm::normalize(p->normal) : Vec3(0, 1, 0);
        const Mat4 model = glm::translate(Mat4(1.0f), p->point + n * 0.01f) * glm::mat4_cast(turnUpTo(n)) *
                           glm::scale(Mat4(1.0f), Vec3(2 * p->radius, 1, 2 * p->radius));
        setUniform(lit_.model, model);
        setUniform(lit_.normalMatrix, glm::mat3(1.0f));
        setUniform(lit_.color, Vec4(0, 0, 0, p->opacity));
        glDrawElements(GL_TRIANGLES, plane.indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::addTrail(const TrailRenderer& trail, const Vec3& eye, const Vec3* towardsViewer) {
    const auto points = trail.points();
    if (points.empty()) return;
    const Vec3 head = trail.node()->position();
    const size_t n = points.size() + 1;  // the points, then the node where the ribbon ends
    auto at = [&](size_t i) { return i < points.size() ? points[i].position : head; };
    auto ageAt = [&](size_t i) { return i < points.size() ? points[i].age : 0.0f; };
    const float life = std::max(trail.time, 1e-3f);
    Vec3 prevLeft(0), prevRight(0);
    Vec4 prevColor(0);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = at(i);
        Vec3 along = at(std::min(i + 1, n - 1)) - at(i > 0 ? i - 1 : 0);
        Vec3 side = glm::cross(along, towardsViewer ? *towardsViewer : eye - p);
        const float len = glm::length(side);
        side = len > 1e-6f ? side / len : Vec3(1, 0, 0);
        const float half = 0.5f * trail.widthAt(ageAt(i));
        // The tail fades out as its points age.
        Vec4 color = trail.color;
        color.w *= std::clamp(1.0f - ageAt(i) / life, 0.0f, 1.0f);
        const Vec3 left = p - side * half, right = p + side * half;
        if (i > 0) {
            effectVertices_.push_back({prevLeft, prevColor, {0, 0}});
            effectVertices_.push_back({prevRight, prevColor, {1, 0}});
            effectVertices_.push_back({right, color, {1, 1}});
            effectVertices_.push_back({prevLeft, prevColor, {0, 0}});
            effectVertices_.push_back({right, color, {1, 1}});
            effectVertices_.push_back({left, color, {0, 1}});
        }
        prevLeft = left;
        prevRight = right;
        prevColor = color;
    }
}

void GlRenderer::addParticles(const ParticleSystem& system, const Vec3& right, const Vec3& up) {
    for (const ParticleSystem::Particle& p : system.particles()) {
        const float half = 0.5f * system.sizeOf(p);
        const Vec4 color = system.colorOf(p);
        const Vec3 r = right * half, u = up * half;
        const EffectVertex a{p.position - r - u, color, {0, 0}}, b{p.position + r - u, color, {1, 0}},
            c{p.position + r + u, color, {1, 1}}, d{p.position - r + u, color, {0, 1}};
        effectVertices_.insert(effectVertices_.end(), {a, b, c, a, c, d});
    }
}

void GlRenderer::drawEffects(const Camera& camera, float aspect) {
    if (trails_.empty() && particleSystems_.empty()) return;
    const Node& cam = *camera.node();
    const Vec3 eye = cam.position();
    effectVertices_.clear();
    for (const TrailRenderer* t : trails_) addTrail(*t, eye);
    trailVertexCount_ = effectVertices_.size();
    for (const ParticleSystem* p : particleSystems_) addParticles(*p, cam.right(), cam.up());
    if (effectVertices_.empty()) return;

    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    const size_t bytes = effectVertices_.size() * sizeof(EffectVertex);
    if (bytes > effectCapacity_) {
        // Grow with room to spare; later frames only overwrite.
        effectCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), effectVertices_.data());

    effectShader_->use();
    setUniform(fx_.viewProjection, camera.projection(aspect) * camera.view());
    setUniform(fx_.eye, eye);
    setUniform(fx_.fog, Vec2(camera.fogStart, camera.fogEnd));
    setUniform(fx_.fogColor, Vec3(camera.clearColor));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setUniform(fx_.round, 0);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(trailVertexCount_));
    setUniform(fx_.round, 1);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(trailVertexCount_),
                 static_cast<GLsizei>(effectVertices_.size() - trailVertexCount_));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::drawOverlayTrails() {
    if (overlayTrails_.empty()) return;
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    effectShader_->use();
    // No fog and no depth: a stroke lies on the glass, over everything.
    setUniform(fx_.fog, Vec2(1e6f, 2e6f));
    setUniform(fx_.round, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (auto [camera, trail] : overlayTrails_) {
        effectVertices_.clear();
        // An orthographic view looks along one direction everywhere: the ribbon faces it flat.
        const Vec3 eye = camera->node()->position();
        const Vec3 back = -camera->node()->forward();
        addTrail(*trail, eye, &back);
        if (effectVertices_.empty()) continue;
        const size_t bytes = effectVertices_.size() * sizeof(EffectVertex);
        if (bytes > effectCapacity_) {
            effectCapacity_ = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectCapacity_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), effectVertices_.data());
        setUniform(fx_.viewProjection, camera->pixelProjection(width_, height_) * camera->view());
        setUniform(fx_.eye, eye);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effectVertices_.size()));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

const GlTexture* GlRenderer::spriteTexture(const std::string& path) {
    const Sprite* sprite = nullptr;
    if (brokenSprites_.count(path)) return nullptr;
    try {
        sprite = resources_.loadSprite(path);
    } catch (const std::exception& e) {
        // An unreadable image is a broken asset: say so once and draw it untextured.
        std::fprintf(stderr, "longshot: %s\n", e.what());
        brokenSprites_.insert(path);
    }
    return sprite ? textures_.sprite(*sprite) : nullptr;
}

bool GlRenderer::readFrame(Image& out) {
    // The whole window, bars and all, as the player sees it.
    const int width = drawableWidth_, height = drawableHeight_;
    if (width <= 0 || height <= 0) return false;
    out.width = width;
    out.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    out.rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(row) * (height - 1 - y), row,
                    out.rgba.begin() + static_cast<ptrdiff_t>(row) * y);
    // Blending leaves coverage in the back buffer's alpha; what the window shows is opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

}  // namespace ls

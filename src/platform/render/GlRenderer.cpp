#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/adsdk/AdScreen.h"
#include "platform/assets/Resources.h"
#include "platform/core/Camera.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SunLight.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ScreenEffects.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"

namespace ls {

namespace {

// The lit programs are built from one source: PIXEL_LIGHT lights each fragment (round shapes,
// whose normals turn across a face), without it the vertices are lit, and a face whose vertices
// share one normal (flat faces, and every face of an unlit mesh) comes out the same at every
// pixel. TEXTURED fetches the sprite. SHADOWED looks the point up in the sun's map: only what
// the sun lights and the map reaches needs it, the fetch being most of a pixel's cost. Branches
// on uniforms would not save the fetch or the lighting in a software rasteriser, which runs both
// sides under a mask.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMatrix;
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iLit;
// A model's painted colour; white on the primitive shapes.
layout(location = 12) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
// The view's forward axis, and the depth the fog starts at and one over the depth it takes to
// thicken.
uniform vec3 uViewForward;
uniform vec2 uFog;
// How far into the fog the point lies, unclamped: a fog that goes by depth along the view is
// an affine function of the position, which interpolates across a face exactly, where the
// distance to the eye would have to be taken at every pixel.
out float vFog;
#ifdef SHADOWED
// Where the point lies in the sun's depth map: texture coordinates and depth.
out vec3 vShadow;
#endif
// The same for the three corners of every face this program draws.
flat out vec4 vColor;
#ifdef PIXEL_LIGHT
out vec3 vNormal;
#else
// What the sun adds to the face where nothing stands between them.
flat out vec3 vSun;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 fromEye = world.xyz - uEye;
    vFog = (dot(fromEye, uViewForward) - uFog.x) * uFog.y;
#ifdef SHADOWED
    vShadow = (uShadowMatrix * world).xyz;
#endif
    vec3 n = iNormalMatrix * aNormal;
#ifdef PIXEL_LIGHT
    vNormal = n;
    vColor = iColor * aColor;
#else
    vec3 ambient = vec3(1.0);
    vec3 sun = vec3(0.0);
    if (iLit != 0.0) {
        n = normalize(n);
        // Single-sided shapes seen from behind (a quad's back) are lit as their front. The corners
        // of a flat face agree on the side the eye is on.
        if (dot(n, fromEye) > 0.0) n = -n;
        // The sky's light on faces turned up, the ground's bounce on faces turned down.
        ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y);
        sun = uSunColor * max(dot(n, -uSunDirection), 0.0);
    }
    vec4 painted = iColor * aColor;
    vColor = vec4(painted.rgb * ambient, painted.a);
    vSun = painted.rgb * sun;
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in float vFog;
#ifdef SHADOWED
in vec3 vShadow;
#endif
flat in vec4 vColor;
#ifdef PIXEL_LIGHT
in vec3 vNormal;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
#else
flat in vec3 vSun;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef SHADOWED
// The sun's depth map, compared in the fetch: its linear filter blends four comparisons, which
// softens the shadow's edge at the cost of one fetch.
uniform sampler2DShadow uShadowMap;
// 0: shadows leave the sunlight as it is; 1: a shadowed point gets none of it.
uniform float uShadowStrength;
#endif
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#ifdef SHADOWED
    // Beyond the map's far side nothing casts: lit.
    float sunlit = texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0)));
    sunlit = 1.0 - uShadowStrength * (1.0 - sunlit);
#else
    float sunlit = 1.0;
#endif
    vec4 base = vColor;
#ifdef PIXEL_LIGHT
    vec3 n = normalize(vNormal);
    // Single-sided shapes seen from behind (a quad's back) are lit as their front.
    if (!gl_FrontFacing) n = -n;
    vec3 light = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y) +
                 uSunColor * (max(dot(n, -uSunDirection), 0.0) * sunlit);
    vec3 rgb = base.rgb * light;
#else
    vec3 rgb = base.rgb + vSun * sunlit;
#endif
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv);
    rgb *= texel.rgb;
    base.a *= texel.a;
#endif
    float fog = clamp(vFog, 0.0, 1.0);
    fragColor = vec4(mix(rgb, uFogColor, fog), base.a);
}
)";

// What casts a shadow: depth alone, seen from the sun.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* kDepthFragment = R"(
precision mediump float;
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// The sky: a grid over the whole screen, coloured by the height of the view ray at its corners.
// Across a cell the colour changes by less than a quarter of a step of 255 from what each pixel
// would compute for itself, and a pixel that only passes on its colour costs a third as much.
// Below the horizon the ray meets the field where no tile lies yet: it shows the field's colour,
// fogged by the same law as the tiles, so wherever the laid ground ends, the field runs on
// into the fog and no edge of the world shows.
constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aNdc;
// The camera's axes, the side ones scaled to the edges of the view.
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uFarGround;
// The eye's height over the field, and the fog as the meshes have it (by depth along the view).
uniform float uEyeHeight;
uniform vec2 uFog;
out vec3 vColor;
void main() {
    vec3 ray = uForward + aNdc.x * uRight + aNdc.y * uUp;
    vec3 dir = normalize(ray);
    if (dir.y >= 0.0) {
        float t = smoothstep(0.0, 0.6, dir.y);
        vColor = mix(uHorizon, uZenith, t);
    } else {
        // The depth along the view, as the meshes' fog goes by.
        float depth = uEyeHeight / max(-dir.y, 1e-4) * dot(dir, normalize(uForward));
        float fog = clamp((depth - uFog.x) * uFog.y, 0.0, 1.0);
        vColor = mix(uFarGround, uHorizon, fog);
    }
    // On the far plane: drawn after the opaque meshes, it fills only what they left uncovered.
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
precision highp float;
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// Trails and particles: their pictures tinted by vertex colours, unlit, fogged like the world.
// Blended ones fade into the fog's colour; added ones (what glows) fade to nothing, as light
// does in haze. Close to the eye they fade out too: a ribbon the camera flies along would
// otherwise sweep over half the screen.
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
uniform sampler2D uTexture;
uniform vec3 uEye;
// The fog by depth along the view, as the meshes have it: where it starts and ends.
uniform vec3 uViewForward;
uniform vec2 uFog;
uniform vec3 uFogColor;
// The distances from the eye over which effects fade in.
uniform vec2 uNearFade;
// 1 when added to the picture, 0 when blended over it.
uniform float uAdditive;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    float d = distance(vWorldPosition, uEye);
    float depth = dot(vWorldPosition - uEye, uViewForward);
    float fog = clamp((depth - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c.a *= smoothstep(uNearFade.x, uNearFade.y, d) * (1.0 - fog * uAdditive);
    // Out premultiplied: what glows adds its light and covers only half as much of what lies
    // behind, so a flame still shows its colour against a bright sky instead of washing to white.
    vec3 rgb = mix(c.rgb, uFogColor, fog * (1.0 - uAdditive)) * c.a;
    fragColor = vec4(rgb, c.a * (1.0 - 0.5 * uAdditive));
}
)";

// A flat colour over the view: the flash of a great kick.
constexpr const char* kFlashFragment = R"(
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

// Smooths the world's hard edges on the way from its picture into the window: each pixel is
// the mean of the 2 x 2 texels around its corner, one filtered fetch. A stair step of the
// rasteriser becomes a half-way tone on either side. Edge-finding filters and multisampling
// were measured on the software rasteriser at a phone's size: every further fetch costs about
// as much as this whole pass, and four samples a pixel more than the rest of the frame.
constexpr const char* kSmoothVertex = R"(
uniform vec2 uTexel;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    // Half a texel up and right of the pixel's centre: the corner its four texels share.
    vUv = corner * 0.5 + 0.5 + 0.5 * uTexel;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

constexpr const char* kSmoothFragment = R"(
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
}
)";

// A model's mesh of more faces than this, in a box this close to a cube, casting a shadow fewer
// texels across than that, casts as the ball in its box instead (the sphere's coarsest level has
// 8 x 4 cells).
constexpr int kStandInTriangles = 64;
constexpr float kStandInRoundness = 0.7f;
constexpr float kStandInTexels = 12.0f;

// The sky's grid: cells about 40 pixels high on a phone's portrait screen (the colour changes
// mostly with height) and 90 across.
constexpr int kSkyRows = 32, kSkyColumns = 8;

// The instance attributes of the lit programs: the model matrix's columns, the normal matrix's
// columns, the colour and the lit flag.
constexpr unsigned kFirstInstanceAttribute = 3, kLastInstanceAttribute = 11;
// The vertex colour, after the instance attributes.
constexpr unsigned kColorAttribute = 12;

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
    for (int i = 0; i < kLitPrograms; ++i) {
        std::string defines;
        if (i & kPixelLight) defines += "#define PIXEL_LIGHT 1\n";
        if (i & kTextured) defines += "#define TEXTURED 1\n";
        if (i & kShadowed) defines += "#define SHADOWED 1\n";
        LitProgram& p = lit_[static_cast<size_t>(i)];
        p.shader = std::make_unique<GlShader>("lit", defines + kLitVertex, defines + kLitFragment, dialect);
        const GlShader& l = *p.shader;
        p.u = {l.uniform("uViewProjection"),
               l.uniform("uTexture"),
               l.uniform("uSunDirection"),
               l.uniform("uSunColor"),
               l.uniform("uSkyAmbient"),
               l.uniform("uGroundAmbient"),
               l.uniform("uEye"),
               l.uniform("uFog"),
               l.uniform("uFogColor"),
               l.uniform("uShadowMatrix"),
               l.uniform("uShadowMap"),
               l.uniform("uShadowStrength"),
               l.uniform("uViewForward")};
    }
    skyShader_ = std::make_unique<GlShader>("sky", kSkyVertex, kSkyFragment, dialect);
    const GlShader& s = *skyShader_;
    sky_ = {s.uniform("uForward"), s.uniform("uRight"),     s.uniform("uUp"),        s.uniform("uHorizon"),
            s.uniform("uZenith"),  s.uniform("uFarGround"), s.uniform("uEyeHeight"), s.uniform("uFog")};
    smoothShader_ = std::make_unique<GlShader>("smooth", kSmoothVertex, kSmoothFragment, dialect);
    smooth_ = {smoothShader_->uniform("uScene"), smoothShader_->uniform("uTexel")};
    depthShader_ = std::make_unique<GlShader>("depth", kDepthVertex, kDepthFragment, dialect);
    depthViewProjection_ = depthShader_->uniform("uLightViewProjection");
    {
        glGenTextures(1, &shadowMap_);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Off the map the edge texels answer, and the pass keeps them at the far depth: lit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &shadowFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The depth clear value is 1, the far depth, unless set otherwise (never here; and
        // glClearDepth is desktop OpenGL only).
        glClear(GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // The world is then drawn unshadowed; the map stays cleared to the far depth.
            glDeleteFramebuffers(1, &shadowFramebuffer_);
            shadowFramebuffer_ = 0;
        }
    }
    effectShader_ = std::make_unique<GlShader>("effects", kEffectVertex, kEffectFragment, dialect);
    const GlShader& e = *effectShader_;
    fx_ = {e.uniform("uViewProjection"), e.uniform("uEye"),        e.uniform("uFog"),
           e.uniform("uFogColor"),       e.uniform("uTexture"),    e.uniform("uNearFade"),
           e.uniform("uAdditive"),       e.uniform("uViewForward")};
    flashShader_ = std::make_unique<GlShader>("flash", kSmoothVertex, kFlashFragment, dialect);
    flashColor_ = flashShader_->uniform("uColor");
    glGenVertexArrays(1, &effectVao_);
    glBindVertexArray(effectVao_);
    glGenBuffers(1, &effectVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    floatAttribute(0, 3, stride, offsetof(EffectVertex, position));
    floatAttribute(1, 4, stride, offsetof(EffectVertex, color));
    floatAttribute(2, 2, stride, offsetof(EffectVertex, uv));
    glBindVertexArray(0);
    {
        constexpr int kRows = kSkyRows, kColumns = kSkyColumns;
        std::vector<Vec2> corners;
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kColumns; ++c)
                corners.push_back({-1.0f + 2.0f * static_cast<float>(c) / kColumns,
                                   -1.0f + 2.0f * static_cast<float>(r) / kRows});
        glGenVertexArrays(1, &skyGrid_.vao);
        glBindVertexArray(skyGrid_.vao);
        glGenBuffers(1, &skyGrid_.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, skyGrid_.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Vec2)), corners.data(),
                     GL_STATIC_DRAW);
        // The cells drawn are chosen every frame (drawSky).
        glGenBuffers(1, &skyGrid_.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyGrid_.ibo);
        floatAttribute(0, 2, sizeof(Vec2), 0);
        glBindVertexArray(0);
    }
    glGenBuffers(1, &instanceVbo_);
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
        textures_, [this](const std::string& path) { return loadSprite(path); }, resources_.assetDir(),
        dialect);
}

GlRenderer::~GlRenderer() {
    if (countQueries_[0]) glDeleteQueries(kPasses, countQueries_);
    TextureCache::release(blobTexture_);
    for (auto& levels : meshes_)
        for (GpuMesh& m : levels) release(m);
    for (auto& [path, model] : models_)
        if (model)
            for (GpuModel::Mesh& m : model->meshes) release(m.gpu);
    glDeleteBuffers(1, &skyGrid_.vbo);
    glDeleteBuffers(1, &skyGrid_.ibo);
    glDeleteVertexArrays(1, &skyGrid_.vao);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowMap_);
    glDeleteFramebuffers(1, &worldFramebuffer_);
    glDeleteTextures(1, &worldColor_);
    glDeleteRenderbuffers(1, &worldDepth_);
    glDeleteBuffers(1, &effectVbo_);
    glDeleteVertexArrays(1, &effectVao_);
}

GlRenderer::GpuMesh GlRenderer::upload(const MeshData& data) {
    GpuMesh m;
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
    floatAttribute(0, 3, stride, offsetof(MeshVertex, position));
    floatAttribute(1, 3, stride, offsetof(MeshVertex, normal));
    floatAttribute(2, 2, stride, offsetof(MeshVertex, uv));
    floatAttribute(kColorAttribute, 4, stride, offsetof(MeshVertex, color));
    // One step of the instance attributes per mesh drawn; where they start is set per batch.
    for (unsigned a = kFirstInstanceAttribute; a <= kLastInstanceAttribute; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    m.indexCount = static_cast<int>(data.indices.size());
    glBindVertexArray(0);
    return m;
}

void GlRenderer::release(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
    m = {};
}

void GlRenderer::uploadMeshes() {
    for (int i = 0; i < kPrimitiveShapeCount * kDetailLevels; ++i) {
        const auto shape = static_cast<PrimitiveShape>(i / kDetailLevels);
        const int level = i % kDetailLevels;
        const MeshData data = generatePrimitive(shape, level);
        float& radius = shapeRadius_[static_cast<size_t>(shape)];
        for (const MeshVertex& v : data.vertices) radius = std::max(radius, glm::length(v.position));
        meshes_[static_cast<size_t>(shape)][static_cast<size_t>(level)] = upload(data);
    }
}

const GlRenderer::GpuModel* GlRenderer::gpuModel(const std::string& path) {
    auto it = models_.find(path);
    if (it != models_.end()) return it->second.get();
    std::unique_ptr<GpuModel> gpu;
    try {
        if (const Model* model = resources_.loadModel(path)) {
            gpu = std::make_unique<GpuModel>();
            for (const MeshData& data : model->meshes) {
                GpuModel::Mesh mesh;
                mesh.gpu = upload(data);
                Vec3 low(0.0f), high(0.0f);
                for (size_t v = 0; v < data.vertices.size(); ++v) {
                    low = v ? glm::min(low, data.vertices[v].position) : data.vertices[v].position;
                    high = v ? glm::max(high, data.vertices[v].position) : data.vertices[v].position;
                }
                mesh.centre = 0.5f * (low + high);
                mesh.radius = 0.5f * glm::length(high - low);
                mesh.half = 0.5f * (high - low);
                mesh.triangles = static_cast<int>(data.indices.size() / 3);
                gpu->meshes.push_back(mesh);
            }
            for (const Model::Part& part : model->parts)
                if (part.mesh >= 0) gpu->pieces.push_back({part.name, part.toModel, part.mesh});
        } else {
            std::fprintf(stderr, "longshot: no model '%s'\n", path.c_str());
        }
    } catch (const std::exception& e) {
        // A broken model is a broken asset: say so once and draw nothing in its place.
        std::fprintf(stderr, "longshot: %s\n", e.what());
    }
    auto* raw = gpu.get();
    models_.emplace(path, std::move(gpu));
    return raw;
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
    const auto* network = scene.host().services().get<AdScreen>();
    const AdScreenState ads = network ? network->screenState() : AdScreenState{};
    // An advertisement on show covers the whole screen with its opaque card: the world would not
    // be seen.
    Camera* camera = ads.cover ? nullptr : mainCamera(scene);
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
    // Under a camera the sky fills every pixel the world leaves.
    glClear(camera ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    opaque_.clear();
    translucent_.clear();
    canvases_.clear();
    shadows_.clear();
    trails_.clear();
    flashes_.clear();
    cues_.clear();
    overlayTrails_.clear();
    particleSystems_.clear();
    const Vec3 eye = camera ? camera->node()->position() : Vec3(0);
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    prepareView(camera, aspect);
    stats_ = {};
    for (int i = 0; i < kPasses; ++i) passPixels_[i] = passMs_[i] = 0;
    sun_ = nullptr;
    for (auto& root : scene.roots()) collect(*root, eye, false, nullptr);
    // A scene without a sun is lit by the defaults, not by the last scene's sun.
    lighting_ = Lighting{};
    if (sun_) {
        static_cast<SunLook&>(lighting_) = *sun_;
        lighting_.sunDirection = sun_->node()->forward();
    }
    if (camera) {
        // The banner's strip is opaque and drawn over everything: the world is not drawn under it.
        int bottom = screen.bottom, height = height_;
        if (ads.banner) {
            const int strip = std::min(AdScreen::bannerHeightPixels(width_, height_), height_);
            height -= strip;
            if (ads.banner->position != AdPosition::Top) bottom += strip;
        }
        // The world goes to a picture of its own, whose corner is the screen's, and is smoothed
        // from there into the window before the interface is drawn over it.
        const bool smoothed = !plainLook_ && prepareWorldTarget();
        if (smoothed) {
            drawFramebuffer_ = worldFramebuffer_;
            glBindFramebuffer(GL_FRAMEBUFFER, worldFramebuffer_);
            viewport_ = {0, 0, width_, height_};
            glViewport(0, 0, width_, height_);
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_DEPTH_BUFFER_BIT);
            coverWithInterface();
            bottom -= screen.bottom;
        } else {
            drawFramebuffer_ = 0;
            viewport_ = {screen.left, screen.bottom, width_, height_};
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport_[0], bottom, width_, height);
        if (smoothed) {
            // The rasteriser sorts what it draws into tiles and never visits one outside the
            // scissor: the world is drawn only around what the interface leaves in view (the
            // store's band between its panels), not rejected pixel by pixel under the blocks.
            uncoveredBoxes({0, bottom, width_, bottom + height}, coverBoxes_, smoothBoxes_);
            PixelBox seen{width_, bottom + height, 0, bottom};
            for (const PixelBox& b : smoothBoxes_)
                seen = {std::min(seen.x0, b.x0), std::min(seen.y0, b.y0), std::max(seen.x1, b.x1),
                        std::max(seen.y1, b.y1)};
            if (seen.empty()) seen = {};
            glScissor(seen.x0, seen.y0, seen.x1 - seen.x0, seen.y1 - seen.y0);
        }
        beginPass(kWorldPass);
        drawMeshes(*camera, aspect);
        drawEffects(*camera, aspect);
        drawFlash();
        endPass(kWorldPass);
        if (smoothed) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            drawFramebuffer_ = 0;
            glViewport(screen.left, screen.bottom, width_, height_);
            glScissor(screen.left, bottom + screen.bottom, width_, height);
            beginPass(kSmoothPass);
            smoothEdges(screen.left, screen.bottom);
            endPass(kSmoothPass);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    beginPass(kUiPass);
    ui_->setScreenOrigin(screen.left, screen.bottom);
    ui_->draw(canvases_, width_, height_);
    drawOverlayTrails();
    if (network) ui_->drawAds(ads, width_, height_);
    endPass(kUiPass);
    glDepthMask(GL_TRUE);
}

bool GlRenderer::prepareWorldTarget() {
    if (worldBroken_) return false;
    if (worldFramebuffer_ && worldSize_ == glm::ivec2(width_, height_)) return true;
    if (!worldFramebuffer_) {
        glGenFramebuffers(1, &worldFramebuffer_);
        glGenTextures(1, &worldColor_);
        glGenRenderbuffers(1, &worldDepth_);
    }
    worldSize_ = {width_, height_};
    glBindTexture(GL_TEXTURE_2D, worldColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The smoothing pass reads between texels on purpose: each fetch blends four of them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, worldDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, worldFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, worldDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Drawn straight into the window from now on, with hard edges.
        std::fprintf(stderr, "longshot: the world cannot be drawn to a texture; its edges stay hard\n");
        worldBroken_ = true;
    }
    return complete;
}

// Where the interface will lay opaque blocks over the world (the menu's cards, the store's
// panels), nothing of the world is ever seen: the depth there starts at the nearest, so the
// rasteriser turns the world's fragments away before shading them. The picture is the same. The
// blocks are taken two pixels in from their edges, since the smoothing reads a texel beyond
// each pixel it writes.
void GlRenderer::coverWithInterface() {
    ui_->opaqueCover(canvases_, width_, height_, cover_);
    coverBoxes_.clear();
    if (cover_.empty()) return;
    glEnable(GL_SCISSOR_TEST);
    // glClearBuffer clears to a value of its own, leaving the clear depth (1) as it was; unlike
    // glClearDepth it is in OpenGL ES as well.
    const float nearest = 0.0f;
    for (const Rect& r : cover_) {
        // At the screen's edges there is no pixel beyond to smooth: a panel across the whole
        // width covers it to the edge.
        const int x0 = r.min.x <= 0 ? 0 : static_cast<int>(std::ceil(r.min.x)) + 2;
        const int y0 = r.min.y <= 0 ? 0 : static_cast<int>(std::ceil(r.min.y)) + 2;
        const int x1 =
            r.max().x >= static_cast<float>(width_) ? width_ : static_cast<int>(std::floor(r.max().x)) - 2;
        const int y1 =
            r.max().y >= static_cast<float>(height_) ? height_ : static_cast<int>(std::floor(r.max().y)) - 2;
        if (x1 <= x0 || y1 <= y0) continue;
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClearBufferfv(GL_DEPTH, 0, &nearest);
        coverBoxes_.push_back({x0, y0, x1, y1});
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::smoothEdges(int left, int bottom) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    smoothShader_->use();
    setUniform(smooth_.texel, Vec2(1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_)));
    setUniform(smooth_.scene, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, worldColor_);
    // Three corners that cover the screen; the vertex shader makes them from their index. The
    // pass costs about as much per pixel as the world's ground: under the interface's opaque
    // blocks (the store's panels) it is not run, the scissor cutting the screen into the boxes
    // around them.
    glBindVertexArray(effectVao_);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelBox& b : smoothBoxes_) {
        glScissor(left + b.x0, bottom + b.y0, b.x1 - b.x0, b.y1 - b.y0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::setCounting(bool on) {
    if (on == (countQueries_[0] != 0)) return;
    if (on) {
        glGenQueries(kPasses, countQueries_);
    } else {
        glDeleteQueries(kPasses, countQueries_);
        for (unsigned& q : countQueries_) q = 0;
    }
}

void GlRenderer::beginPass(int pass) {
    if (!countQueries_[pass]) return;
    glFinish();
    passStart_ = std::chrono::steady_clock::now();
    glBeginQuery(GL_SAMPLES_PASSED, countQueries_[pass]);
}

void GlRenderer::endPass(int pass) {
    if (!countQueries_[pass]) return;
    glEndQuery(GL_SAMPLES_PASSED);
    glFinish();
    passMs_[pass] +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - passStart_).count();
    // Drained already: the result is there without a wait.
    GLuint64 samples = 0;
    glGetQueryObjectui64v(countQueries_[pass], GL_QUERY_RESULT, &samples);
    passPixels_[pass] += static_cast<double>(samples);
}

GlRenderer::FrameCounts GlRenderer::frameCounts() {
    FrameCounts c;
    c.shadowPixels = passPixels_[kShadowPass];
    c.worldPixels = passPixels_[kWorldPass];
    c.smoothPixels = passPixels_[kSmoothPass];
    c.uiPixels = passPixels_[kUiPass];
    c.shadowMs = passMs_[kShadowPass];
    c.worldMs = passMs_[kWorldPass];
    c.smoothMs = passMs_[kSmoothPass];
    c.uiMs = passMs_[kUiPass];
    return c;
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
    view_.eye = camera->node()->position();
    view_.forward = camera->node()->forward();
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
    if (glm::dot(Vec3(centre) - view_.eye, view_.forward) - radius > view_.fogEnd) return nullptr;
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
        if (!r->model.empty()) {
            collectModel(*r, model, eye);
        } else if (const float distance = glm::distance(Vec3(model[3]), eye);
                   const GpuMesh* mesh = visibleMesh(*r, model, distance)) {
            const PrimitiveShape shape = r->shape();
            // Round shapes are lit per pixel; flat faces are the same lit at their corners.
            const bool pixelLight = !r->unlit && hasDetailLevels(shape);
            const float scale = std::max(
                {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
            addDraw(*r, *mesh, model, distance, pixelLight, shape == PrimitiveShape::Plane, eye,
                    Vec3(model[3]), shapeRadius_[static_cast<size_t>(shape)] * scale);
        } else if (r->shape() != PrimitiveShape::Unknown) {
            ++stats_.culled;
        }
    }
    if (!inUi) {
        if (auto* s = node.get<SunLight>(); s && s->enabled() && !sun_) sun_ = s;
        if (auto* s = node.get<BlobShadow>(); s && s->enabled()) shadows_.push_back(s);
        if (auto* t = node.get<TrailRenderer>(); t && t->enabled()) trails_.push_back(t);
        if (auto* f = node.get<ScreenFlash>(); f && f->enabled()) flashes_.push_back(f);
        if (auto* c = node.get<ScreenCue>(); c && c->enabled()) cues_.push_back(c);
        if (auto* p = node.get<ParticleSystem>(); p && p->enabled() && p->particleCount() > 0)
            particleSystems_.push_back(p);
    }
    for (auto& child : node.children()) collect(*child, eye, inUi, nullptr);
}

GlRenderer::MeshDraw& GlRenderer::addDraw(const MeshRenderer& r, const GpuMesh& mesh, const Mat4& model,
                                          float distance, bool pixelLight, bool plane, const Vec3& eye,
                                          const Vec3& centre, float radius) {
    const GlTexture* texture = nullptr;
    if (!r.sprite.empty()) texture = spriteTexture(r.sprite);
    const bool blended = r.color.w < 0.999f || (texture && texture->translucent);
    const glm::mat3 linear(model);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const int program = (pixelLight ? kPixelLight : 0) | (texture ? kTextured : 0);
    const Vec3 up = normalMatrix[1];
    const bool ground = plane && !blended && up.y > 0 && up.x * up.x + up.z * up.z < 1e-8f * up.y * up.y &&
                        eye.y > model[3].y;
    const MeshDraw d{{model, normalMatrix, r.color, r.unlit ? 0.0f : 1.0f},
                     texture,
                     &mesh,
                     distance,
                     program,
                     glm::determinant(linear) < 0,
                     ground,
                     centre,
                     radius};
    std::vector<MeshDraw>& list = blended ? translucent_ : opaque_;
    list.push_back(d);
    ++stats_.draws;
    stats_.triangles += mesh.indexCount / 3;
    return list.back();
}

bool GlRenderer::inView(const Vec3& centre, float radius) const {
    if (!view_.active) return true;
    for (const Vec4& plane : view_.planes)
        if (glm::dot(plane, Vec4(centre, 1.0f)) < -radius) return false;
    // Wholly in the fog, it shows the fog's colour, which the sky behind it has there too.
    return glm::dot(centre - view_.eye, view_.forward) - radius <= view_.fogEnd;
}

void GlRenderer::collectModel(const MeshRenderer& r, const Mat4& model, const Vec3& eye) {
    const GpuModel* gpu = gpuModel(r.model);
    if (!gpu) return;
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    for (const GpuModel::Piece& piece : gpu->pieces) {
        const bool whole = r.part.empty();
        if (!whole && piece.part != r.part) continue;
        // A part stands for the node it is drawn on; the whole model hangs below the node as modelled.
        const Mat4 placed = whole ? model * piece.toModel : model;
        const GpuModel::Mesh& mesh = gpu->meshes[static_cast<size_t>(piece.mesh)];
        const Vec3 centre(placed * Vec4(mesh.centre, 1.0f));
        const float pieceScale =
            whole
                ? scale * std::max({glm::length(Vec3(piece.toModel[0])), glm::length(Vec3(piece.toModel[1])),
                                    glm::length(Vec3(piece.toModel[2]))})
                : scale;
        const float distance = glm::distance(centre, eye);
        if (!inView(centre, mesh.radius * pieceScale)) {
            ++stats_.culled;
            continue;
        }
        MeshDraw& d =
            addDraw(r, mesh.gpu, placed, distance, false, false, eye, centre, mesh.radius * pieceScale);
        // Worth a stand-in in the sun's map only when it has more faces than the stand-in.
        if (mesh.triangles > kStandInTriangles) {
            d.boxCentre = mesh.centre;
            d.boxHalf = mesh.half;
        }
    }
}

void GlRenderer::drawSky(const Camera& camera, float aspect) {
    const Node& n = *camera.node();
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const Vec3 horizon(camera.clearColor);
    // A deeper blue overhead; it stays the fog's colour at the horizon so the field fades into it.
    const Vec3 zenith = lighting_.zenith;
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
    setUniform(sky_.farGround, lighting_.farGround);
    setUniform(sky_.eyeHeight, std::max(n.position().y, 0.01f));
    setUniform(sky_.fog, Vec2(camera.fogStart, 1.0f / std::max(camera.fogEnd - camera.fogStart, 0.001f)));
    // The cells that lie wholly on the opaque ground are left out: the depth test would turn all
    // their pixels away, which costs the rasteriser nearly what shading them does.
    groundQuads_.clear();
    for (const MeshDraw& d : opaque_)
        if (d.ground) groundQuads_.push_back(d.instance.model);
    ViewRays rays;
    rays.eye = n.position();
    rays.forward = n.forward();
    rays.right = n.right() * (tanHalf * aspect);
    rays.up = n.up() * tanHalf;
    rays.nearDepth = camera.nearClip;
    rays.farDepth = camera.farClip;
    cellsOnGround(rays, groundQuads_, kSkyColumns, kSkyRows, skyHidden_);
    skyIndices_.clear();
    for (int r = 0; r < kSkyRows; ++r)
        for (int c = 0; c < kSkyColumns; ++c) {
            if (skyHidden_[static_cast<size_t>(r * kSkyColumns + c)]) continue;
            const auto at = [&](int rr, int cc) {
                return static_cast<uint16_t>(rr * (kSkyColumns + 1) + cc);
            };
            skyIndices_.insert(skyIndices_.end(), {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r, c),
                                                   at(r + 1, c + 1), at(r + 1, c)});
        }
    if (skyIndices_.empty()) return;
    glBindVertexArray(skyGrid_.vao);
    const auto bytes = static_cast<GLsizeiptr>(skyIndices_.size() * sizeof(uint16_t));
    // A fresh store, as for the instances: the last frame's draw may still read the old one.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, bytes, skyIndices_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(skyIndices_.size()), GL_UNSIGNED_SHORT, nullptr);
}

void GlRenderer::useLit(int program) {
    if (program == litInUse_) return;
    lit_[static_cast<size_t>(program)].shader->use();
    litInUse_ = program;
}

void GlRenderer::addBatches(std::vector<MeshDraw>& draws, size_t first, size_t last, bool regroup) {
    const auto sameBatch = [](const MeshDraw& a, const MeshDraw& b) {
        return a.mesh == b.mesh && a.texture == b.texture && a.program == b.program &&
               a.mirrored == b.mirrored;
    };
    grouping_.clear();
    if (regroup) {
        groupFirst_.clear();
        for (size_t i = first; i < last; ++i) {
            size_t g = 0;
            while (g < groupFirst_.size() && !sameBatch(draws[groupFirst_[g]], draws[i])) ++g;
            if (g == groupFirst_.size()) groupFirst_.push_back(i);
            grouping_.push_back({g, i});
        }
        // Groups in the order their first members came, each keeping its members' order.
        std::sort(grouping_.begin(), grouping_.end());
    } else {
        for (size_t i = first; i < last; ++i) grouping_.push_back({0, i});
    }
    const size_t firstBatch = batches_.size();
    const MeshDraw* previous = nullptr;
    for (const auto& entry : grouping_) {
        const MeshDraw& d = draws[entry.second];
        if (batches_.size() > firstBatch && sameBatch(*previous, d)) {
            ++batches_.back().count;
        } else {
            batches_.push_back({d.mesh, d.texture, d.program, d.mirrored, instances_.size(), 1});
        }
        instances_.push_back(d.instance);
        previous = &d;
    }
}

void GlRenderer::uploadInstances() {
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
    // A fresh store every frame: writing over the one the last frame's draws read from would
    // first wait for them to be drawn.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
}

void GlRenderer::drawBatches(size_t first, size_t last, bool depthOnly) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (size_t i = first; i < last; ++i) {
        const Batch& b = batches_[i];
        if (!depthOnly) {
            useLit(b.program);
            glFrontFace(b.mirrored ? GL_CW : GL_CCW);
            if (b.texture) glBindTexture(GL_TEXTURE_2D, b.texture->id);
        }
        glBindVertexArray(b.mesh->vao);
        const size_t base = b.first * sizeof(Instance);
        const auto at = [&](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        for (unsigned c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, model) + c * sizeof(Vec4)));
        for (unsigned c = 0; c < 3; ++c)
            glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, normalMatrix) + c * sizeof(Vec3)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
        glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, lit)));
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(b.count));
        if (!depthOnly) ++stats_.batches;
    }
}

void GlRenderer::drawMeshes(const Camera& camera, float aspect) {
    const Mat4 viewProjection = camera.projection(aspect) * camera.view();
    const float fogRange = std::max(camera.fogEnd - camera.fogStart, 0.001f);

    // Nearest first, so the depth test turns away what lies behind before it is shaded. The
    // ground's layers come last, highest first: seen from above, a higher one hides a lower one
    // and never the other way round, so no pixel of the ground is shaded twice.
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.distance < b.distance; });
    const auto groundBegin =
        std::stable_partition(opaque_.begin(), opaque_.end(), [](const MeshDraw& d) { return !d.ground; });
    std::stable_sort(groundBegin, opaque_.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.instance.model[3].y > b.instance.model[3].y;
    });
    std::sort(translucent_.begin(), translucent_.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
    const bool shadows = shadowFramebuffer_ && lighting_.shadowStrength > 0 && !plainLook_;
    if (shadows) {
        placeShadowMap(camera);
        // What the sun lights within the map's reach looks itself up in it; the rest (the unlit,
        // and what lies off the map, which reads as lit) is drawn without the fetch.
        for (std::vector<MeshDraw>* draws : {&opaque_, &translucent_})
            for (MeshDraw& d : *draws)
                if (d.instance.lit != 0 && castsIntoShadowMap(d.centre, d.radius)) d.program |= kShadowed;
    }
    instances_.clear();
    batches_.clear();
    const auto groundFirst = static_cast<size_t>(groundBegin - opaque_.begin());
    addBatches(opaque_, 0, groundFirst, true);
    const size_t groundBatches = batches_.size();
    addBatches(opaque_, groundFirst, opaque_.size(), true);
    const size_t shadowBatches = batches_.size();
    if (!plainLook_) addShadows();
    const size_t translucentBatches = batches_.size();
    addBatches(translucent_, 0, translucent_.size(), false);
    const size_t casterBatches = batches_.size();
    // Everything that stands casts (the ground's layers only receive), where it stands within
    // the map: the far trees of the view would only be turned away by its edges.
    if (shadows) {
        const GpuMesh& sphere = meshes_[static_cast<size_t>(PrimitiveShape::Sphere)][kDetailLevels - 1];
        const float sphereRadius = shapeRadius_[static_cast<size_t>(PrimitiveShape::Sphere)];
        casters_.clear();
        for (size_t i = 0; i < groundFirst; ++i)
            if (castsIntoShadowMap(opaque_[i].centre, opaque_[i].radius)) {
                casters_.push_back(opaque_[i]);
                MeshDraw& c = casters_.back();
                // Depth alone is drawn: one batch whatever the colours' program.
                c.program = 0;
                // A round mesh of a model whose shadow is a few texels across (the ball, a head)
                // casts the same blot as the ball inscribed in its box, of a few dozen faces
                // instead of hundreds: the rasteriser pays for every face it sorts into tiles.
                const Mat4& m = c.instance.model;
                const Vec3 half = c.boxHalf * Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])),
                                                   glm::length(Vec3(m[2])));
                const float longest = std::max({half.x, half.y, half.z});
                const float shortest = std::min({half.x, half.y, half.z});
                if (c.boxHalf != Vec3(0.0f) && shortest >= kStandInRoundness * longest &&
                    2 * longest < kStandInTexels * shadowTexel_) {
                    c.mesh = &sphere;
                    c.instance.model = c.instance.model * glm::translate(Mat4(1.0f), c.boxCentre) *
                                       glm::scale(Mat4(1.0f), c.boxHalf / sphereRadius);
                }
            }
        addBatches(casters_, 0, casters_.size(), true);
    }
    uploadInstances();

    if (shadows) {
        // Counted apart from the world around it.
        endPass(kWorldPass);
        beginPass(kShadowPass);
        drawShadowMap(casterBatches, batches_.size());
        endPass(kShadowPass);
        beginPass(kWorldPass);
    }
    for (LitProgram& p : lit_) {
        p.shader->use();
        setUniform(p.u.viewProjection, viewProjection);
        setUniform(p.u.texture, 0);
        setUniform(p.u.shadowMap, 1);
        setUniform(p.u.shadowMatrix, shadowMatrix_);
        setUniform(p.u.shadowStrength, shadows ? lighting_.shadowStrength : 0.0f);
        setUniform(p.u.sunDirection, glm::normalize(lighting_.sunDirection));
        setUniform(p.u.sunColor, lighting_.color);
        setUniform(p.u.skyAmbient, lighting_.skyAmbient);
        setUniform(p.u.groundAmbient, lighting_.groundAmbient);
        setUniform(p.u.eye, camera.node()->position());
        setUniform(p.u.viewForward, camera.node()->forward());
        setUniform(p.u.fog, Vec2(camera.fogStart, 1.0f / fogRange));
        setUniform(p.u.fogColor, Vec3(camera.clearColor));
    }
    litInUse_ = -1;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);

    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawBatches(0, groundBatches);
    // Where a layer meets one drawn before it at the same depth, the earlier (higher) one stays.
    glDepthFunc(GL_LESS);
    drawBatches(groundBatches, shadowBatches);
    glDepthFunc(GL_LEQUAL);
    if (translucentBatches > shadowBatches) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Pulled towards the camera so the ground it lies on never hides it.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-2.0f, -2.0f);
        glDisable(GL_CULL_FACE);
        drawBatches(shadowBatches, translucentBatches);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // The sky behind them: its pixels are shaded only where no opaque mesh stands.
    drawSky(camera, aspect);
    litInUse_ = -1;
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(translucentBatches, casterBatches);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void GlRenderer::placeShadowMap(const Camera& camera) {
    const Vec3 dir = glm::normalize(lighting_.sunDirection);
    // Around where the view meets the field, no further out than the map reaches: the shadows
    // that matter are those of what the player watches (the ball, the kicker, the keeper).
    const Node& cam = *camera.node();
    const float range = std::max(lighting_.shadowRange, 1.0f);
    const Vec3 eye = cam.position(), forward = cam.forward();
    float reach = range;
    if (forward.y < -1e-3f) reach = std::min(reach, eye.y / -forward.y);
    Vec3 focus = eye + forward * reach;
    focus.y = 0;
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 turn = glm::lookAtLH(Vec3(0), dir, up);
    // The map moves in whole texels, so the edges of still shadows do not crawl as the view moves.
    Vec3 centre = Vec3(turn * Vec4(focus, 1.0f));
    const float texel = 2 * range / kShadowMapSize;
    shadowTexel_ = texel;
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    // Deep enough for a ball high over the field and for a tall tree behind the focus.
    constexpr float kDepth = 150.0f;
    lightViewProjection_ = glm::orthoLH_NO(centre.x - range, centre.x + range, centre.y - range,
                                           centre.y + range, centre.z - kDepth, centre.z + kDepth) *
                           turn;
    lightTurn_ = turn;
    lightBoxCentre_ = centre;
    lightBoxHalf_ = Vec3(range, range, kDepth);
    // From clip space to texture coordinates and depth in [0, 1].
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    shadowMatrix_ = bias * lightViewProjection_;
}

bool GlRenderer::castsIntoShadowMap(const Vec3& centre, float radius) const {
    const Vec3 d = glm::abs(Vec3(lightTurn_ * Vec4(centre, 1.0f)) - lightBoxCentre_);
    return d.x <= lightBoxHalf_.x + radius && d.y <= lightBoxHalf_.y + radius &&
           d.z <= lightBoxHalf_.z + radius;
}

void GlRenderer::drawShadowMap(size_t first, size_t last) {
    GLint scissor[4];
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // A border of one texel stays at the far depth: what lies off the map is read as lit.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, kShadowMapSize - 2, kShadowMapSize - 2);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides cast (a quad is single-sided); the offset keeps a lit face from shadowing itself.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depthShader_->use();
    litInUse_ = -1;
    setUniform(depthViewProjection_, lightViewProjection_);
    drawBatches(first, last, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissored) glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::recordTexts(bool on) { ui_->recordTexts(on); }

std::vector<Renderer::DrawnText> GlRenderer::textsDrawn() const { return ui_->textsDrawn(); }

void GlRenderer::setPlainLook(bool on) {
    plainLook_ = on;
    ui_->setTextEffects(!on);
}

void GlRenderer::addShadows() {
    const GpuMesh& plane = meshes_[static_cast<size_t>(PrimitiveShape::Plane)][0];
    const size_t first = instances_.size();
    for (const BlobShadow* shadow : shadows_) {
        const auto p = shadow->placement();
        if (!p || p->opacity <= 0) continue;
        const Vec3 n = glm::length(p->normal) > 1e-4f ? glm::normalize(p->normal) : Vec3(0, 1, 0);
        const Mat4 model = glm::translate(Mat4(1.0f), p->point + n * 0.01f) * glm::mat4_cast(turnUpTo(n)) *
                           glm::scale(Mat4(1.0f), Vec3(2 * p->radius, 1, 2 * p->radius));
        instances_.push_back({model, glm::mat3(1.0f), Vec4(0, 0, 0, p->opacity), 0.0f});
    }
    if (instances_.size() > first)
        batches_.push_back({&plane, &blobTexture_, kTextured, false, first, instances_.size() - first});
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
    float prevV = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = at(i);
        Vec3 along = at(std::min(i + 1, n - 1)) - at(i > 0 ? i - 1 : 0);
        Vec3 side = glm::cross(along, towardsViewer ? *towardsViewer : eye - p);
        const float len = glm::length(side);
        side = len > 1e-6f ? side / len : Vec3(1, 0, 0);
        const float half = 0.5f * trail.widthAt(ageAt(i));
        // The tail fades out as its points age.
        Vec4 color = trail.color;
        const float left = std::clamp(1.0f - ageAt(i) / life, 0.0f, 1.0f);
        color.w *= left;
        // The picture runs once along the ribbon: its top at the head, its foot at the tail.
        const float v = left;
        const Vec3 l = p - side * half, r = p + side * half;
        if (i > 0) {
            effectVertices_.push_back({prevLeft, prevColor, {0, prevV}});
            effectVertices_.push_back({prevRight, prevColor, {1, prevV}});
            effectVertices_.push_back({r, color, {1, v}});
            effectVertices_.push_back({prevLeft, prevColor, {0, prevV}});
            effectVertices_.push_back({r, color, {1, v}});
            effectVertices_.push_back({l, color, {0, v}});
        }
        prevLeft = l;
        prevRight = r;
        prevColor = color;
        prevV = v;
    }
}

void GlRenderer::addParticles(const ParticleSystem& system, const Vec3& eye, const Vec3& right,
                              const Vec3& up) {
    const Vec3 forward = glm::cross(up, right);
    const float spin = glm::radians(system.spin);
    for (const ParticleSystem::Particle& p : system.particles()) {
        const float half = 0.5f * system.sizeOf(p);
        const Vec4 color = system.colorOf(p);
        Vec3 r = right * half, u = up * half;
        if (system.stretch > 0) {
            // Drawn out along the flight as the eye sees it, by the distance flown in `stretch`
            // seconds.
            const Vec3 toParticle = p.position - eye;
            const float distance = glm::length(toParticle);
            const Vec3 view = distance > 1e-4f ? toParticle / distance : forward;
            const Vec3 across = p.velocity - view * glm::dot(p.velocity, view);
            const float speed = glm::length(across);
            if (speed > 1e-4f) {
                const Vec3 along = across / speed;
                u = along * (half + 0.5f * system.stretch * speed);
                r = glm::normalize(glm::cross(view, along)) * half;
            }
        } else if (spin != 0) {
            // Each particle starts at its own angle and turns at its own rate, either way.
            const float angle =
                p.variant * 6.2831853f + spin * (2 * std::fmod(p.variant * 7.31f, 1.0f) - 1) * p.age;
            const float c = std::cos(angle), s = std::sin(angle);
            const Vec3 r0 = r, u0 = u;
            r = r0 * c + u0 * s;
            u = u0 * c - r0 * s;
        }
        const EffectVertex a{p.position - r - u, color, {0, 0}}, b{p.position + r - u, color, {1, 0}},
            c{p.position + r + u, color, {1, 1}}, d{p.position - r + u, color, {0, 1}};
        effectVertices_.insert(effectVertices_.end(), {a, b, c, a, c, d});
    }
}

const GlTexture* GlRenderer::effectTexture(const std::string& path, const GlTexture& fallback) {
    if (path.empty()) return &fallback;
    const GlTexture* t = spriteTexture(path);
    return t ? t : &fallback;
}

void GlRenderer::drawEffects(const Camera& camera, float aspect) {
    const Node& cam = *camera.node();
    const Vec3 eye = cam.position();
    effectVertices_.clear();
    effectRanges_.clear();
    const auto close = [&](const GlTexture* texture, bool additive, bool overWorld) {
        const size_t first =
            effectRanges_.empty() ? 0 : effectRanges_.back().first + effectRanges_.back().count;
        if (effectVertices_.size() > first)
            effectRanges_.push_back({first, effectVertices_.size() - first, texture, additive, overWorld});
    };
    for (const TrailRenderer* t : trails_) {
        addTrail(*t, eye);
        close(effectTexture(t->texture, textures_.white()), t->additive, false);
    }
    for (const ParticleSystem* p : particleSystems_) {
        addParticles(*p, eye, cam.right(), cam.up());
        close(effectTexture(p->texture, blobTexture_), p->additive, false);
    }
    // The cues, last and over everything of the world, so the ball is never lost behind it.
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float pixelsPerUnit = 0.5f * static_cast<float>(height_) / std::max(tanHalf, 1e-6f);
    for (const ScreenCue* cue : cues_) {
        const Vec3 at = cue->node()->position();
        const float depth = glm::dot(at - eye, cam.forward());
        if (depth < camera.nearClip) continue;
        const float nodePixels = 2 * cue->radius * pixelsPerUnit / depth;
        Vec4 color = cue->color;
        color.w = cue->opacityAt(nodePixels);
        if (color.w <= 0) continue;
        const float half = 0.5f * cue->pixels * depth / pixelsPerUnit;
        const Vec3 r = cam.right() * half, u = cam.up() * half;
        const EffectVertex a{at - r - u, color, {0, 0}}, b{at + r - u, color, {1, 0}},
            c{at + r + u, color, {1, 1}}, d{at - r + u, color, {0, 1}};
        effectVertices_.insert(effectVertices_.end(), {a, b, c, a, c, d});
        close(effectTexture(cue->texture, blobTexture_), true, true);
    }
    if (effectVertices_.empty()) return;

    glBindVertexArray(effectVao_);
    uploadEffectVertices();

    effectShader_->use();
    setUniform(fx_.viewProjection, camera.projection(aspect) * camera.view());
    setUniform(fx_.eye, eye);
    setUniform(fx_.fog, Vec2(camera.fogStart, camera.fogEnd));
    setUniform(fx_.viewForward, cam.forward());
    setUniform(fx_.fogColor, Vec3(camera.clearColor));
    setUniform(fx_.texture, 0);
    setUniform(fx_.nearFade, Vec2(0.8f, 4.0f));
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended ones first, in order; then what glows, whose order matters less.
    for (int pass = 0; pass < 3; ++pass) {
        const bool additive = pass > 0, overWorld = pass == 2;
        if (overWorld) {
            glDisable(GL_DEPTH_TEST);
            setUniform(fx_.nearFade, Vec2(-2.0f, -1.0f));
        } else {
            glEnable(GL_DEPTH_TEST);
        }
        setUniform(fx_.additive, additive ? 1.0f : 0.0f);
        for (const EffectRange& range : effectRanges_) {
            if (range.additive != additive || range.overWorld != overWorld) continue;
            glBindTexture(GL_TEXTURE_2D, range.texture->id);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(range.first), static_cast<GLsizei>(range.count));
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::drawFlash() {
    float strength = 0;
    Vec3 color(1);
    for (const ScreenFlash* f : flashes_)
        if (const float s = f->strength(); s > strength) {
            strength = s;
            color = Vec3(f->color);
        }
    if (strength <= 0) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Light added over the view, never a grey veil.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    flashShader_->use();
    setUniform(flashColor_, Vec4(color, strength));
    glBindVertexArray(effectVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlRenderer::uploadEffectVertices() {
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    const auto bytes = static_cast<GLsizeiptr>(effectVertices_.size() * sizeof(EffectVertex));
    // A fresh store each time, as for the instances: the draws queued so far keep the old one.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, effectVertices_.data());
}

void GlRenderer::drawOverlayTrails() {
    if (overlayTrails_.empty()) return;
    // Every stroke's ribbon first, so they go up in one upload.
    effectVertices_.clear();
    overlayRanges_.clear();
    for (auto [camera, trail] : overlayTrails_) {
        const size_t first = effectVertices_.size();
        // An orthographic view looks along one direction everywhere: the ribbon faces it flat.
        const Vec3 back = -camera->node()->forward();
        addTrail(*trail, camera->node()->position(), &back);
        overlayRanges_.push_back({first, effectVertices_.size() - first});
    }
    if (effectVertices_.empty()) return;
    glBindVertexArray(effectVao_);
    uploadEffectVertices();
    effectShader_->use();
    // No fog and no depth: a stroke lies on the glass, over everything.
    setUniform(fx_.fog, Vec2(1e6f, 2e6f));
    setUniform(fx_.texture, 0);
    setUniform(fx_.nearFade, Vec2(-2.0f, -1.0f));
    setUniform(fx_.additive, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.white().id);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (size_t i = 0; i < overlayTrails_.size(); ++i) {
        const auto [first, count] = overlayRanges_[i];
        if (count == 0) continue;
        const Camera* camera = overlayTrails_[i].first;
        setUniform(fx_.viewProjection, camera->pixelProjection(width_, height_) * camera->view());
        setUniform(fx_.eye, camera->node()->position());
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

const Sprite* GlRenderer::loadSprite(const std::string& path) {
    if (brokenSprites_.count(path)) return nullptr;
    try {
        return resources_.loadSprite(path);
    } catch (const std::exception& e) {
        // An unreadable image is a broken asset: say so once and draw it untextured.
        std::fprintf(stderr, "longshot: %s\n", e.what());
        brokenSprites_.insert(path);
    }
    return nullptr;
}

const GlTexture* GlRenderer::spriteTexture(const std::string& path) {
    const Sprite* sprite = loadSprite(path);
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

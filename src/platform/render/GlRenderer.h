#pragma once

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SunLight.h"
#include "platform/render/GlShader.h"
#include "platform/render/GlTexture.h"
#include "platform/render/GlUiRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCover.h"

namespace ls {

class BlobShadow;
class Camera;
class Canvas;
class MeshRenderer;
class ParticleSystem;
class ScreenCue;
class ScreenFlash;
class SunLight;
class TrailRenderer;
class Node;
class Resources;
struct Sprite;

// The light of the field this frame: the scene's SunLight, or its defaults without one.
struct Lighting : SunLook {
    // The direction the sunlight travels: from high behind the kicker's left shoulder, so the faces
    // the camera sees down the course are lit.
    Vec3 sunDirection = glm::normalize(Vec3(0.35f, -0.85f, 0.4f));
};

// OpenGL 3.3 core renderer. Build it with the window's context current; it uploads the primitive
// meshes once and keeps textures cached by file, so a frame only sets uniforms and draws.
class GlRenderer final : public Renderer {
public:
    GlRenderer(Resources& resources, GlslDialect dialect = GlslDialect::Core330);
    ~GlRenderer() override;

    void present(Scene& scene) override;
    bool readFrame(Image& out) override;
    void recordTexts(bool on) override;
    std::vector<DrawnText> textsDrawn() const override;

    // Draws every mesh at its finest level of detail, culling none: the picture culling and
    // levels of detail are checked against.
    void setFullDetail(bool on) { fullDetail_ = on; }
    // Leaves out the sun's shadows, the smoothing of edges, the blob shadows and the texts'
    // outlines and shadows: the bare frame the render benchmark weighs them against.
    void setPlainLook(bool on);
    // What the last frame drew of the world's meshes.
    struct MeshStats {
        int draws = 0;    // meshes drawn
        int batches = 0;  // the instanced draw calls they took
        int triangles = 0;
        int culled = 0;
    };
    const MeshStats& meshStats() const { return stats_; }
    // The render benchmark's counts of what a frame shaded, taken only while on: an occlusion
    // query around each pass (the sun's shadow map, the world with its effects, the smoothing of
    // its edges, the interface with overlay trails and advertisements), read back by
    // frameCounts() once the frame is drawn. The rasteriser is also drained (glFinish) around
    // each pass, so that each pass's wall time is its own; the frame as a whole then runs a
    // little slower.
    void setCounting(bool on);
    struct FrameCounts {
        // Fragments that passed the depth test (the shadow map's are texels of its depth).
        double shadowPixels = 0, worldPixels = 0, smoothPixels = 0, uiPixels = 0;
        double shadowMs = 0, worldMs = 0, smoothMs = 0, uiMs = 0;
    };
    FrameCounts frameCounts();

    Lighting& lighting() { return lighting_; }
    const TextureCache& textures() const { return textures_; }
    const GlUiRenderer& ui() const { return *ui_; }

    // The camera the world is seen through: the active camera on the node named "Camera", else
    // the first active camera in the scene.
    static Camera* mainCamera(Scene& scene);

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    // What one mesh of an instanced draw brings: the vertex attributes 3 to 11 of the lit programs.
    struct Instance {
        Mat4 model;
        glm::mat3 normalMatrix;
        Vec4 color;
        float lit;  // 1 lit by the sun and ambient, 0 its own colour
    };
    // The lit programs: lighting per fragment (round shapes) or per vertex (flat faces and unlit
    // meshes, where it is the same for every pixel of a face), with a texture or without.
    static constexpr int kPixelLight = 1, kTextured = 2, kShadowed = 4, kLitPrograms = 8;
    struct MeshDraw {
        Instance instance;
        const GlTexture* texture;
        const GpuMesh* mesh;
        float distance;  // from the camera, for back-to-front blending
        int program;
        bool mirrored;  // a mirroring scale turns the winding inside out
        // A horizontal plane facing up at the camera, drawn with the other ground layers.
        bool ground;
        // The sphere around the mesh as placed, for choosing what casts into the sun's map.
        Vec3 centre;
        float radius;
        // A model's mesh: the box around it in its own frame (centre, half sizes); none (zero
        // sizes) for a primitive shape.
        Vec3 boxCentre{0.0f}, boxHalf{0.0f};
    };
    // Consecutive instances drawn with one call.
    struct Batch {
        const GpuMesh* mesh;
        const GlTexture* texture;
        int program;
        bool mirrored;
        size_t first, count;
    };
    // What the main camera sees this frame, for culling and levels of detail.
    struct View {
        bool active = false;
        Vec4 planes[6];  // the frustum's, pointing inwards
        // Beyond this depth along the view everything is the fog's colour.
        float fogEnd = 0;
        Vec3 eye{0.0f}, forward{0.0f, 0.0f, 1.0f};
        // Pixels on screen of one world unit seen at one unit's distance.
        float pixelsAtUnitDistance = 1;
    };

    // A model's meshes on the GPU, and where its parts place them.
    struct GpuModel {
        struct Mesh {
            GpuMesh gpu;
            Vec3 centre{0.0f};  // of the sphere around the mesh, in its part's frame
            float radius = 0;
            Vec3 half{0.0f};  // of the box around it, in the same frame
            int triangles = 0;
        };
        struct Piece {
            std::string part;
            Mat4 toModel;
            int mesh;
        };
        std::vector<Mesh> meshes;
        std::vector<Piece> pieces;
    };

    static GpuMesh upload(const MeshData& data);
    static void release(GpuMesh& mesh);
    void uploadMeshes();
    // Uploaded on first use; null (said once) for a model that is missing or broken.
    const GpuModel* gpuModel(const std::string& path);
    void prepareView(const Camera* camera, float aspect);
    // Meshes of the world, and the canvases (whose trees are not part of the world).
    // Below an orthographic camera only trails are collected, for that camera.
    void collect(Node& node, const Vec3& eye, bool inUi, const Camera* overlay);
    // The mesh a renderer is drawn with at this distance, null when it cannot be seen.
    const GpuMesh* visibleMesh(const MeshRenderer& r, const Mat4& model, float distance);
    // Whether a sphere at that distance from the eye can be seen this frame.
    bool inView(const Vec3& centre, float radius) const;
    // The draws of a renderer that names a model.
    void collectModel(const MeshRenderer& r, const Mat4& model, const Vec3& eye);
    // Queues one mesh of a renderer; `plane` for the plane shape, which may be a layer of ground.
    MeshDraw& addDraw(const MeshRenderer& r, const GpuMesh& mesh, const Mat4& model, float distance,
                      bool pixelLight, bool plane, const Vec3& eye, const Vec3& centre, float radius);
    void drawSky(const Camera& camera, float aspect);
    // The sun's view around where the camera looks: sets lightViewProjection_ and shadowMatrix_,
    // and the box of the sun's frame the map covers.
    void placeShadowMap(const Camera& camera);
    // Whether a sphere of the world lies within the map's box, so it may cast into it.
    bool castsIntoShadowMap(const Vec3& centre, float radius) const;
    // Fills the depth map with batches [first, last).
    void drawShadowMap(size_t first, size_t last);

    void drawMeshes(const Camera& camera, float aspect);
    // Appends the batches of draws[first, last), in order; `regroup` first gathers the draws that
    // share a mesh, texture and program, each group where its first member stood.
    void addBatches(std::vector<MeshDraw>& draws, size_t first, size_t last, bool regroup);
    // With `depthOnly` the batches only fill the bound depth buffer, through the depth program.
    void drawBatches(size_t first, size_t last, bool depthOnly = false);
    // Uploads the frame's instances at once, so no draw already queued refers to what changes.
    void uploadInstances();
    // Blob shadows on the ground, one batch: after the opaque world, which hides them where it
    // stands in front, before anything blended.
    void addShadows();
    // Trails as ribbons turned towards the camera, particles as camera-facing quads; blended.
    void drawEffects(const Camera& camera, float aspect);
    // The ribbon turns towards the eye, or towards `towardsViewer` where that is given.
    void addTrail(const TrailRenderer& trail, const Vec3& eye, const Vec3* towardsViewer = nullptr);
    void addParticles(const ParticleSystem& system, const Vec3& eye, const Vec3& right, const Vec3& up);
    // The picture an effect names, or `fallback` for none (or one that cannot be read).
    const GlTexture* effectTexture(const std::string& path, const GlTexture& fallback);
    // The strongest flash under way, over the world and under the interface.
    void drawFlash();
    // The trails of orthographic cameras, over the user interface.
    void drawOverlayTrails();
    void uploadEffectVertices();
    // Null for a path with no sprite (drawn untextured).
    const Sprite* loadSprite(const std::string& path);
    // The texture of a mesh's sprite; the interface draws its sprites from its own atlas.
    const GlTexture* spriteTexture(const std::string& path);

    Resources& resources_;
    Lighting lighting_;
    TextureCache textures_;
    std::unordered_set<std::string> brokenSprites_;
    struct LitUniforms {
        int viewProjection, texture, sunDirection, sunColor, skyAmbient, groundAmbient, eye, fog, fogColor,
            shadowMatrix, shadowMap, shadowStrength, viewForward;
    };
    struct LitProgram {
        std::unique_ptr<GlShader> shader;
        LitUniforms u{};
    };
    std::array<LitProgram, kLitPrograms> lit_;
    void useLit(int program);
    int litInUse_ = -1;
    std::unique_ptr<GlShader> skyShader_;
    std::unique_ptr<GlShader> depthShader_;
    int depthViewProjection_ = -1;
    // The sun's depth map, and the matrix from the world to its texture coordinates and depth.
    static constexpr int kShadowMapSize = 1024;
    unsigned shadowMap_ = 0, shadowFramebuffer_ = 0;
    Mat4 shadowMatrix_{1.0f};
    // The world's size of one of the map's texels.
    float shadowTexel_ = 1.0f;
    Mat4 lightViewProjection_{1.0f};
    // The turn into the sun's frame, and the box there that the map covers (centre, half sizes).
    Mat4 lightTurn_{1.0f};
    Vec3 lightBoxCentre_{0.0f}, lightBoxHalf_{0.0f};
    std::vector<MeshDraw> casters_;
    // The world is drawn to a texture, then smoothed from it into the window (broken: the
    // context cannot, and it is drawn straight into the window).
    unsigned worldFramebuffer_ = 0, worldColor_ = 0, worldDepth_ = 0;
    glm::ivec2 worldSize_{0, 0};
    bool worldBroken_ = false;
    std::unique_ptr<GlShader> smoothShader_;
    struct SmoothUniforms {
        int scene, texel;
    } smooth_{};
    // Where the world is being drawn: the framebuffer and its viewport.
    unsigned drawFramebuffer_ = 0;
    std::array<int, 4> viewport_{0, 0, 1, 1};
    // The world's texture at the screen's size; false when there is none.
    bool prepareWorldTarget();
    // Smooths the world's boxes that the interface's opaque blocks leave uncovered
    // (smoothBoxes_, in the game's screen) into the window, whose screen starts at (left, bottom).
    void smoothEdges(int left, int bottom);
    std::array<std::array<GpuMesh, kDetailLevels>, kPrimitiveShapeCount> meshes_{};
    // By resource path; pointers into it stay valid as it grows, so batches may hold them.
    std::map<std::string, std::unique_ptr<GpuModel>, std::less<>> models_;
    // Radius of the sphere around each unit shape, centred on the node.
    std::array<float, kPrimitiveShapeCount> shapeRadius_{};
    bool fullDetail_ = false;
    bool plainLook_ = false;
    View view_;
    MeshStats stats_;
    // Kept between frames so collecting the scene does not allocate once they have grown.
    std::vector<MeshDraw> opaque_;
    std::vector<MeshDraw> translucent_;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    std::vector<std::pair<size_t, size_t>> grouping_;  // (group, position) while regrouping
    std::vector<size_t> groupFirst_;                   // each group's first draw
    unsigned instanceVbo_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<const BlobShadow*> shadows_;
    // The first active SunLight met while collecting, which sets lighting_.
    const SunLight* sun_ = nullptr;
    // A white disc whose alpha falls softly from the centre to the rim.
    GlTexture blobTexture_;
    std::vector<const TrailRenderer*> trails_;
    std::vector<std::pair<const Camera*, const TrailRenderer*>> overlayTrails_;
    std::vector<const ParticleSystem*> particleSystems_;
    std::vector<const ScreenFlash*> flashes_;
    std::vector<const ScreenCue*> cues_;
    // The effects' vertices drawn with one picture and one way of blending.
    struct EffectRange {
        size_t first, count;
        const GlTexture* texture;
        bool additive;
        bool overWorld;  // not hidden by the world: the cues
    };
    std::vector<EffectRange> effectRanges_;
    std::unique_ptr<GlShader> flashShader_;
    int flashColor_ = -1;
    struct EffectVertex {
        Vec3 position;
        Vec4 color;
        Vec2 uv;  // across a particle, for its round shape
    };
    std::vector<EffectVertex> effectVertices_;
    std::unique_ptr<GlShader> effectShader_;
    unsigned effectVao_ = 0, effectVbo_ = 0;
    // Where each overlay stroke's ribbon lies in effectVertices_.
    std::vector<std::pair<size_t, size_t>> overlayRanges_;
    struct EffectUniforms {
        int viewProjection, eye, fog, fogColor, texture, nearFade, additive, viewForward;
    } fx_{};
    std::unique_ptr<GlUiRenderer> ui_;
    // The game's screen, and the window's back buffer it sits in.
    int width_ = 0, height_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    // Sets the world's depth to the nearest under the interface's opaque blocks (see the .cpp).
    void coverWithInterface();
    std::vector<Rect> cover_;
    // The blocks' pixels whose world is never drawn, and the rest of the screen in boxes.
    std::vector<PixelBox> coverBoxes_, smoothBoxes_;
    enum { kShadowPass, kWorldPass, kSmoothPass, kUiPass, kPasses };
    // While counting, a stretch of one pass: the rasteriser drained at both ends, its wall time
    // and the fragments of its occlusion query added to the pass's figures. Nothing otherwise.
    void beginPass(int pass);
    void endPass(int pass);
    // The passes' occlusion queries while counting (0 when not), and their figures this frame.
    unsigned countQueries_[kPasses] = {};
    double passMs_[kPasses] = {};
    double passPixels_[kPasses] = {};
    std::chrono::steady_clock::time_point passStart_;

    struct SkyUniforms {
        int forward, right, up, horizon, zenith, farGround, eyeHeight, fog;
    } sky_{};
    GpuMesh skyGrid_;
    // This frame's: the ground's opaque quads, the sky's cells that lie wholly on them, and the
    // corners of the cells drawn.
    std::vector<Mat4> groundQuads_;
    std::vector<char> skyHidden_;
    std::vector<uint16_t> skyIndices_;
};

}  // namespace ls

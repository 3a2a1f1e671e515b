/*
 * Turns the bytes of a binary glTF model into a Model: a flat list of parts that name their parent
 * by index, and the meshes those parts share. loadModel lets tinygltf parse the container, then
 * walks one scene's nodes with its own stack. The first node to name a mesh has appendPrimitive
 * merge that mesh's primitives into one MeshData, reading each attribute through an
 * AccessorReader. Vertices and node transforms are mirrored in x separately, so the two must
 * change together. A failed check throws an AssetError, and no partial model is returned.
 */
#include "platform/assets/ModelLoader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <iterator>
#include <limits>

#include "platform/assets/SceneLoader.h"

namespace ls {

namespace {

// One accessor's elements read as floats: normalized integers become [0, 1], whatever the
// buffer view's stride. Every byte it reads is checked to lie inside its buffer.
class AccessorReader {
public:
    // Does the layout and range checks once, so that get and index can read without any. The
    // message parts are set first because fail uses them.
    AccessorReader(const tinygltf::Model& m, int index, const std::string& origin, const char* what)
        : origin_(origin), what_(what) {
        if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) fail("names no accessor");
        const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
        // A sparse accessor replaces some elements with values stored elsewhere; reading the base
        // view alone would give the wrong ones.
        if (a.sparse.isSparse) fail("is a sparse accessor");
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
            fail("has no buffer view");
        const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= m.buffers.size()) fail("has no buffer");
        const std::vector<unsigned char>& buffer = m.buffers[static_cast<size_t>(view.buffer)].data;
        components_ = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        componentSize_ = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        // The view's own stride, or the packed element size when the view gives none; tinygltf
        // answers -1 for a stride it cannot accept.
        const int stride = a.ByteStride(view);
        if (components_ <= 0 || componentSize_ <= 0 || stride <= 0) fail("has an unknown layout");
        type_ = a.componentType;
        normalized_ = a.normalized;
        count_ = a.count;
        stride_ = static_cast<size_t>(stride);
        const size_t element = static_cast<size_t>(components_ * componentSize_);
        // With no elements count_ - 1 would wrap around, so data_ stays null and nothing may be
        // read.
        if (count_ > 0) {
            // The last element ends inside the view, and the view inside the buffer.
            const size_t limit = std::numeric_limits<size_t>::max() / 2;
            // Dividing the limit keeps count times stride from wrapping, and two values of at most
            // half the range can be added without overflow.
            if (count_ > limit / stride_ || a.byteOffset > limit || view.byteOffset > limit ||
                view.byteLength > limit)
                fail("is out of range");
            // The last element needs no padding after it: ten elements of 12 bytes, stride 16,
            // offset 4, end at 4 + 9 * 16 + 12 = 160.
            const size_t end = a.byteOffset + (count_ - 1) * stride_ + element;
            if (end > view.byteLength || view.byteOffset + view.byteLength > buffer.size())
                fail("reaches past its buffer");
            data_ = buffer.data() + view.byteOffset + a.byteOffset;
        }
    }

    size_t count() const { return count_; }
    int components() const { return components_; }

    // The caller keeps i below count() and c below components(); neither is checked here.
    float get(size_t i, int c) const {
        const unsigned char* p = data_ + i * stride_ + static_cast<size_t>(c * componentSize_);
        switch (type_) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return read<float>(p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return scaled(read<uint8_t>(p), 255.0f);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return scaled(read<uint16_t>(p), 65535.0f);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                // A float cannot hold every whole number above 2^24, so indices are read through
                // index() instead.
                return static_cast<float>(read<uint32_t>(p));
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                return std::max(scaled(read<int8_t>(p), 127.0f), -1.0f);
            case TINYGLTF_COMPONENT_TYPE_SHORT:
                return std::max(scaled(read<int16_t>(p), 32767.0f), -1.0f);
            default:
                fail("has an unknown component type");
        }
        return 0;
    }

    // An index: integer components only, exactly.
    uint32_t index(size_t i) const {
        // Only the first component is read; appendPrimitive checks that there is just one.
        const unsigned char* p = data_ + i * stride_;
        switch (type_) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return read<uint8_t>(p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return read<uint16_t>(p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                return read<uint32_t>(p);
            default:
                fail("holds indices that are not unsigned integers");
        }
        return 0;
    }

    // Public so that appendPrimitive can report a mismatch between accessors in the same words as
    // a fault found here.
    [[noreturn]] void fail(const std::string& why) const {
        throw AssetError(origin_ + ": the " + what_ + " " + why);
    }

private:
    // Copied bytewise because an element may start at an address not aligned for T.
    template <typename T>
    static T read(const unsigned char* p) {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // A normalized byte of 51 becomes 51 / 255 = 0.2; without the flag it stays 51.
    template <typename T>
    float scaled(T v, float max) const {
        return normalized_ ? static_cast<float>(v) / max : static_cast<float>(v);
    }

    // Held by reference: the origin string must outlive the reader.
    const std::string& origin_;
    const char* what_;
    // Points into a buffer of the tinygltf model, which must stay alive and unchanged while the
    // reader is used.
    const unsigned char* data_ = nullptr;
    size_t count_ = 0, stride_ = 0;
    int components_ = 0, componentSize_ = 0, type_ = 0;
    bool normalized_ = false;
};

// glTF to the game: mirror x.
Vec3 mirrored(float x, float y, float z) { return {-x, y, z}; }

// Images are left undecoded: nothing of a picture is held for a model that is painted.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // True tells tinygltf that the image was handled; false would fail the whole load.
    return true;
}

// Adds one primitive behind those already in `out`, shifting its indices by the vertices that were
// there. A throw may leave `out` half filled, so the caller must drop it.
void appendPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, MeshData& out,
                     const std::string& origin) {
    // tinygltf leaves the mode negative when the file gives none, and glTF's default is triangles.
    const int mode = prim.mode < 0 ? TINYGLTF_MODE_TRIANGLES : prim.mode;
    if (mode != TINYGLTF_MODE_TRIANGLES) throw AssetError(origin + ": a mesh is not made of triangles");
    const auto attribute = [&](const char* name) {
        const auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    const int positionIndex = attribute("POSITION");
    const int normalIndex = attribute("NORMAL");
    if (positionIndex < 0 || normalIndex < 0)
        throw AssetError(origin + ": a mesh lacks positions or normals");
    const AccessorReader positions(m, positionIndex, origin, "positions");
    const AccessorReader normals(m, normalIndex, origin, "normals");
    if (positions.components() != 3 || normals.components() != 3 || normals.count() != positions.count())
        positions.fail("do not match the normals");
    // White leaves the vertex colour unchanged when there is no material.
    Vec4 base(1.0f);
    if (prim.material >= 0 && static_cast<size_t>(prim.material) < m.materials.size()) {
        const std::vector<double>& f =
            m.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) base = Vec4(f[0], f[1], f[2], f[3]);
    }
    const size_t first = out.vertices.size();
    const size_t count = positions.count();
    // The limit covers the whole mesh, not one primitive: 40000 vertices followed by 30000 are
    // refused. It also makes the casts to uint16_t below lossless.
    if (first + count > std::numeric_limits<uint16_t>::max())
        throw AssetError(origin + ": a mesh has more vertices than 16-bit indices reach");
    // Either stays null when the primitive lacks the attribute, and the loop then uses white or
    // (0, 0).
    std::unique_ptr<AccessorReader> colors, uvs;
    if (const int c = attribute("COLOR_0"); c >= 0) {
        colors = std::make_unique<AccessorReader>(m, c, origin, "vertex colours");
        if (colors->count() != count || colors->components() < 3) colors->fail("do not match the positions");
    }
    if (const int t = attribute("TEXCOORD_0"); t >= 0) {
        uvs = std::make_unique<AccessorReader>(m, t, origin, "texture coordinates");
        if (uvs->count() != count || uvs->components() != 2) uvs->fail("do not match the positions");
    }
    for (size_t i = 0; i < count; ++i) {
        MeshVertex v;
        v.position = mirrored(positions.get(i, 0), positions.get(i, 1), positions.get(i, 2));
        const Vec3 n = mirrored(normals.get(i, 0), normals.get(i, 1), normals.get(i, 2));
        // Normalizing a zero vector would divide by zero, so such a normal points up instead.
        v.normal = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
        v.uv = uvs ? Vec2(uvs->get(i, 0), uvs->get(i, 1)) : Vec2(0.0f);
        Vec4 color(1.0f);
        if (colors)
            color = Vec4(colors->get(i, 0), colors->get(i, 1), colors->get(i, 2),
                         colors->components() == 4 ? colors->get(i, 3) : 1.0f);
        v.color = color * base;
        out.vertices.push_back(v);
    }
    if (prim.indices >= 0) {
        const AccessorReader indices(m, prim.indices, origin, "indices");
        if (indices.components() != 1 || indices.count() % 3 != 0) indices.fail("are not whole triangles");
        for (size_t i = 0; i < indices.count(); ++i) {
            const uint32_t index = indices.index(i);
            // Compared with this primitive's own count, so it cannot reach another's vertices.
            // With 100 vertices already in the mesh, index 5 is stored as 105.
            if (index >= count) indices.fail("point past the vertices");
            out.indices.push_back(static_cast<uint16_t>(first + index));
        }
    } else {
        // Without indices, each three vertices in a row form a triangle.
        if (count % 3 != 0) positions.fail("are not whole triangles");
        for (size_t i = 0; i < count; ++i) out.indices.push_back(static_cast<uint16_t>(first + i));
    }
}

}  // namespace

// Parts come out with each parent before its children, so one pass in order can build on the
// parents.
std::unique_ptr<Model> loadModel(const uint8_t* data, size_t size, const std::string& origin) {
    // tinygltf takes the length as an unsigned int, and the cast below would cut off a larger one.
    if (size > std::numeric_limits<unsigned int>::max()) throw AssetError(origin + ": too large for a model");
    tinygltf::TinyGLTF gltf;
    // Has to be set before the load, which calls it while parsing.
    gltf.SetImageLoader(skipImage, nullptr);
    tinygltf::Model m;
    std::string error, warning;
    if (!gltf.LoadBinaryFromMemory(&m, &error, &warning, data, static_cast<unsigned int>(size)))
        throw AssetError(origin + ": not a readable binary glTF model: " + error);

    auto model = std::make_unique<Model>();
    // The glTF mesh each of ours was made from, so a mesh placed on two nodes is read once.
    std::vector<int> meshOf(m.meshes.size(), -1);
    // The default scene is optional in glTF; without one the first scene is used.
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (static_cast<size_t>(sceneIndex) >= m.scenes.size()) throw AssetError(origin + ": has no scene");
    // Depth first from the scene's roots; a node met twice (a cycle, or two parents) is refused.
    std::vector<bool> visited(m.nodes.size(), false);
    // `node` indexes the glTF nodes, `parent` the parts already made, with -1 for a root.
    struct Pending {
        int node, parent;
    };
    std::vector<Pending> stack;
    const std::vector<int>& roots = m.scenes[static_cast<size_t>(sceneIndex)].nodes;
    // Pushed in reverse so that they pop in file order: for roots 3 and 7, 7 goes in first and 3
    // comes out first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
    // Whether the bounds hold a point yet; the first vertex sets them and later ones widen them.
    bool any = false;
    while (!stack.empty()) {
        const Pending at = stack.back();
        stack.pop_back();
        // The range is tested first, since `visited` is indexed with the same number.
        if (at.node < 0 || static_cast<size_t>(at.node) >= m.nodes.size() ||
            visited[static_cast<size_t>(at.node)])
            throw AssetError(origin + ": its node tree is not a tree");
        visited[static_cast<size_t>(at.node)] = true;
        const tinygltf::Node& n = m.nodes[static_cast<size_t>(at.node)];
        Model::Part part;
        part.name = n.name;
        part.parent = at.parent;
        Mat4 local(1.0f);
        // glTF and glm both store matrices by columns, so element c * 4 + r is column c, row r,
        // and the translation sits in elements 12 to 14.
        if (n.matrix.size() == 16) {
            Mat4 g;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    g[c][r] = static_cast<float>(n.matrix[static_cast<size_t>(c * 4 + r)]);
            // Mirrored on both sides: S g S with S = diag(-1, 1, 1).
            const Mat4 s = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
            // A translation of (2, 3, 4) becomes (-2, 3, 4), as mirrored() would give.
            local = s * g * s;
            Vec3 skew;
            Vec4 perspective;
            // These fill the part's own fields; toModel below is built from `local` itself, not
            // from them.
            glm::decompose(local, part.scale, part.rotation, part.position, skew, perspective);
        } else {
            if (n.translation.size() == 3)
                part.position =
                    mirrored(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                             static_cast<float>(n.translation[2]));
            // glTF stores x, y, z, w, while Quat takes w first. Negating y and z reverses turns
            // about those axes and leaves a turn about x as it was.
            if (n.rotation.size() == 4)
                // A turn about an axis, mirrored: the same angle about the mirrored axis, reversed.
                part.rotation = glm::normalize(
                    Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                         -static_cast<float>(n.rotation[1]), -static_cast<float>(n.rotation[2])));
            // Scale needs no mirroring: the two sign changes on x cancel.
            if (n.scale.size() == 3)
                part.scale = Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                                  static_cast<float>(n.scale[2]));
            local = glm::translate(Mat4(1.0f), part.position) * glm::mat4_cast(part.rotation) *
                    glm::scale(Mat4(1.0f), part.scale);
        }
        // The parent's part was finished before its children were pushed, so its toModel is
        // already complete.
        part.toModel = at.parent >= 0 ? model->parts[static_cast<size_t>(at.parent)].toModel * local : local;
        if (n.mesh >= 0) {
            if (static_cast<size_t>(n.mesh) >= m.meshes.size())
                throw AssetError(origin + ": a node names no mesh");
            // A reference, so that assigning it records the mesh for later nodes; meshOf never
            // changes size, which keeps it valid.
            int& ours = meshOf[static_cast<size_t>(n.mesh)];
            if (ours < 0) {
                MeshData mesh;
                for (const tinygltf::Primitive& prim : m.meshes[static_cast<size_t>(n.mesh)].primitives)
                    appendPrimitive(m, prim, mesh, origin);
                ours = static_cast<int>(model->meshes.size());
                model->meshes.push_back(std::move(mesh));
            }
            part.mesh = ours;
            // Done for each placement, since a shared mesh lands elsewhere under another node's
            // toModel.
            for (const MeshVertex& v : model->meshes[static_cast<size_t>(ours)].vertices) {
                const Vec3 p = Vec3(part.toModel * Vec4(v.position, 1.0f));
                model->boundsMin = any ? glm::min(model->boundsMin, p) : p;
                model->boundsMax = any ? glm::max(model->boundsMax, p) : p;
                any = true;
            }
        }
        // Taken before the push, when the size is the index this part is about to get.
        const int self = static_cast<int>(model->parts.size());
        model->parts.push_back(std::move(part));
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back({*it, self});
    }
    return model;
}

// The file name serves as the origin in messages. An empty file passes the open check and is
// refused by loadModel.
std::unique_ptr<Model> loadModelFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file + ": cannot be read");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadModel(bytes.data(), bytes.size(), file);
}

}  // namespace ls

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/ModelLoader.h"
#include "platform/assets/SceneLoader.h"

namespace {

using nlohmann::json;

// A binary glTF file put together by hand: the JSON chunk and one binary chunk.
std::vector<uint8_t> glb(const json& doc, const std::vector<uint8_t>& bin) {
    std::string text = doc.dump();
    while (text.size() % 4) text += ' ';
    std::vector<uint8_t> body = bin;
    while (body.size() % 4) body.push_back(0);
    std::vector<uint8_t> out;
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32(0x46546C67);  // "glTF"
    u32(2);
    u32(static_cast<uint32_t>(12 + 8 + text.size() + 8 + body.size()));
    u32(static_cast<uint32_t>(text.size()));
    u32(0x4E4F534A);  // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    u32(static_cast<uint32_t>(body.size()));
    u32(0x004E4942);  // "BIN\0"
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

template <typename T>
void put(std::vector<uint8_t>& bin, std::initializer_list<T> values) {
    for (T v : values) {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        bin.insert(bin.end(), bytes, bytes + sizeof(T));
    }
}

// One triangle, front-facing towards glTF's +z (counter-clockwise seen from there), painted with
// 8-bit vertex colours and a material's base colour; placed on a child node below a moved root.
struct Fixture {
    std::vector<uint8_t> bin;
    json doc;

    Fixture() {
        put<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});                         // positions, 36 bytes
        put<float>(bin, {0, 0, 1, 0, 0, 1, 0, 0, 1});                         // normals, 36 bytes
        put<uint8_t>(bin, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255});  // colours, 12 bytes
        put<uint16_t>(bin, {0, 1, 2});                                        // indices, 6 bytes
        doc = {
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0}}}}},
            {"nodes",
             {{{"name", "Root"}, {"translation", {1, 2, 3}}, {"children", {1}}},
              {{"name", "Leaf"},
               {"mesh", 0},
               {"translation", {0, 1, 0}},
               {"rotation", {0, 0.7071068, 0, 0.7071068}}}}},
            {"materials", {{{"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 1, 1, 1}}}}}}},
            {"meshes",
             {{{"primitives",
                {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"COLOR_0", 2}}},
                  {"indices", 3},
                  {"material", 0}}}}}}},
            {"buffers", {{{"byteLength", bin.size()}}}},
            {"bufferViews",
             {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
              {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
              {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 12}},
              {{"buffer", 0}, {"byteOffset", 84}, {"byteLength", 6}}}},
            {"accessors",
             {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
              {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
              {{"bufferView", 2},
               {"componentType", 5121},
               {"normalized", true},
               {"count", 3},
               {"type", "VEC4"}},
              {{"bufferView", 3}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
        };
    }

    std::unique_ptr<ls::Model> load() const {
        const std::vector<uint8_t> bytes = glb(doc, bin);
        return ls::loadModel(bytes.data(), bytes.size(), "test.glb");
    }
};

void expectNear(const ls::Vec3& a, const ls::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(ModelLoader, ReadsTheTreeMirroredIntoTheGamesAxesWithColoursAndFrontFacesKept) {
    const auto model = Fixture().load();
    ASSERT_EQ(model->parts.size(), 2u);
    const ls::Model::Part& root = model->parts[0];
    const ls::Model::Part* leaf = model->find("Leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(root.name, "Root");
    EXPECT_EQ(root.mesh, -1);
    EXPECT_EQ(leaf->parent, 0);
    ASSERT_EQ(leaf->mesh, 0);
    // x is mirrored: glTF's right-handed +x is the game's -x.
    expectNear(root.position, {-1, 2, 3});
    // A quarter turn about y (glTF: +z towards +x) stays a quarter turn that takes +z to the
    // mirrored +x, the game's -x.
    expectNear(leaf->rotation * ls::Vec3(0, 0, 1), {-1, 0, 0});
    expectNear(ls::Vec3(leaf->toModel * ls::Vec4(0, 0, 0, 1)), {-1, 3, 3});

    const ls::MeshData& mesh = model->meshes[0];
    ASSERT_EQ(mesh.vertices.size(), 3u);
    expectNear(mesh.vertices[1].position, {-1, 0, 0});
    expectNear(mesh.vertices[0].normal, {0, 0, 1});
    // Vertex colour times the material's base colour.
    EXPECT_FLOAT_EQ(mesh.vertices[0].color.x, 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].color.y, 1.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].color.x, 0.0f);
    // The renderer's front faces: the plain cross product of the edges points away from the
    // normal, as on the primitive shapes.
    ASSERT_EQ(mesh.indices.size(), 3u);
    const ls::Vec3 a = mesh.vertices[mesh.indices[0]].position, b = mesh.vertices[mesh.indices[1]].position,
                   c = mesh.vertices[mesh.indices[2]].position;
    EXPECT_LT(glm::dot(glm::cross(b - a, c - a), mesh.vertices[0].normal), 0.0f);
    // Bounds of the placed triangle: moved to (-1, 3, 3), its corner at glTF's +x (the game's -x)
    // turned to -z, in both worlds.
    expectNear(model->boundsMin, {-1, 3, 2});
    expectNear(model->boundsMax, {-1, 4, 3});
}

TEST(ModelLoader, RefusesWhatItCannotDrawNamingTheFile) {
    struct Case {
        const char* what;
        void (*spoil)(Fixture&);
    };
    const Case cases[] = {
        {"not a glTF file", [](Fixture& f) { f.doc = json::object(); }},
        {"an accessor past its view", [](Fixture& f) { f.doc["accessors"][0]["count"] = 4; }},
        {"an accessor offset past its view", [](Fixture& f) { f.doc["accessors"][2]["byteOffset"] = 8; }},
        {"an index past the vertices", [](Fixture& f) { f.bin[88] = 7; }},
        {"lines instead of triangles", [](Fixture& f) { f.doc["meshes"][0]["primitives"][0]["mode"] = 1; }},
        {"no normals", [](Fixture& f) { f.doc["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL"); }},
        {"colours for fewer vertices", [](Fixture& f) { f.doc["accessors"][2]["count"] = 2; }},
        {"a node that is its own child", [](Fixture& f) { f.doc["nodes"][1]["children"] = {1}; }},
        {"a scene root that does not exist", [](Fixture& f) { f.doc["scenes"][0]["nodes"] = {5}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.spoil(f);
        try {
            f.load();
            ADD_FAILURE() << "loaded";
        } catch (const ls::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("test.glb"), std::string::npos) << e.what();
        }
    }
    const std::vector<uint8_t> truncated{'g', 'l', 'T', 'F'};
    EXPECT_THROW(ls::loadModel(truncated.data(), truncated.size(), "test.glb"), ls::AssetError);
    EXPECT_THROW(ls::loadModelFile("/nonexistent/model.glb"), ls::AssetError);
}

}  // namespace

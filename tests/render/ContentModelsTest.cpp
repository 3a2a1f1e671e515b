#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/ModelLoader.h"
#include "platform/assets/Resources.h"
#include "support/BuildPaths.h"
#include "support/HeadlessGame.h"

// The committed models against what the scenes and prefabs expect of them: the content scripts
// write both, and a model exported again (or a prefab changed) must still fit.
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path resources() { return fs::path(testing_support::sourceDir()) / "assets" / "resources"; }

// A mesh renderer that names a model, and the node it sits on.
struct Use {
    std::string file;  // the scene or prefab
    std::string node;  // slash path inside it
    std::string model, part;
    json position;           // the node's own position
    std::string parentName;  // of the node's parent
    std::string parentPart;  // the part of the same model the parent node draws, if any
};

class Content {
public:
    Content() {
        for (const fs::path& dir : {resources(), resources().parent_path() / "scenes"})
            for (const auto& entry : fs::recursive_directory_iterator(dir))
                if (entry.path().extension() == ".json") readFile(entry.path());
    }

    const std::vector<std::unique_ptr<Use>>& uses() const { return uses_; }

    const ls::Model& model(const std::string& path) {
        auto& slot = models_[path];
        if (!slot) slot = ls::loadModelFile((resources() / (path + ".glb")).string());
        return *slot;
    }

private:
    void readFile(const fs::path& path) {
        std::ifstream in(path);
        const json doc = json::parse(in);
        const std::string file = fs::relative(path, resources().parent_path()).string();
        if (doc.contains("nodes"))
            for (const json& n : doc["nodes"]) readNode(file, n, "", {});
        else
            readNode(file, doc, "", {});
    }

    void readNode(const std::string& file, const json& n, const std::string& parentPath,
                  const std::map<std::string, std::string>& parentParts) {
        const std::string name = n.value("name", "");
        const std::string path = parentPath + "/" + name;
        const std::string parentName = parentPath.substr(parentPath.rfind('/') + 1);
        std::map<std::string, std::string> parts;
        for (const json& c : n.value("components", json::array())) {
            if (c.value("type", "") != "MeshRenderer") continue;
            const json fields = c.value("fields", json::object());
            const std::string model = fields.value("model", "");
            if (model.empty()) continue;
            const auto parentPart = parentParts.find(model);
            uses_.push_back(std::make_unique<Use>(
                Use{file, path, model, fields.value("part", ""), n.value("position", json::array({0, 0, 0})),
                    parentName, parentPart == parentParts.end() ? "" : parentPart->second}));
            parts[model] = uses_.back()->part;
        }
        for (const json& child : n.value("children", json::array())) readNode(file, child, path, parts);
    }

    std::vector<std::unique_ptr<Use>> uses_;
    std::map<std::string, std::unique_ptr<ls::Model>> models_;
};

TEST(ContentModels, EveryModelAndPartThatAScenesNamesIsThereAndTheJointsLineUp) {
    Content content;
    ASSERT_FALSE(content.uses().empty());
    for (const auto& use : content.uses()) {
        SCOPED_TRACE(use->file + ": " + use->node + " draws " + use->model + " " + use->part);
        const ls::Model* model = nullptr;
        ASSERT_NO_THROW(model = &content.model(use->model));
        if (use->part.empty()) {
            EXPECT_FALSE(model->meshes.empty());
            continue;
        }
        const ls::Model::Part* part = model->find(use->part);
        ASSERT_NE(part, nullptr) << "no such part";
        EXPECT_GE(part->mesh, 0) << "the part has no mesh";
        // A part drawn on a node below its parent part's node (the node of that name, or the one
        // drawing that part) must hang where the model has it, or the figure comes apart at the
        // joint as it moves.
        if (part->parent < 0) continue;
        const ls::Model::Part& parent = model->parts[static_cast<size_t>(part->parent)];
        if (parent.name != use->parentPart && parent.name != use->parentName) continue;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(use->position[static_cast<size_t>(i)].get<float>(), part->position[i], 1e-3f)
                << "axis " << i << " of the joint";
    }
}

// Each committed model is used, and its size fits the part of the game it plays, whose colliders
// and joints were laid out for those sizes.
TEST(ContentModels, EachCommittedModelIsUsedAndHasTheSizeTheGameExpects) {
    Content content;
    std::set<std::string> used;
    for (const auto& use : content.uses()) used.insert(use->model);
    // The range each end of a model's bounds along one axis must lie in.
    struct Expected {
        const char* prefix;
        int axis;
        float minLow, minHigh, maxLow, maxHigh;
    };
    const Expected expected[] = {
        // The ball is the physics ball, radius 0.3, centred; spikes and rings reach out further.
        {"Models/Ball/", 0, -0.45f, -0.29f, 0.29f, 0.45f},
        {"Models/Ball/", 1, -0.45f, -0.29f, 0.29f, 0.45f},
        {"Models/Ball/", 2, -0.45f, -0.29f, 0.29f, 0.45f},
        // Figures stand on the ground at their root, about two units tall (the kicker's prefab
        // scales it by its height; the keeper's collider reaches 2.3 above its feet).
        {"Models/Kicker/", 1, -0.06f, 0.02f, 1.95f, 2.45f},
        {"Models/Keeper", 1, -0.3f, -0.2f, 2.0f, 2.25f},
    };
    int models = 0;
    for (const auto& entry : fs::recursive_directory_iterator(resources() / "Models")) {
        if (entry.path().extension() != ".glb") continue;
        ++models;
        const std::string path = fs::relative(entry.path(), resources()).replace_extension().string();
        SCOPED_TRACE(path);
        EXPECT_TRUE(used.count(path)) << "no scene or prefab draws it";
        const ls::Model& model = content.model(path);
        for (const Expected& e : expected) {
            if (path.rfind(e.prefix, 0) != 0) continue;
            SCOPED_TRACE("axis " + std::to_string(e.axis));
            EXPECT_GE(model.boundsMin[e.axis], e.minLow);
            EXPECT_LE(model.boundsMin[e.axis], e.minHigh);
            EXPECT_GE(model.boundsMax[e.axis], e.maxLow);
            EXPECT_LE(model.boundsMax[e.axis], e.maxHigh);
        }
    }
    EXPECT_GT(models, 0);
}

// Models are for the eye only: the headless game, through a kick and the kicker's animation,
// never reads one, so none of their meshes sits in its memory.
TEST(ContentModels, TheHeadlessGameReadsNoModel) {
    testing_support::HeadlessGame g;
    g.load("0");
    g.seconds(5);
    g.tap(360, 740);
    g.seconds(8);
    ASSERT_NE(g.find("GameController/Role"), nullptr);
    EXPECT_EQ(ls::Assets::of(g.host()).resources().modelsLoaded(), 0u);
}

}  // namespace

/*
 * Checks the replacement of placeholder trees by a template, both through the command-line tool,
 * which rewrites a prefab file in place, and through the component in a live scene. Both routes
 * match nodes by name, keep each tree's horizontal place and put it on the ground.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "course/ChangeTree.h"
#include "course/NewTree.h"
#include "platform/assets/Assets.h"
#include "support/BuildPaths.h"
#include "support/HeadlessGame.h"

namespace course_tests {
namespace {

using nlohmann::json;

// A missing, empty or malformed file makes the parse throw, which fails the calling test.
json readJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

TEST(ChangeTree, ToolReplacesMatchingTreesInAPrefabFile) {
    const auto file = std::filesystem::temp_directory_path() / "longshot-change-tree.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool opens it.
    std::ofstream(file) << R"j({"name": "Tile", "children": [
        {"name": "Grove", "position": [0, 0, 50], "children": [
            {"name": "Tree", "position": [3, 2, 4]},
            {"name": "Tree (1)", "position": [-5, 1, 8], "children": [{"name": "Tree (2)"}]},
            {"name": "Rock", "position": [1, 2, 1]},
            {"name": "Tree (3)", "active": false}]}]})j";
    const std::string cmd = testing_support::longshotBinary() + " --tool change-tree " + file.string() +
                            " Grove Trees/Tree > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    const json grove = readJson(file)["children"][0];
    std::vector<std::string> names;
    for (auto& c : grove["children"]) names.push_back(c["name"].get<std::string>());
    // The inactive placeholder stays; the rest are swapped in place of the old order's end.
    EXPECT_EQ(names, (std::vector<std::string>{"Rock", "Tree (3)", "Tree", "Tree"}));
    for (auto& c : grove["children"]) {
        if (c["name"] != "Tree") continue;
        // A real tree from the template, standing on the ground (world height 0).
        EXPECT_EQ(c.value("tag", ""), "Tree");
        EXPECT_NEAR(c["position"][1].get<float>(), 0.0f, 1e-5f);
    }
    // The replacements keep the order of the trees they stand for: x = 3 comes from "Tree" and z =
    // 8 from "Tree (1)".
    EXPECT_NEAR(grove["children"][2]["position"][0].get<float>(), 3.0f, 1e-5f);
    EXPECT_NEAR(grove["children"][3]["position"][2].get<float>(), 8.0f, 1e-5f);
    std::filesystem::remove(file);
}

TEST(ChangeTree, ToolRejectsBadArguments) {
    const std::string bin = testing_support::longshotBinary();
    EXPECT_NE(std::system((bin + " --tool change-tree only-one > /dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system(
                  (bin + " --tool change-tree /nonexistent.json Grove Trees/Tree > /dev/null 2>&1").c_str()),
              0);
}

TEST(ChangeTree, ResetInASceneUsesTheNewTreeBeside) {
    testing_support::HeadlessGame g;
    ls::Node* root = g.scene().createNode("Edit");
    ls::Node* a = g.scene().createNode("Tree", root);
    a->setPosition(ls::Vec3(1, 4, 2));
    g.scene().createNode("Rock", root);
    auto* source = root->add<game::NewTree>();
    source->newTree = "Trees/Pine";
    auto* changer = root->add<game::ChangeTree>();
    // The pine template is named "Pine": nothing here contains that name.
    EXPECT_EQ(changer->Reset(ls::Assets::of(g.host()).resources()), 0);
    // Now the template's name occurs in the node "Tree" but not in "Rock", so exactly one swap is
    // counted.
    source->newTree = "Trees/Tree";
    EXPECT_EQ(changer->Reset(ls::Assets::of(g.host()).resources()), 1);
    // Looked up again because the swap puts a new node in place of the one held in a.
    ls::Node* swapped = root->find("Tree");
    ASSERT_NE(swapped, nullptr);
    EXPECT_EQ(swapped->position(), ls::Vec3(1, 0, 2));
    EXPECT_TRUE(swapped->compareTag("Tree"));
}

}  // namespace
}  // namespace course_tests

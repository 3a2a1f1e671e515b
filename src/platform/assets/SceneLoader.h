#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace ls {

class ComponentRegistry;
class Resources;

// A scene or prefab file that cannot be used. The message names the file and the fault.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Limits on a scene or prefab file: our largest is well under 1 MB and 10,000 nodes. A file beyond
// them is broken or hostile, and would keep the game on its loading screen for minutes.
constexpr size_t kMaxAssetFileBytes = size_t{8} << 20;
constexpr size_t kMaxSceneNodes = 50000;

std::string sceneFilePath(const std::string& assetDir, const std::string& sceneName);

// Scene file: {"nodes": [NODE, ...]}. Prefab file: NODE. A NODE is
//   {"name": "...", "tag": "...", "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "template": "Resource/Path"  (optional: start from a copy of that template),
//    "components": [{"type": "TypeName", "enabled": true, "fields": {...}}],
//    "children": [NODE, ...]}
// Node references inside fields are slash paths: in a scene file the first part names a root
// node; in a prefab file the path starts below the prefab's root ("" is the root itself).
std::vector<std::unique_ptr<Node>> loadSceneFile(const std::string& path, const ComponentRegistry& registry,
                                                 Resources& resources);
std::unique_ptr<Node> loadPrefabFile(const std::string& path, const ComponentRegistry& registry,
                                     Resources& resources);
// Parses the text of a scene or prefab file, refusing nesting far deeper than content needs and
// numbers out of a double's range; `origin` names it in messages.
nlohmann::json parseAssetJson(std::string_view text, const std::string& origin);
// The same from JSON already parsed; `origin` names it in messages.
std::vector<std::unique_ptr<Node>> buildScene(const nlohmann::json& doc, const std::string& origin,
                                              const ComponentRegistry& registry, Resources& resources);
std::unique_ptr<Node> buildPrefab(const nlohmann::json& doc, const std::string& origin,
                                  const ComponentRegistry& registry, Resources& resources);

// A scene file built a piece per step for a load in the background: the first step reads the
// file, each further one builds one root node, and the last resolves the references between them.
// Faults are reported as by loadSceneFile, from the step that meets them.
class SceneFileBuild final : public SceneBuild {
public:
    SceneFileBuild(std::string path, const ComponentRegistry& registry, Resources& resources);
    ~SceneFileBuild() override;
    bool step() override;
    float progress() const override;
    std::vector<std::unique_ptr<Node>> take() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes a node tree back as prefab JSON (used by authoring tools).
nlohmann::json nodeToJson(const Node& node, const Node& fileRoot);

}  // namespace ls

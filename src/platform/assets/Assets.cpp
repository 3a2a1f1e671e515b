#include "platform/assets/Assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/assets/BoundedFile.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Host.h"

namespace ls {

Assets::Assets(std::string assetDir) : resources_(std::move(assetDir), registry_) {}

Assets& Assets::install(Host& host, std::string assetDir) {
    auto owned = std::make_unique<Assets>(std::move(assetDir));
    Assets& assets = *owned;
    host.setSceneSource(std::move(owned));
    host.services().set<Assets>(&assets);
    host.services().set<ComponentRegistry>(&assets.registry_);
    host.services().set<Resources>(&assets.resources_);
    return assets;
}

Assets& Assets::of(const Host& host) {
    Assets* assets = host.services().get<Assets>();
    if (!assets) throw std::logic_error("Host: no assets installed");
    return *assets;
}

// The copies of one root of a built scene given back as their scene goes. One waits at most: a
// load copies the roots before the scene it replaces is torn down, so the roots of the scene
// before that one serve, and the ones torn down wait for the next load.
class Assets::RootPool final : public NodePool {
public:
    explicit RootPool(const Node& root) : root_(root) {}
    void giveBack(std::unique_ptr<Node> node) override {
        if (!retired && !spare && node->recycleAsSceneRoot(root_)) spare = std::move(node);
    }
    std::unique_ptr<Node> spare;
    // Its scene file changed: the copies still out come back only to be deleted.
    bool retired = false;

private:
    const Node& root_;
};

Assets::~Assets() = default;

// Every claim reloads scene "0": its file is read and built once, and each load takes a copy of
// what it built, for as long as the file stays as it was read (same size and time of writing).
// A copy is the scene as its file builds it (Node::copyTrees), without reading every field
// again, made where it can over the nodes of an earlier load; a file that fails to build fails
// again at each load, naming its fault.
std::vector<std::unique_ptr<Node>> Assets::loadSceneRoots(const std::string& name) {
    const std::string path = sceneFilePath(resources_.assetDir(), name);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto written = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
    if (ec) return loadSceneFile(path, registry_, resources_);  // says what is wrong with it
    auto it = builtScenes_.find(path);
    if (it == builtScenes_.end() || it->second.size != size || it->second.written != written) {
        const BoundedFile file = readBoundedFile(path, kMaxAssetFileBytes);
        if (!file.fault.empty()) throw AssetError(path + ": " + file.fault);
        const nlohmann::json document = parseAssetJson(file.text, path);
        BuiltScene built{
            buildScene(document, path, registry_, resources_), static_cast<uintmax_t>(size), written, {}, {}};
        for (auto& root : built.roots) built.pools.push_back(std::make_unique<RootPool>(*root));
        if (it != builtScenes_.end()) {
            // Nodes of the old build may still be out, naming its pools.
            for (auto& pool : it->second.pools) pool->retired = true;
            retired_.push_back(std::move(it->second));
        }
        it = builtScenes_.insert_or_assign(path, std::move(built)).first;
    }
    BuiltScene& scene = it->second;
    std::vector<std::unique_ptr<Node>> recycled(scene.roots.size());
    for (size_t i = 0; i < scene.roots.size(); ++i) recycled[i] = std::move(scene.pools[i]->spare);
    std::vector<std::unique_ptr<Node>> roots = Node::copyTrees(scene.roots, std::move(recycled), &scene.plan);
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->setPool(scene.pools[i].get());
    return roots;
}

std::unique_ptr<SceneBuild> Assets::sceneBuild(const std::string& name) {
    return std::make_unique<SceneFileBuild>(sceneFilePath(resources_.assetDir(), name), registry_,
                                            resources_);
}

}  // namespace ls

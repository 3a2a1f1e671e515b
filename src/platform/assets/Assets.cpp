#include "platform/assets/Assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

// Every claim reloads scene "0": its file is read and built once, and each load takes a copy of
// what it built, for as long as the file stays as it was read (same size and time of writing).
// A copy is the scene as its file builds it (Node::copyTrees), without reading every field
// again; a file that fails to build fails again at each load, naming its fault.
std::vector<std::unique_ptr<Node>> Assets::loadSceneRoots(const std::string& name) {
    const std::string path = sceneFilePath(resources_.assetDir(), name);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto written = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
    if (ec) return loadSceneFile(path, registry_, resources_);  // says what is wrong with it
    auto it = builtScenes_.find(path);
    if (it == builtScenes_.end() || it->second.size != size || it->second.written != written) {
        std::ifstream in(path);
        if (!in) return loadSceneFile(path, registry_, resources_);
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json document = parseAssetJson(text.str(), path);
        BuiltScene built{buildScene(document, path, registry_, resources_), static_cast<uintmax_t>(size),
                         written};
        it = builtScenes_.insert_or_assign(path, std::move(built)).first;
    }
    return Node::copyTrees(it->second.roots);
}

std::unique_ptr<SceneBuild> Assets::sceneBuild(const std::string& name) {
    return std::make_unique<SceneFileBuild>(sceneFilePath(resources_.assetDir(), name), registry_,
                                            resources_);
}

}  // namespace ls

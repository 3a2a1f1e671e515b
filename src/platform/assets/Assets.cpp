#include "platform/assets/Assets.h"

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

std::vector<std::unique_ptr<Node>> Assets::loadSceneRoots(const std::string& name) {
    return loadSceneFile(sceneFilePath(resources_.assetDir(), name), registry_, resources_);
}

std::unique_ptr<SceneBuild> Assets::sceneBuild(const std::string& name) {
    return std::make_unique<SceneFileBuild>(sceneFilePath(resources_.assetDir(), name), registry_,
                                            resources_);
}

}  // namespace ls

#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/SceneSource.h"

namespace ls {

class Host;

// The asset side of a host: the component registry, the templates and sprites loaded by path, and
// the scene files behind the host's scene loads. `install` hands one to the host, which keeps it
// until its scene is gone, and offers it, its registry and its resources as services.
class Assets final : public SceneSource {
public:
    static Assets& install(Host& host, std::string assetDir = builtInAssetDir());
    // The assets installed on `host`; a host without them is a wiring fault.
    static Assets& of(const Host& host);

    explicit Assets(std::string assetDir);
    ~Assets() override;
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    ComponentRegistry& registry() { return registry_; }
    Resources& resources() { return resources_; }
    const std::string& assetDir() const { return resources_.assetDir(); }

    std::vector<std::unique_ptr<Node>> loadSceneRoots(const std::string& name) override;
    std::unique_ptr<SceneBuild> sceneBuild(const std::string& name) override;

private:
    class RootPool;
    // The roots a scene file built, never woken: each load copies them.
    struct BuiltScene {
        std::vector<std::unique_ptr<Node>> roots;
        uintmax_t size = 0;
        std::filesystem::file_time_type written;
        // One per root, for its copies.
        std::vector<std::unique_ptr<RootPool>> pools;
        CopyPlan plan;
    };
    ComponentRegistry registry_;
    Resources resources_;
    std::map<std::string, BuiltScene> builtScenes_;
    // Builds replaced after their file changed, kept while copies of them may be out.
    std::vector<BuiltScene> retired_;
};

}  // namespace ls

// Scene and prefab files from an attacker: whatever the text, the loader builds nodes or throws
// AssetError. Any other exception, a crash or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/GameComponents.h"
#include "platform/app/PlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/BuildPaths.h"

namespace {

struct Loader {
    ls::ComponentRegistry registry;
    // The shipped templates, so a hostile file can name real ones and build on them.
    ls::Resources resources{ls::builtInAssetDir(), registry};
    Loader() {
        ls::registerPlatformComponents(registry);
        game::registerGameComponents(registry);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Loader loader;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const nlohmann::json doc = ls::parseAssetJson(text, "fuzz.json");
        if (doc.is_object() && doc.contains("nodes")) {
            for (auto& root : ls::buildScene(doc, "fuzz.json", loader.registry, loader.resources))
                ls::nodeToJson(*root->clone(), *root);
        } else {
            auto root = ls::buildPrefab(doc, "fuzz.json", loader.registry, loader.resources);
            ls::nodeToJson(*root, *root);
        }
    } catch (const ls::AssetError&) {
    }
    return 0;
}

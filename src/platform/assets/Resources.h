#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/core/Model.h"
#include "platform/core/Node.h"

namespace ls {

class ComponentRegistry;

// Templates, sprites and models by resource path ("TheGround/0" is
// assets/resources/TheGround/0.json, "UI/Ball/3" is assets/resources/UI/Ball/3.png, "Models/Ball/3"
// is assets/resources/Models/Ball/3.glb). Each is read once per process; a path with no
// file yields an empty entry (null), as the game expects, and stays empty. A file that exists
// but cannot be used is an AssetError naming it.
class Resources {
public:
    Resources(std::string assetDir, const ComponentRegistry& registry);
    ~Resources();

    const Node* loadTemplate(std::string_view path);
    const Sprite* loadSprite(std::string_view path);
    // Only the renderer asks for models, so a headless run never reads one.
    const Model* loadModel(std::string_view path);
    // The file behind a resource path with the given extension ("png", "wav"), or "" if absent.
    std::string findFile(std::string_view path, std::string_view extension) const;
    const std::string& assetDir() const { return assetDir_; }
    size_t templatesLoaded() const { return templates_.size(); }
    // The files behind the templates read so far (for measuring what a scene pulls in).
    std::vector<std::string> templateFiles() const;
    // Paths asked for so far, found or not.
    size_t spritesLoaded() const { return sprites_.size(); }
    size_t modelsLoaded() const { return models_.size(); }

    // A copy of a loaded template to place in a scene: one of the copies destroyed so far, made
    // again into what a clone would be, or a new clone. Destroyed, it comes back here. For what
    // is copied over and over (the ground tiles).
    std::unique_ptr<Node> pooledCopy(const Node& templ);
    // Clones copies of `templ` into its pool until `count` of them exist, placed or waiting (at
    // most kMaxPooledCopies). A pool filled only as copies are needed keeps growing for as long as
    // a session reaches rarer templates; prepared at the first load, it holds from then on all it
    // will ever hold.
    void preparePooledCopies(const Node& templ, size_t count);
    // At most this many destroyed copies of one template wait.
    static constexpr size_t kMaxPooledCopies = 3;
    // Copies waiting in the pool of `templ`.
    size_t pooledCopies(const Node& templ) const;

private:
    class Pool;
    // Templates built from templates, outermost first, while they load.
    static constexpr size_t kMaxTemplateChain = 32;
    std::vector<std::string> loading_;
    std::string assetDir_;
    const ComponentRegistry& registry_;
    std::map<std::string, std::unique_ptr<Node>, std::less<>> templates_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::unique_ptr<Model>, std::less<>> models_;
    // Declared after the templates, so the pooled copies are deleted before them.
    std::map<const Node*, std::unique_ptr<Pool>> pools_;
};

}  // namespace ls

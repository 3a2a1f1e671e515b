/*
 * Answers requests for templates, sprites and models from maps by path, and goes to disk when a
 * path has no entry yet. Loading a template can re-enter loadTemplate(), because loadPrefabFile()
 * gets this object to fetch the templates a file starts from; loading_ holds the paths still open.
 * Copies for scenes come from one Pool per template, keyed by the template's address. A placed
 * copy is given its pool's address, so this object has to outlive it.
 */
#include "platform/assets/Resources.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/ModelLoader.h"
#include "platform/assets/SceneLoader.h"

namespace ls {

// Copies of one template given back when destroyed, made fresh again to serve as later copies.
// At most a few wait: as many as are ever placed at once, which is all that is ever taken back.
class Resources::Pool final : public NodePool {
public:
    explicit Pool(const Node& templ) : templ_(templ) {}

    std::unique_ptr<Node> take() {
        std::unique_ptr<Node> copy;
        if (spares_.empty()) {
            copy = templ_.clone();
            ++copies_;
        } else {
            copy = std::move(spares_.back());
            spares_.pop_back();
        }
        // Set at every take, because prepare() gives its clones no pool; this is what sends the
        // copy to giveBack() later.
        copy->setPool(this);
        return copy;
    }

    void prepare(size_t count) {
        // Placed copies count too: with two placed and none waiting, prepare(3) clones one. A
        // count above kMaxPooledCopies is cut down to it.
        for (count = std::min(count, kMaxPooledCopies); copies_ < count; ++copies_)
            spares_.push_back(templ_.clone());
    }

    void giveBack(std::unique_ptr<Node> node) override {
        // Made fresh now, while its scene is torn down, as a delete would: nothing of it lingers.
        if (spares_.size() < kMaxPooledCopies && node->recycleAs(templ_))
            spares_.push_back(std::move(node));
        else
            --copies_;
    }

    size_t size() const { return spares_.size(); }

private:
    const Node& templ_;
    // Copies made and not deleted here, placed or waiting.
    size_t copies_ = 0;
    std::vector<std::unique_ptr<Node>> spares_;
};

Resources::Resources(std::string assetDir, const ComponentRegistry& registry)
    : assetDir_(std::move(assetDir)), registry_(registry) {}

// Defined here because destroying pools_ needs the full Pool type, which the header only declares.
Resources::~Resources() = default;

std::string Resources::findFile(std::string_view path, std::string_view extension) const {
    std::filesystem::path p = std::filesystem::path(assetDir_) / "resources" / std::string(path);
    p += ".";
    p += std::string(extension);
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
}

const Node* Resources::loadTemplate(std::string_view path) {
    auto it = templates_.find(path);
    if (it != templates_.end()) return it->second.get();
    std::unique_ptr<Node> node;
    const std::string file = findFile(path, "json");
    if (!file.empty()) {
        // A template that starts from itself, directly or through others, would load forever.
        const bool cycle = std::find(loading_.begin(), loading_.end(), path) != loading_.end();
        // If A starts from B and B from A, loading_ holds A and B when A is asked for again, and
        // the message ends in 'A' -> 'B' -> 'A'. The lookup above cannot stop this, since an
        // unfinished template has no entry yet.
        if (cycle || loading_.size() >= kMaxTemplateChain) {
            std::string chain;
            for (const std::string& p : loading_) chain += "'" + p + "' -> ";
            chain += "'" + std::string(path) + "'";
            throw AssetError(file + ": " +
                             (cycle ? "templates form a cycle: " : "templates nest too deep: ") + chain);
        }
        loading_.emplace_back(path);
        try {
            node = loadPrefabFile(file, registry_, *this);
        } catch (...) {
            // Taken off on failure too, or a later request for this path would be reported as a
            // cycle.
            loading_.pop_back();
            throw;
        }
        loading_.pop_back();
    }
    auto* raw = node.get();
    // A missing file is stored as null, so it is not searched for again. An exception skips this
    // line, so a file that failed to load is read again on the next request.
    templates_.emplace(std::string(path), std::move(node));
    return raw;
}

std::vector<std::string> Resources::templateFiles() const {
    std::vector<std::string> files;
    for (const auto& [path, node] : templates_)
        if (node) files.push_back(findFile(path, "json"));
    return files;
}

std::unique_ptr<Node> Resources::pooledCopy(const Node& templ) {
    auto& pool = pools_[&templ];
    if (!pool) pool = std::make_unique<Pool>(templ);
    return pool->take();
}

void Resources::preparePooledCopies(const Node& templ, size_t count) {
    auto& pool = pools_[&templ];
    if (!pool) pool = std::make_unique<Pool>(templ);
    pool->prepare(count);
}

size_t Resources::pooledCopies(const Node& templ) const {
    auto it = pools_.find(&templ);
    return it == pools_.end() ? 0 : it->second->size();
}

const Sprite* Resources::loadSprite(std::string_view path) {
    auto it = sprites_.find(path);
    if (it != sprites_.end()) return it->second.get();
    std::unique_ptr<Sprite> sprite;
    const std::string file = findFile(path, "png");
    if (!file.empty()) sprite = Sprite::load(std::string(path), file);
    auto* raw = sprite.get();
    sprites_.emplace(std::string(path), std::move(sprite));
    return raw;
}

const Model* Resources::loadModel(std::string_view path) {
    auto it = models_.find(path);
    if (it != models_.end()) return it->second.get();
    std::unique_ptr<Model> model;
    const std::string file = findFile(path, "glb");
    if (!file.empty()) model = loadModelFile(file);
    auto* raw = model.get();
    models_.emplace(std::string(path), std::move(model));
    return raw;
}

}  // namespace ls

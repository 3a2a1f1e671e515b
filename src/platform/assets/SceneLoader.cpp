/*
 * Turns JSON scene and template files into node trees, and node trees back into JSON. A parsed
 * document goes to one Builder, which builds nodes recursively and lets each component fill itself
 * through a JsonReader passed to reflect(). References to other nodes are only noted while
 * building; resolve() fills them in once the roots exist, so it has to come last. SceneFileBuild
 * takes the same path in small steps, keeping the document and the Builder between calls.
 * JsonWriter uses the same reflect() methods in the other direction.
 */
#include "platform/assets/SceneLoader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/assets/BoundedFile.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/JsonLimits.h"
#include "platform/assets/PlainJson.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"

namespace ls {

using nlohmann::json;

std::string sceneFilePath(const std::string& assetDir, const std::string& sceneName) {
    return assetDir + "/scenes/" + sceneName + ".json";
}

namespace {

const char* typeName(const json& j) { return j.type_name(); }

// Nodes nest at most this deep in one file; each level costs the builder a stack frame.
constexpr int kMaxNodeDepth = 100;

// A number that converts to a float without overflowing it (which would be undefined).
bool isFloat(const json& j) {
    // The type is tested first, since get<double>() throws on text or a list. 1e39, for example,
    // is a valid double but is refused here, being above the float limit of about 3.4e38.
    return j.is_number() && std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// A value as the file has it, short enough for one line of error.
std::string shown(const json& j) {
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// A reference waiting for resolve(): the slot to fill, the node path it names, and the place to
// quote if that path leads nowhere. The texts are copies, so they do not depend on the document.
struct PendingRef {
    RefSlot slot;
    std::string path;
    std::string where;
};

// The same for a list: paths[i] belongs to element i of the slot, and an empty path marks an
// element that stays unset.
struct PendingRefList {
    RefListSlot slot;
    std::vector<std::string> paths;
    std::string where;
};

// Reads one component's fields from its "fields" object and remembers which keys it used. What
// an error says of where it is, is put together only for an error or a reference: a large file
// has thousands of components.
class JsonReader final : public FieldVisitor {
public:
    JsonReader(const json& fields, const std::string& origin, const std::string& node,
               const std::string& type, std::vector<PendingRef>& refs, std::vector<PendingRefList>& lists)
        : fields_(fields), origin_(origin), node_(node), type_(type), refs_(refs), lists_(lists) {
        used_.reserve(fields.size());
    }

    // Whether the component took the field of that key.
    bool used(const std::string& key) const {
        for (std::string_view u : used_)
            if (u == key) return true;
        return false;
    }

    // A key missing from the file leaves `v` as the component had it, so the defaults live in the
    // components. This holds for all the value() overloads.
    void value(const char* name, bool& v) override {
        if (const json* j = take(name)) {
            if (!j->is_boolean()) fail(name, "true or false", *j);
            v = j->get<bool>();
        }
    }
    void value(const char* name, int& v) override {
        if (const json* j = take(name)) {
            // Compared as doubles before any conversion: a cast of a value out of int's range is
            // undefined.
            const double d = j->is_number() ? j->get<double>() : 0.5;
            // A value that is no number was given 0.5 above, which is not whole and so fails here
            // as well. 3.0 passes and becomes 3; 3.5 and 3e9 are refused.
            if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
                d != std::trunc(d))
                fail(name, "a whole number within the 32-bit range", *j);
            v = j->is_number_integer() ? static_cast<int>(j->get<int64_t>()) : static_cast<int>(d);
        }
    }
    void value(const char* name, float& v) override {
        if (const json* j = take(name)) {
            if (!isFloat(*j)) fail(name, "a number", *j);
            v = j->get<float>();
        }
    }
    void value(const char* name, double& v) override {
        if (const json* j = take(name)) {
            if (!j->is_number()) fail(name, "a number", *j);
            v = j->get<double>();
        }
    }
    void value(const char* name, std::string& v) override {
        if (const json* j = take(name)) {
            if (!j->is_string()) fail(name, "a string", *j);
            v = j->get<std::string>();
        }
    }
    void value(const char* name, Vec2& v) override { readVec(name, &v.x, 2, 2); }
    void value(const char* name, Vec3& v) override { readVec(name, &v.x, 3, 3); }
    void value(const char* name, Vec4& v) override {
        // Colours may leave out alpha.
        if (fields_.contains(name) && fields_[name].is_array() && fields_[name].size() == 3) v.w = 1;
        // Three numbers fill x, y and z and leave the alpha of 1 set above; a fourth number
        // overwrites it.
        readVec(name, &v.x, 3, 4);
    }
    void value(const char* name, std::vector<std::string>& v) override {
        if (const json* j = take(name)) {
            if (!j->is_array()) fail(name, "a list of strings", *j);
            v.clear();
            for (auto& e : *j) {
                if (!e.is_string()) fail(name, "a list of strings", *j);
                v.push_back(e.get<std::string>());
            }
        }
    }
    void value(const char* name, std::vector<float>& v) override {
        if (const json* j = take(name)) {
            if (!j->is_array()) fail(name, "a list of numbers", *j);
            v.clear();
            for (auto& e : *j) {
                if (!isFloat(e)) fail(name, "a list of numbers", *j);
                v.push_back(e.get<float>());
            }
        }
    }
    void value(const char* name, json& v) override {
        if (const json* j = take(name)) v = *j;
    }
    void ref(const char* name, RefSlot slot) override {
        if (const json* j = take(name)) {
            if (j->is_null()) return;
            if (!j->is_string()) fail(name, "a node path", *j);
            refs_.push_back({slot, j->get<std::string>(), where() + " field '" + name + "'"});
        }
    }
    void refList(const char* name, RefListSlot slot) override {
        if (const json* j = take(name)) {
            if (!j->is_array()) fail(name, "a list of node paths", *j);
            std::vector<std::string> paths;
            for (auto& e : *j) {
                // Null keeps its place as an empty path, so ["A", null, "B"] gives three elements
                // and B stays at index 2.
                if (e.is_null())
                    paths.emplace_back();
                else if (e.is_string())
                    paths.push_back(e.get<std::string>());
                else
                    fail(name, "a list of node paths", *j);
            }
            // Sized now, so that resolve() can reach each element by its index.
            slot.resize(paths.size());
            lists_.push_back({slot, std::move(paths), where() + " field '" + name + "'"});
        }
    }

private:
    // Finds a field and records its key as used, even if the value is refused afterwards. A null
    // pointer means the key is absent; a JSON null in the file comes back as a value.
    const json* take(const char* name) {
        auto it = fields_.find(name);
        if (it == fields_.end()) return nullptr;
        // The key's own text, kept by the fields object for as long as the reader lives.
        used_.push_back(it.key());
        return &*it;
    }
    // The caller provides room for maxN floats lying next to each other. With fewer numbers in the
    // file, the rest of `out` stays as it was.
    void readVec(const char* name, float* out, size_t minN, size_t maxN) {
        if (const json* j = take(name)) {
            if (!j->is_array() || j->size() < minN || j->size() > maxN) {
                fail(name, "a list of " + std::to_string(maxN) + " numbers", *j);
            }
            for (size_t i = 0; i < j->size(); ++i) {
                if (!isFloat((*j)[i])) fail(name, "a list of numbers", *j);
                out[i] = (*j)[i].get<float>();
            }
        }
    }
    [[noreturn]] void fail(const char* name, const std::string& expected, const json& got) {
        throw AssetError(where() + " field '" + name + "': expected " + expected + ", got " + typeName(got) +
                         " " + shown(got));
    }

    std::string where() const { return origin_ + ": node '" + node_ + "' component '" + type_ + "'"; }

    // References into the caller's data: a reader lives only within buildComponent(), and the
    // fields object, the names and the Builder's lists all outlast it.
    const json& fields_;
    const std::string& origin_;
    const std::string& node_;
    const std::string& type_;
    std::vector<PendingRef>& refs_;
    std::vector<PendingRefList>& lists_;
    std::vector<std::string_view> used_;
};

// Builds the roots of one file. The node count, the pending references and the files already
// checked add up over its build() calls, so all roots of a file must go through the same Builder,
// followed by one resolve().
class Builder {
public:
    Builder(std::string origin, const ComponentRegistry& registry, Resources& resources, bool isScene)
        : origin_(std::move(origin)), registry_(registry), resources_(resources), isScene_(isScene) {}

    // Builds one node with everything under it. `parentPath` serves only to say where an error is
    // and is empty for a root; `depth` is 0 for a root and grows by one per level.
    std::unique_ptr<Node> build(const json& j, const std::string& parentPath, int depth = 0) {
        if (!j.is_object()) throw AssetError(origin_ + ": node under '" + parentPath + "' is not an object");
        // Depths 0 to 99 pass. The test comes before any recursion, so a chain that is too long
        // ends in an error and not in an exhausted stack.
        if (depth >= kMaxNodeDepth)
            throw AssetError(origin_ + ": nodes under '" + parentPath + "' nest more than " +
                             std::to_string(kMaxNodeDepth) + " deep");
        if (++nodes_ > kMaxSceneNodes)
            throw AssetError(origin_ + ": holds more than " + std::to_string(kMaxSceneNodes) +
                             " nodes, far beyond any scene of the game");
        // "comment" is accepted and then ignored, so a file can carry notes. Keys not listed are
        // refused, because a misspelt one would otherwise be passed over without a word.
        static const std::set<std::string> known = {"name",  "tag",      "active",     "position", "rotation",
                                                    "scale", "template", "components", "children", "comment"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key()))
                throw AssetError(origin_ + ": node under '" + parentPath + "' has unknown key '" + it.key() +
                                 "'");

        std::unique_ptr<Node> node;
        if (j.contains("template")) {
            const json& t = j["template"];
            if (!t.is_string())
                throw AssetError(origin_ + ": 'template' under '" + parentPath + "' is not a string");
            // This may load another file with a Builder of its own, so the template's references
            // are resolved against its own root before it is cloned here.
            const Node* templ = resources_.loadTemplate(t.get<std::string>());
            if (!templ)
                throw AssetError(origin_ + ": node under '" + parentPath + "' names template '" +
                                 t.get<std::string>() + "', which has no file");
            // The loaded template is shared, so the keys below must change only the clone.
            // Components and children listed in this node are added to those the clone brings
            // along.
            node = templ->clone();
        } else {
            node = std::make_unique<Node>("Node");
        }
        if (j.contains("name")) node->setName(stringOf(j, "name", parentPath));
        // Read from the node and not from the file, because "name" may be left out and the node
        // then keeps the name it was made with. A node "Ball" under "Level" gives "Level/Ball".
        const std::string where = parentPath.empty() ? node->name() : parentPath + "/" + node->name();
        if (j.contains("tag")) node->setTag(stringOf(j, "tag", where));
        if (j.contains("active")) {
            if (!j["active"].is_boolean())
                throw AssetError(origin_ + ": node '" + where + "' active is not a boolean");
            node->setActive(j["active"].get<bool>());
        }
        if (j.contains("position")) node->setLocalPosition(vec3Of(j["position"], where, "position"));
        if (j.contains("rotation")) node->setLocalEulerAngles(vec3Of(j["rotation"], where, "rotation"));
        if (j.contains("scale")) node->setLocalScale(vec3Of(j["scale"], where, "scale"));

        if (j.contains("components")) {
            const json& comps = j["components"];
            if (!comps.is_array())
                throw AssetError(origin_ + ": node '" + where + "' components is not a list");
            for (auto& cj : comps) node->addComponent(buildComponent(cj, where));
        }
        if (j.contains("children")) {
            const json& ch = j["children"];
            if (!ch.is_array()) throw AssetError(origin_ + ": node '" + where + "' children is not a list");
            for (auto& c : ch) node->adoptChild(build(c, where, depth + 1));
        }
        return node;
    }

    // Node paths are resolved once the whole file is built, so they may point forwards.
    void resolve(const std::vector<Node*>& roots) {
        for (auto& p : refs_) {
            Node* target = lookup(roots, p.path, p.where);
            // The path names a node, but the slot may want a component on it; fromNode() gives the
            // object that fits, or null if the node has none.
            Object* o = p.slot.fromNode(target);
            if (!o)
                throw AssetError(origin_ + ": " + p.where + ": node '" + p.path +
                                 "' lacks the referenced component");
            p.slot.ref.assign(o);
        }
        for (auto& l : lists_) {
            for (size_t i = 0; i < l.paths.size(); ++i) {
                if (l.paths[i].empty()) continue;
                RefSlot slot = l.slot.at(i);
                Node* target = lookup(roots, l.paths[i], l.where);
                Object* o = slot.fromNode(target);
                if (!o)
                    throw AssetError(origin_ + ": " + l.where + ": node '" + l.paths[i] +
                                     "' lacks the referenced component");
                slot.ref.assign(o);
            }
        }
    }

private:
    std::unique_ptr<Component> buildComponent(const json& cj, const std::string& where) {
        // contains() has to come before the lookup: operator[] on a const json with a missing key
        // is undefined behaviour, not an exception.
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw AssetError(origin_ + ": node '" + where + "' has a component without a type name");
        const std::string type = cj["type"].get<std::string>();
        const ComponentType* t = registry_.find(type);
        if (!t)
            throw AssetError(origin_ + ": node '" + where + "' uses unknown component type '" + type + "'");
        auto c = t->create();
        if (cj.contains("enabled")) {
            if (!cj["enabled"].is_boolean())
                throw AssetError(origin_ + ": node '" + where + "' component '" + type +
                                 "' enabled is not a boolean");
            c->setEnabled(cj["enabled"].get<bool>());
        }
        static const json kEmpty = json::object();
        // A reference and not a copy, since the reader keeps views of this object's keys. kEmpty
        // is static, so it outlasts the reader when the file gives no "fields".
        const json& fields = cj.contains("fields") ? cj["fields"] : kEmpty;
        if (!fields.is_object())
            throw AssetError(origin_ + ": node '" + where + "' component '" + type +
                             "' fields is not an object");
        JsonReader reader(fields, origin_, where, type, refs_, lists_);
        c->reflect(reader);
        // Only after reflect() is it known which keys the component asked for. A key left over is
        // an error, since a misspelt field would otherwise quietly keep its default.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (!reader.used(it.key()))
                throw AssetError(origin_ + ": node '" + where + "' component '" + type + "' has no field '" +
                                 it.key() + "'");
        checkFiles(type, fields, where);
        return c;
    }

    // A picture or sound the file names must be there: found missing now, at load, the fault
    // names the file, rather than a blank button or a silent kick in the middle of a game. Only
    // the file's presence is checked; nothing is decoded.
    void checkFiles(const std::string& type, const json& fields, const std::string& where) {
        struct FileField {
            const char* type;
            const char* field;
            bool sound;
        };
        // Matched as text against the file: a new component with a picture or sound field needs a
        // row here to be checked, and a renamed type or field has to be changed here too.
        static constexpr FileField kFileFields[] = {
            {"Image", "sprite", false},           {"MeshRenderer", "sprite", false},
            {"ParticleSystem", "texture", false}, {"TrailRenderer", "texture", false},
            {"ScreenCue", "texture", false},      {"AudioSource", "clip", true},
        };
        for (const FileField& f : kFileFields) {
            if (type != f.type) continue;
            auto it = fields.find(f.field);
            if (it == fields.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) continue;
            const std::string& path = it->get_ref<const std::string&>();
            // insert() reports false for a path this build has already checked, which saves
            // another look at the disk. The path can be recorded ahead of the check because a
            // missing file ends the build with an exception. The kind is part of the key, as one
            // path can name both a picture and a sound.
            if (!checkedFiles_.insert({f.sound, path}).second) continue;
            const bool found =
                f.sound ? !resources_.findSound(path).empty() : !resources_.findFile(path, "png").empty();
            if (!found)
                throw AssetError(origin_ + ": node '" + where + "' component '" + type + "' field '" +
                                 f.field + "': no " + (f.sound ? "sound " : "picture ") +
                                 resources_.filePath(path, f.sound ? "wav" : "png") +
                                 (f.sound ? " (nor .ogg, .mp3)" : ""));
        }
    }

    // In a scene the first part of a path names a root: "Level/Ball/Skin" looks for "Ball/Skin"
    // under a root called "Level". In a template the path starts below the single root and leaves
    // its name out.
    Node* lookup(const std::vector<Node*>& roots, const std::string& path, const std::string& where) {
        Node* found = nullptr;
        if (isScene_) {
            const size_t slash = path.find('/');
            const std::string head = path.substr(0, slash);
            for (Node* r : roots) {
                if (r->name() != head) continue;
                // Roots may share a name, so one that lacks the rest of the path does not end the
                // search; the first that has it wins.
                found = slash == std::string::npos ? r : r->find(path.substr(slash + 1));
                if (found) break;
            }
        } else if (!roots.empty()) {
            found = roots.front()->find(path);
        }
        if (!found) throw AssetError(origin_ + ": " + where + ": no node at path '" + path + "'");
        return found;
    }

    std::string stringOf(const json& j, const char* key, const std::string& where) {
        if (!j[key].is_string())
            throw AssetError(origin_ + ": node '" + where + "' " + key + " is not a string");
        return j[key].get<std::string>();
    }

    Vec3 vec3Of(const json& j, const std::string& where, const char* what) {
        if (!j.is_array() || j.size() != 3 || !isFloat(j[0]) || !isFloat(j[1]) || !isFloat(j[2]))
            throw AssetError(origin_ + ": node '" + where + "' " + what + " is not a list of 3 numbers");
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }

    std::string origin_;
    size_t nodes_ = 0;
    const ComponentRegistry& registry_;
    Resources& resources_;
    // Files found present by this build, by kind (sound or not) and resource path.
    std::set<std::pair<bool, std::string>> checkedFiles_;
    bool isScene_;
    std::vector<PendingRef> refs_;
    std::vector<PendingRefList> lists_;
};

json readJsonFile(const std::string& path) {
    const BoundedFile file = readBoundedFile(path, kMaxAssetFileBytes);
    if (!file.fault.empty()) throw AssetError(path + ": " + file.fault);
    return parseAssetJson(file.text, path);
}

}  // namespace

json parseAssetJson(std::string_view text, const std::string& origin) {
    // Our own files are plain JSON and take the quick reader; the library reads the rest and
    // says what is wrong with what it cannot read.
    if (std::optional<json> plain = readPlainJson(text, kMaxJsonNesting)) return std::move(*plain);
    // readPlainJson() gives nothing for text that nests too deep, just as for other text it does
    // not take, so the depth is measured here before the library builds anything from it.
    if (jsonNesting(text) > kMaxJsonNesting)
        throw AssetError(origin + ": malformed JSON: nests deeper than " + std::to_string(kMaxJsonNesting) +
                         " levels");
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Parse errors, and numbers too large for a double, which the library reports apart.
        throw AssetError(origin + ": malformed JSON: " + e.what());
    }
}

std::vector<std::unique_ptr<Node>> buildScene(const json& doc, const std::string& origin,
                                              const ComponentRegistry& registry, Resources& resources) {
    if (!doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array())
        throw AssetError(origin + ": a scene needs a list of \"nodes\"");
    Builder b(origin, registry, resources, true);
    std::vector<std::unique_ptr<Node>> roots;
    std::vector<Node*> raw;
    for (auto& n : doc["nodes"]) {
        roots.push_back(b.build(n, "", 0));
        // Growing `roots` moves only the owning pointers, not the nodes, so the raw pointers stay
        // valid for resolve().
        raw.push_back(roots.back().get());
    }
    b.resolve(raw);
    return roots;
}

// The document itself is the root node, with no "nodes" list around it. Its references are looked
// up from that root alone, so a template cannot name a node of the scene that uses it.
std::unique_ptr<Node> buildPrefab(const json& doc, const std::string& origin,
                                  const ComponentRegistry& registry, Resources& resources) {
    Builder b(origin, registry, resources, false);
    auto root = b.build(doc, "");
    b.resolve({root.get()});
    return root;
}

std::vector<std::unique_ptr<Node>> loadSceneFile(const std::string& path, const ComponentRegistry& registry,
                                                 Resources& resources) {
    return buildScene(readJsonFile(path), path, registry, resources);
}

std::unique_ptr<Node> loadPrefabFile(const std::string& path, const ComponentRegistry& registry,
                                     Resources& resources) {
    return buildPrefab(readJsonFile(path), path, registry, resources);
}

// What a build keeps between steps. `built` is both the number of finished roots and the index of
// the next one. The Builder holds the references noted so far, so it has to last until the step
// that resolves them.
struct SceneFileBuild::State {
    std::string path;
    const ComponentRegistry& registry;
    Resources& resources;
    json doc;
    bool read = false;
    bool complete = false;
    size_t built = 0;
    std::unique_ptr<Builder> builder;
    std::vector<std::unique_ptr<Node>> roots;
};

// State{...} fills the members in the order they are declared, so a change to that order has to be
// made here as well.
SceneFileBuild::SceneFileBuild(std::string path, const ComponentRegistry& registry, Resources& resources)
    : state_(
          std::make_unique<State>(State{std::move(path), registry, resources, {}, false, false, 0, {}, {}})) {
}

SceneFileBuild::~SceneFileBuild() = default;

// Does one piece of work per call and returns true once the scene is complete. The first call
// reads the file and each later one builds a root, so three roots take four calls, the last of
// which also resolves the references.
bool SceneFileBuild::step() {
    State& s = *state_;
    // Keeps a later call from resolving again, which would fail to find its targets once take()
    // has emptied `roots`.
    if (s.complete) return true;
    if (!s.read) {
        s.doc = readJsonFile(s.path);
        if (!s.doc.is_object() || !s.doc.contains("nodes") || !s.doc["nodes"].is_array())
            throw AssetError(s.path + ": a scene needs a list of \"nodes\"");
        s.builder = std::make_unique<Builder>(s.path, s.registry, s.resources, true);
        s.read = true;
    } else if (s.built < s.doc["nodes"].size()) {
        s.roots.push_back(s.builder->build(s.doc["nodes"][s.built], ""));
        ++s.built;
    }
    // Tested in the same call as the work above, so the last root needs no extra step after it,
    // and a file with an empty list is complete after the first call.
    if (s.read && s.built == s.doc["nodes"].size()) {
        std::vector<Node*> raw;
        for (auto& r : s.roots) raw.push_back(r.get());
        s.builder->resolve(raw);
        s.complete = true;
    }
    return s.complete;
}

// With three roots this gives 0 before the file is read, 0.25 once it is, then 0.5 and 0.75, and 1
// when the third root is built and the references are resolved.
float SceneFileBuild::progress() const {
    const State& s = *state_;
    if (s.complete) return 1.0f;
    if (!s.read) return 0.0f;
    // Reading the file counts as one piece, like each root.
    return static_cast<float>(s.built + 1) / static_cast<float>(s.doc["nodes"].size() + 1);
}

// Hands over the roots and leaves this object with none. It belongs after step() has returned
// true, since the references are not filled in before that.
std::vector<std::unique_ptr<Node>> SceneFileBuild::take() { return std::move(state_->roots); }

namespace {

// Collects names upwards from the target and joins them in reverse: for B inside A inside the
// root, `parts` is B, A and the result "A/B". The root's own name is left out, as lookup() expects
// for a template file.
std::string relativePath(const Node* target, const Node& root) {
    std::vector<std::string> parts;
    for (const Node* n = target; n; n = n->parent()) {
        if (n == &root) {
            std::string out;
            for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
            return out;
        }
        parts.push_back(n->name());
    }
    return {};
}

// Stores each field under the name the component passes in reflect(), the same name JsonReader
// looks up, so reading and writing share one description of the fields.
class JsonWriter final : public FieldVisitor {
public:
    JsonWriter(json& out, const Node& root) : out_(out), root_(root) {}
    void value(const char* n, bool& v) override { out_[n] = v; }
    void value(const char* n, int& v) override { out_[n] = v; }
    void value(const char* n, float& v) override { out_[n] = v; }
    void value(const char* n, double& v) override { out_[n] = v; }
    void value(const char* n, std::string& v) override { out_[n] = v; }
    void value(const char* n, Vec2& v) override { out_[n] = {v.x, v.y}; }
    void value(const char* n, Vec3& v) override { out_[n] = {v.x, v.y, v.z}; }
    void value(const char* n, Vec4& v) override { out_[n] = {v.x, v.y, v.z, v.w}; }
    void value(const char* n, std::vector<std::string>& v) override { out_[n] = v; }
    void value(const char* n, std::vector<float>& v) override { out_[n] = v; }
    void value(const char* n, json& v) override { out_[n] = v; }
    void ref(const char* n, RefSlot slot) override { out_[n] = pathOf(slot.ref.object()); }
    void refList(const char* n, RefListSlot slot) override {
        json arr = json::array();
        // An unset element is written as null in its place, so the others keep their index.
        for (size_t i = 0; i < slot.size(); ++i) arr.push_back(pathOf(slot.at(i).ref.object()));
        out_[n] = arr;
    }

private:
    // A reference to a component is written as the path of the node that carries it; the
    // component's type is not written, because the slot picks the fitting object from the node on
    // reading. An unset reference, or a component without a node, gives null.
    json pathOf(Object* o) {
        const Node* node = dynamic_cast<Node*>(o);
        if (!node)
            if (auto* c = dynamic_cast<Component*>(o)) node = c->node();
        if (!node) return nullptr;
        return relativePath(node, root_);
    }
    json& out_;
    const Node& root_;
};

}  // namespace

// Writes a node with its subtree. No "template" key is written, so nodes that came from a template
// appear in full.
json nodeToJson(const Node& node, const Node& fileRoot) {
    json j;
    j["name"] = node.name();
    if (node.tag() != "Untagged") j["tag"] = node.tag();
    if (!node.activeSelf()) j["active"] = false;
    const Vec3 p = node.localPosition();
    if (p != Vec3(0)) j["position"] = {p.x, p.y, p.z};
    const Vec3 e = node.localEulerAngles();
    // Meant for angles from 0 to 360: a tiny turn backwards shows up just below 360, so 359.99997
    // counts as zero like 0.00001 does. One angle that is not near zero is enough to write all
    // three.
    auto nearZero = [](float a) { return a < 1e-4f || a > 360.0f - 1e-4f; };
    if (!(nearZero(e.x) && nearZero(e.y) && nearZero(e.z))) j["rotation"] = {e.x, e.y, e.z};
    const Vec3 s = node.localScale();
    if (s != Vec3(1)) j["scale"] = {s.x, s.y, s.z};
    if (!node.components().empty()) {
        json comps = json::array();
        for (auto& c : node.components()) {
            json cj;
            cj["type"] = c->type().name;
            if (!c->enabled()) cj["enabled"] = false;
            json fields = json::object();
            JsonWriter w(fields, fileRoot);
            c->reflect(w);
            // buildComponent() takes missing "fields" as an empty object, so leaving them out
            // loses nothing.
            if (!fields.empty()) cj["fields"] = fields;
            comps.push_back(cj);
        }
        j["components"] = comps;
    }
    if (node.childCount() > 0) {
        json ch = json::array();
        // The same fileRoot is passed down at each level, so references are written from the root
        // of the file and not from the node at hand.
        for (auto& c : node.children()) ch.push_back(nodeToJson(*c, fileRoot));
        j["children"] = ch;
    }
    return j;
}

}  // namespace ls

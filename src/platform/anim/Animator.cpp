#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string_view>

#include "platform/assets/SceneLoader.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace ls {

using nlohmann::json;

namespace {

enum class Family { Position, Euler, Scale, Active, Color };
enum class Wrap { Once, Loop, PingPong };

// One animated number: component `component` of its binding's property.
struct Curve {
    int component = 0;
    std::vector<float> times;
    std::vector<float> values;
};

// Everything a clip does to one property of one node.
struct Binding {
    std::string path;
    Family family = Family::Position;
    std::vector<Curve> curves;
};

struct Clip {
    std::string name;
    float length = 0;
    Wrap wrap = Wrap::Once;
    bool hold = false;
    std::vector<Binding> bindings;
};

float sampleLinear(const Curve& c, float t) {
    if (t <= c.times.front()) return c.values.front();
    if (t >= c.times.back()) return c.values.back();
    // times[i] <= t < times[i + 1], and the two differ, even with repeated key times.
    const size_t i =
        static_cast<size_t>(std::upper_bound(c.times.begin(), c.times.end(), t) - c.times.begin()) - 1;
    const float u = (t - c.times[i]) / (c.times[i + 1] - c.times[i]);
    return c.values[i] + (c.values[i + 1] - c.values[i]) * u;
}

float sampleStep(const Curve& c, float t) {
    const auto it = std::upper_bound(c.times.begin(), c.times.end(), t);
    if (it == c.times.begin()) return c.values.front();
    return c.values[static_cast<size_t>(it - c.times.begin()) - 1];
}

float localTime(const Clip& clip, float t) {
    if (clip.length <= 0) return 0;
    switch (clip.wrap) {
        case Wrap::Loop:
            return std::fmod(t, clip.length);
        case Wrap::PingPong: {
            const float p = std::fmod(t, 2 * clip.length);
            return p > clip.length ? 2 * clip.length - p : p;
        }
        case Wrap::Once:
            break;
    }
    return std::min(t, clip.length);
}

struct PropertyName {
    Family family;
    int component;  // -1: the whole vector
};

bool parseProperty(const std::string& name, PropertyName& out) {
    static const struct {
        const char* base;
        Family family;
        const char* axes;
    } kBases[] = {{"localPosition", Family::Position, "xyz"},
                  {"localEulerAngles", Family::Euler, "xyz"},
                  {"localScale", Family::Scale, "xyz"},
                  {"color", Family::Color, "rgba"}};
    if (name == "active") {
        out = {Family::Active, 0};
        return true;
    }
    for (const auto& b : kBases) {
        const std::string base = b.base;
        if (name == base) {
            out = {b.family, -1};
            return true;
        }
        if (name.size() == base.size() + 2 && name.compare(0, base.size(), base) == 0 &&
            name[base.size()] == '.') {
            const size_t axis = std::string_view(b.axes).find(name.back());
            if (axis == std::string_view::npos) return false;
            out = {b.family, static_cast<int>(axis)};
            return true;
        }
    }
    return false;
}

// Turns the JSON of the animator's fields into clips, or explains precisely what is wrong.
class ClipReader {
public:
    explicit ClipReader(std::string where) : where_(std::move(where)) {}

    std::vector<Clip> readClips(const json& j) {
        if (!j.is_array()) fail("'clips' must be a list of clips, got " + std::string(j.type_name()));
        std::vector<Clip> out;
        std::set<std::string> names;
        for (size_t i = 0; i < j.size(); ++i) {
            out.push_back(readClip(j[i], i));
            if (!names.insert(out.back().name).second) fail("two clips are named '" + out.back().name + "'");
        }
        return out;
    }

    [[noreturn]] void fail(const std::string& fault) const { throw AssetError(where_ + ": " + fault); }

private:
    Clip readClip(const json& j, size_t index) {
        const std::string at = "clip " + std::to_string(index);
        if (!j.is_object()) fail(at + " is not an object");
        checkKeys(j, {"name", "length", "loop", "wrap", "hold", "tracks"}, at);
        Clip clip;
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            fail(at + " needs a \"name\"");
        clip.name = j["name"].get<std::string>();
        const std::string where = "clip '" + clip.name + "'";
        if (j.contains("loop")) {
            if (!j["loop"].is_boolean()) fail(where + ": \"loop\" must be true or false");
            clip.wrap = j["loop"].get<bool>() ? Wrap::Loop : Wrap::Once;
        }
        if (j.contains("wrap")) {
            const json& w = j["wrap"];
            const std::string mode = w.is_string() ? w.get<std::string>() : std::string();
            if (mode == "once")
                clip.wrap = Wrap::Once;
            else if (mode == "loop")
                clip.wrap = Wrap::Loop;
            else if (mode == "pingpong")
                clip.wrap = Wrap::PingPong;
            else
                fail(where + ": \"wrap\" must be \"once\", \"loop\" or \"pingpong\", got " + w.dump());
        }
        if (j.contains("hold")) {
            if (!j["hold"].is_boolean()) fail(where + ": \"hold\" must be true or false");
            clip.hold = j["hold"].get<bool>();
        }
        if (!j.contains("tracks") || !j["tracks"].is_array()) fail(where + " needs a list of \"tracks\"");
        float lastKey = 0;
        for (size_t t = 0; t < j["tracks"].size(); ++t)
            readTrack(j["tracks"][t], where + " track " + std::to_string(t), clip, lastKey);
        clip.length = lastKey;
        if (j.contains("length")) {
            const json& l = j["length"];
            if (!l.is_number() || !std::isfinite(l.get<float>()) || l.get<float>() < 0)
                fail(where + ": \"length\" must be a number of seconds, at least 0, got " + l.dump());
            clip.length = l.get<float>();
        }
        return clip;
    }

    void readTrack(const json& j, const std::string& at, Clip& clip, float& lastKey) {
        if (!j.is_object()) fail(at + " is not an object");
        checkKeys(j, {"path", "property", "keys"}, at);
        std::string path;
        if (j.contains("path")) {
            if (!j["path"].is_string()) fail(at + ": \"path\" must be a string");
            path = j["path"].get<std::string>();
        }
        if (!j.contains("property") || !j["property"].is_string()) fail(at + " needs a \"property\"");
        const std::string property = j["property"].get<std::string>();
        PropertyName prop{};
        if (!parseProperty(property, prop)) fail(at + ": unknown property '" + property + "'");
        const std::string where = at + " (" + property + ")";
        if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
            fail(where + " needs a non-empty list of \"keys\"");

        const json& keys = j["keys"];
        // How many numbers one key's value holds.
        size_t width = 1;
        if (prop.component < 0) {
            const json& first = keys[0];
            width = first.is_array() && first.size() == 2 && first[1].is_array() ? first[1].size() : 0;
            const bool ok = prop.family == Family::Color ? (width == 3 || width == 4) : width == 3;
            if (!ok)
                fail(where + ": each key must be [time, " +
                     (prop.family == Family::Color ? "[r, g, b] or [r, g, b, a]]" : "[x, y, z]]"));
        }
        std::vector<Curve> curves(width);
        for (size_t c = 0; c < width; ++c)
            curves[c].component = prop.component < 0 ? static_cast<int>(c) : prop.component;

        float previous = 0;
        for (size_t k = 0; k < keys.size(); ++k) {
            const json& key = keys[k];
            const std::string kat = where + " key " + std::to_string(k);
            if (!key.is_array() || key.size() != 2 || !key[0].is_number())
                fail(kat + " must be [time, value], got " + key.dump());
            const float time = key[0].get<float>();
            if (!std::isfinite(time) || time < 0)
                fail(kat + ": time must be at least 0, got " + key[0].dump());
            if (k > 0 && time < previous)
                fail(kat + ": time " + key[0].dump() + " comes before the previous key's");
            previous = time;
            const json& v = key[1];
            if (prop.family == Family::Active) {
                if (!v.is_boolean() && !v.is_number())
                    fail(kat + ": value must be true or false, got " + v.dump());
                curves[0].values.push_back(v.is_boolean() ? (v.get<bool>() ? 1.0f : 0.0f) : v.get<float>());
            } else if (width == 1) {
                if (!v.is_number()) fail(kat + ": value must be a number, got " + v.dump());
                curves[0].values.push_back(v.get<float>());
            } else {
                if (!v.is_array() || v.size() != width)
                    fail(kat + ": value must be a list of " + std::to_string(width) + " numbers, got " +
                         v.dump());
                for (size_t c = 0; c < width; ++c) {
                    if (!v[c].is_number()) fail(kat + ": value must hold numbers only, got " + v.dump());
                    curves[c].values.push_back(v[c].get<float>());
                }
            }
            for (auto& c : curves) c.times.push_back(time);
        }
        lastKey = std::max(lastKey, previous);

        // Tracks on the same node and property share one binding, so the property is read and
        // written once per evaluation with all its animated components in place.
        auto it = std::find_if(clip.bindings.begin(), clip.bindings.end(),
                               [&](const Binding& b) { return b.path == path && b.family == prop.family; });
        if (it == clip.bindings.end()) {
            clip.bindings.push_back({path, prop.family, {}});
            it = clip.bindings.end() - 1;
        }
        for (auto& c : curves) {
            for (const Curve& existing : it->curves)
                if (existing.component == c.component)
                    fail(where + ": another track of this clip already animates that value on '" + path +
                         "'");
            it->curves.push_back(std::move(c));
        }
    }

    void checkKeys(const json& j, std::initializer_list<const char*> known, const std::string& at) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found) fail(at + " has unknown key '" + it.key() + "'");
        }
    }

    std::string where_;
};

}  // namespace

struct Animator::ClipSet {
    // The clips' data the set was built from, for copies that share it.
    json sourceClips;
    std::vector<Clip> clips;
    // Trigger name -> clip index.
    std::vector<std::pair<std::string, int>> triggers;
    int defaultClip = -1;

    int find(const std::string& name) const {
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

Animator::Animator(const Animator& other)
    : Behaviour<Animator>(other),
      triggers(other.triggers),
      defaultClip(other.defaultClip),
      speed(other.speed) {
    clipSet_ = other.fieldsShared_ ? other.clipSet_ : other.sharedClipSet();
    fieldsShared_ = clipSet_ != nullptr;
    if (!fieldsShared_) clips_ = other.clips_;
}

bool Animator::recycleFrom(const Component& source) {
    const auto& other = static_cast<const Animator&>(source);
    Component::operator=(other);
    triggers = other.triggers;
    defaultClip = other.defaultClip;
    speed = other.speed;
    clipSet_ = other.fieldsShared_ ? other.clipSet_ : other.sharedClipSet();
    fieldsShared_ = clipSet_ != nullptr;
    if (fieldsShared_)
        clips_ = json::array();
    else
        clips_ = other.clips_;
    current_ = -1;
    clipTime_ = 0;
    targets_.clear();
    targetsClip_ = -1;
    targetsScene_ = nullptr;
    targetsStamp_ = 0;
    return true;
}

const json& Animator::clips() const { return fieldsShared_ ? clipSet_->sourceClips : clips_; }

void Animator::unshareFields() {
    if (!fieldsShared_) return;
    clips_ = clipSet_->sourceClips;
    fieldsShared_ = false;
}

void Animator::reflect(FieldVisitor& f) {
    if (f.visitsValues()) {
        unshareFields();
        // The visitor may write the fields (a scene file overriding a template's clips): one not
        // yet awake builds its own set from them when it wakes.
        if (!awoken()) clipSet_.reset();
    }
    f("clips", clips_);
    f("triggers", triggers);
    f("defaultClip", defaultClip);
    f("speed", speed);
}

void Animator::awake() {
    if (clipSet_) {
        // Shared with the animator this one was copied from, built from the same fields.
        current_ = -1;
        clipTime_ = 0;
        return;
    }
    build();
}

void Animator::rebuild() {
    unshareFields();
    build();
    if (awoken() && isActiveAndEnabled()) onEnable();
}

const std::shared_ptr<const Animator::ClipSet>& Animator::sharedClipSet() const {
    if (!clipSet_) {
        try {
            clipSet_ = makeClipSet();
        } catch (const AssetError&) {
            // The copy builds its own when it wakes and names its own node in the message.
        }
    }
    return clipSet_;
}

void Animator::build() {
    settleOwed();
    clipSet_ = makeClipSet();
    current_ = -1;
    clipTime_ = 0;
    targetsClip_ = -1;
}

std::shared_ptr<const Animator::ClipSet> Animator::makeClipSet() const {
    ClipReader reader("node '" + (node() ? node()->path() : std::string("?")) + "' Animator");
    auto set = std::make_shared<ClipSet>();
    set->clips = reader.readClips(clips_);
    if (!triggers.is_object()) reader.fail("'triggers' must map trigger names to clip names");
    for (auto it = triggers.begin(); it != triggers.end(); ++it) {
        if (!it.value().is_string())
            reader.fail("trigger '" + it.key() + "' must name a clip, got " + it.value().dump());
        const int index = set->find(it.value().get<std::string>());
        if (index < 0)
            reader.fail("trigger '" + it.key() + "' names clip '" + it.value().get<std::string>() +
                        "', which does not exist");
        set->triggers.emplace_back(it.key(), index);
    }
    if (!defaultClip.empty()) {
        set->defaultClip = set->find(defaultClip);
        if (set->defaultClip < 0) reader.fail("defaultClip '" + defaultClip + "' names no clip");
    }
    if (!std::isfinite(speed)) reader.fail("speed must be a number");
    set->sourceClips = clips_;
    return set;
}

void Animator::onEnable() {
    if (!clipSet_) return;
    current_ = -1;
    if (clipSet_->defaultClip >= 0) startClip(clipSet_->defaultClip);
}

void Animator::update() {
    if (!clipSet_ || current_ < 0) {
        // Nothing plays until a clip starts, which puts the animator back in the walk.
        setUpdating(false);
        return;
    }
    const Clip& clip = clipSet_->clips[static_cast<size_t>(current_)];
    clipTime_ += time().deltaTime() * speed;
    if (clip.wrap == Wrap::Once && clipTime_ >= clip.length) {
        // Land exactly on the last keys first, so values the next clip leaves alone end where
        // the finished clip put them (the next clip's first pose writes this one first).
        owe(current_, clip.length);
        const int next = clipSet_->defaultClip;
        if (!clip.hold && next >= 0 && next != current_) {
            startClip(next);
        } else {
            clipTime_ = clip.length;
        }
        return;
    }
    owe(current_, clipTime_);
}

void Animator::onDestroy() {
    // The hooks of the components below may still read the nodes as they are torn down.
    settleOwed();
}

void Animator::setTrigger(const std::string& name) {
    if (!clipSet_ || !awoken() || !isActiveAndEnabled()) return;
    for (const auto& [trigger, index] : clipSet_->triggers) {
        if (trigger == name) {
            startClip(index);
            return;
        }
    }
    const int index = clipSet_->find(name);
    if (index >= 0) startClip(index);
}

bool Animator::play(const std::string& clip) {
    if (!clipSet_) return false;
    const int index = clipSet_->find(clip);
    if (index < 0) return false;
    if (awoken() && isActiveAndEnabled()) startClip(index);
    return true;
}

const std::string& Animator::currentClip() const {
    static const std::string kNone;
    return clipSet_ && current_ >= 0 ? clipSet_->clips[static_cast<size_t>(current_)].name : kNone;
}

void Animator::startClip(int index) {
    current_ = index;
    clipTime_ = 0;
    setUpdating(true);
    // The first pose shows at once, not one frame late.
    evaluate(index, 0);
}

bool Animator::targetsCurrent(int index) const {
    const Scene* scene = node()->scene();
    // Outside a scene nothing says when the tree changes: found afresh every time.
    return targetsClip_ == index && scene && scene == targetsScene_ && node()->treeStamp() == targetsStamp_;
}

Animator::Target& Animator::target(int index, size_t b) {
    if (!targetsCurrent(index)) findTargets(index);
    return targets_[b];
}

void Animator::findTargets(int index) {
    const Clip& clip = clipSet_->clips[static_cast<size_t>(index)];
    const Scene* scene = node()->scene();
    // A pose owed by a target that is reset or moved in memory is written first; one whose node
    // stays is still owed the same values.
    if (targetsClip_ != index) settleOwed();
    targets_.resize(clip.bindings.size());
    for (size_t i = 0; i < clip.bindings.size(); ++i) {
        Node* n = node()->find(clip.bindings[i].path);
        // The angles written stay only for the same node; the rotation check does the rest.
        if (targetsClip_ != index || n != targets_[i].node) {
            settleOwed(targets_[i]);
            targets_[i] = Target{};
        }
        targets_[i].node = n;
    }
    targetsClip_ = index;
    targetsScene_ = scene;
    // Only a change below the animator's node can change what its paths find.
    targetsStamp_ = node()->treeStamp();
}

void Animator::evaluate(int index, float t) {
    const Clip& clip = clipSet_->clips[static_cast<size_t>(index)];
    for (size_t b = 0; b < clip.bindings.size(); ++b) {
        // Looked up binding by binding: a track that deactivates a node may change the tree.
        Target& target = this->target(index, b);
        // A missing node is content the clip does not apply to (a swapped model, say).
        if (target.node) write(index, b, target, t);
    }
}

// `clipTime` is the time since the clip started, mapped into it only when a pose is written.
void Animator::owe(int index, float clipTime) {
    const Clip& clip = clipSet_->clips[static_cast<size_t>(index)];
    if (!targetsCurrent(index)) findTargets(index);
    for (size_t b = 0; b < clip.bindings.size(); ++b) {
        Target& target = targets_[b];
        if (!target.node) continue;
        // A pose owed since an earlier frame and not read meanwhile is owed the later one instead
        // (from this binding on: a hook run by an earlier binding still reads the earlier one).
        target.clipTime = clipTime;
        if (target.owed()) continue;
        const Family family = clip.bindings[b].family;
        // Activity changes the tree and its hooks, and colours are read by the renderer
        // straight from its component: both are written at once, and the nodes of the bindings
        // after them are looked up again if the tree changed.
        if (family == Family::Active || family == Family::Color) {
            write(index, b, target, localTime(clip, clipTime));
            if (!targetsCurrent(index)) findTargets(index);
            continue;
        }
        target.owner = this;
        target.clip = index;
        target.binding = b;
        target.node->owePose(target);
    }
}

void Animator::Target::settlePose(Node&) {
    owner->write(clip, binding, *this,
                 localTime(owner->clipSet_->clips[static_cast<size_t>(clip)], clipTime));
}

void Animator::settleOwed(Target& target) {
    if (target.owed()) target.node->settlePoses();
}

void Animator::settleOwed() {
    for (Target& target : targets_) settleOwed(target);
}

// Reads and writes only the target's node, and only the property of the binding: bindings owed
// to one node settle in any order.
void Animator::write(int index, size_t b, Target& target, float t) {
    const Binding& binding = clipSet_->clips[static_cast<size_t>(index)].bindings[b];
    Node* n = target.node;
    switch (binding.family) {
        case Family::Position: {
            Vec3 v = n->localPosition();
            for (const Curve& c : binding.curves) v[c.component] = sampleLinear(c, t);
            n->setLocalPosition(v);
            break;
        }
        case Family::Euler: {
            // Whether the node still has the rotation this track last wrote, nothing else having
            // turned it since.
            const Quat& now = n->localRotation();
            const bool untouched = target.wroteEuler && std::memcmp(&now, &target.written, sizeof now) == 0;
            Vec3 v(0);
            if (binding.curves.size() < 3) v = untouched ? target.euler : n->localEulerAngles();
            for (const Curve& c : binding.curves) v[c.component] = sampleLinear(c, t);
            // The same angles on an untouched node build the rotation it already has.
            if (untouched && std::memcmp(&v, &target.euler, sizeof v) == 0) break;
            n->setLocalEulerRotation(target.rotation(v));
            target.written = n->localRotation();
            target.euler = v;
            target.wroteEuler = true;
            break;
        }
        case Family::Scale: {
            Vec3 v = n->localScale();
            for (const Curve& c : binding.curves) v[c.component] = sampleLinear(c, t);
            n->setLocalScale(v);
            break;
        }
        case Family::Active:
            n->setActive(sampleStep(binding.curves.front(), t) >= 0.5f);
            break;
        case Family::Color:
            if (auto* renderer = n->get<MeshRenderer>())
                for (const Curve& c : binding.curves) renderer->color[c.component] = sampleLinear(c, t);
            break;
    }
}

}  // namespace ls

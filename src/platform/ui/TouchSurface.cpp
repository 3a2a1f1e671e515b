/*
 * Carries three gesture bindings between scene JSON and named calls. reflect() converts them both
 * ways, start() checks that those which are set can be called, and press(), drag() and release()
 * then fire them. A binding that is not set is null in JSON and has an empty operation in memory,
 * which the check and the firing both skip.
 */
#include "platform/ui/TouchSurface.h"

#include "platform/assets/SceneLoader.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace ls {

namespace {

nlohmann::json toJson(const TouchSurface::Binding& b) {
    if (b.call.empty()) return nullptr;
    nlohmann::json j = {{"target", b.target}, {"operation", b.call.operation}};
    if (!b.call.component.empty()) j["component"] = b.call.component;
    if (!b.call.argument.is_null()) j["argument"] = b.call.argument;
    return j;
}

}  // namespace

void TouchSurface::reflect(FieldVisitor& f) {
    // The bindings travel as JSON objects; writing a surface back out gives the same objects.
    pressJson_ = toJson(onPress_);
    dragJson_ = toJson(onDrag_);
    releaseJson_ = toJson(onRelease_);
    f("onPress", pressJson_);
    f("onDrag", dragJson_);
    f("onRelease", releaseJson_);
    // Parsing follows the visit in both directions: a visitor that only reads leaves the JSON
    // built above, and one that writes has replaced it by now.
    onPress_ = parse("onPress", pressJson_);
    onDrag_ = parse("onDrag", dragJson_);
    onRelease_ = parse("onRelease", releaseJson_);
}

TouchSurface::Binding TouchSurface::parse(const char* name, const nlohmann::json& j) const {
    Binding b;
    if (j.is_null()) return b;
    // Only builds the error; the throw stays at each call, where the control flow is visible.
    auto bad = [&](const std::string& why) {
        return AssetError(std::string("TouchSurface field '") + name + "': " + why + ", got " + j.dump());
    };
    if (!j.is_object()) throw bad("expected {\"target\", \"component\", \"operation\"}");
    // Unknown keys are refused so that a misspelt optional one, such as "componet", is reported
    // instead of being silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation" &&
            it.key() != "argument")
            throw bad("unknown key '" + it.key() + "'");
    // contains() has to come first, because operator[] on a const JSON object must not be given a
    // missing key.
    if (!j.contains("target") || !j["target"].is_string()) throw bad("\"target\" must be a node path");
    if (!j.contains("operation") || !j["operation"].is_string()) throw bad("\"operation\" must be a name");
    if (j.contains("component") && !j["component"].is_string())
        throw bad("\"component\" must be a type name");
    b.target = j["target"].get<std::string>();
    b.call.operation = j["operation"].get<std::string>();
    if (j.contains("component")) b.call.component = j["component"].get<std::string>();
    if (j.contains("argument")) b.call.argument = j["argument"];
    return b;
}

void TouchSurface::start() {
    const std::pair<const char*, const Binding*> all[] = {
        {"onPress", &onPress_}, {"onDrag", &onDrag_}, {"onRelease", &onRelease_}};
    for (auto [name, b] : all) {
        if (b->call.empty()) continue;
        // A missing node is handled before fault() is asked, so that the message can name the path
        // that was looked up.
        Node* target = scene().findPath(b->target);
        std::string fault = target ? b->call.fault(target) : "no node at path '" + b->target + "'";
        if (!fault.empty())
            throw AssetError("TouchSurface on node '" + node()->path() + "' " + name + ": " + fault);
    }
}

void TouchSurface::fire(const Binding& b) {
    if (b.call.empty()) return;
    // Looked up at every event, like every node path the game's scenes promise.
    b.call.fire(scene().findPath(b.target));
}

void TouchSurface::press() {
    // Set before the call, so an operation that asks held() during onPress already sees true;
    // release() likewise clears it first.
    held_ = true;
    fire(onPress_);
}

void TouchSurface::drag() { fire(onDrag_); }

void TouchSurface::release() {
    held_ = false;
    fire(onRelease_);
}

}  // namespace ls

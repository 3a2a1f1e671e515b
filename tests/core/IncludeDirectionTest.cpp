#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/BuildPaths.h"

// The engine layer's folders stand in rows, bottom up. An include may point down, or sideways
// within a row that allows it; never up, and never out of the engine layer into the game's.
namespace {

namespace fs = std::filesystem;

struct Row {
    int number;
    // Whether the folders of this row may include one another. The services each sit over their
    // own library and know only the rows below them.
    bool sideways;
};

const std::map<std::string, Row>& rows() {
    static const std::map<std::string, Row> kRows = {
        {"core", {1, false}},  {"assets", {2, false}}, {"physics", {3, false}}, {"anim", {3, false}},
        {"tween", {3, false}}, {"audio", {3, false}},  {"prefs", {3, false}},   {"device", {3, false}},
        {"adsdk", {3, false}}, {"input", {3, false}},  {"render", {4, true}},   {"ui", {4, true}},
        {"app", {5, false}},
    };
    return kRows;
}

// Why an include from folder `from` of the engine layer of `target` (as written between the
// quotes) is not allowed; nothing when it is.
std::optional<std::string> fault(const std::string& from, const std::string& target) {
    const auto fromRow = rows().find(from);
    if (fromRow == rows().end()) return "folder " + from + " stands in no row";
    static const std::regex kEngine("platform/([a-z]+)/.*");
    std::smatch m;
    if (!std::regex_match(target, m, kEngine)) return "reaches out of the engine layer";
    const std::string to = m[1];
    if (to == from) return std::nullopt;
    const auto toRow = rows().find(to);
    if (toRow == rows().end()) return "folder " + to + " stands in no row";
    const Row a = fromRow->second, b = toRow->second;
    if (b.number > a.number)
        return "runs up from row " + std::to_string(a.number) + " to row " + std::to_string(b.number);
    if (b.number == a.number && !a.sideways)
        return "runs sideways in row " + std::to_string(a.number) +
               ", whose folders know only the rows below";
    return std::nullopt;
}

TEST(IncludeDirection, TheRuleTellsEachKindOfArrow) {
    struct Case {
        const char* from;
        const char* target;
        bool allowed;
    };
    const Case cases[] = {
        {"core", "platform/core/Node.h", true},
        {"ui", "platform/core/Node.h", true},
        {"render", "platform/ui/Text.h", true},
        {"render", "platform/adsdk/AdScreen.h", true},
        {"app", "platform/render/Renderer.h", true},
        {"core", "platform/render/PrimitiveMesh.h", false},
        {"assets", "platform/physics/Collider.h", false},
        {"adsdk", "platform/input/SdlInput.h", false},
        {"physics", "platform/ui/Button.h", false},
        {"ui", "platform/app/Window.h", false},
        {"core", "game/Game.h", false},
        {"render", "match/Ball.h", false},
        {"core", "platform/shiny/Thing.h", false},
        {"shiny", "platform/core/Node.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!fault(c.from, c.target).has_value(), c.allowed) << c.from << " -> " << c.target;
}

TEST(IncludeDirection, EveryIncludeOfTheEngineLayerRunsDownOrSideways) {
    const fs::path platform = fs::path(testing_support::sourceDir()) / "src/platform";
    ASSERT_TRUE(fs::is_directory(platform)) << platform;
    // Quoted includes are the project's own headers, rooted at src/; angle brackets are libraries.
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    int arrows = 0;
    std::string faults;
    for (const auto& entry : fs::recursive_directory_iterator(platform)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), platform);
        const std::string from = relative.begin()->string();
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            ++arrows;
            if (const auto why = fault(from, m[1]))
                faults += "src/platform/" + relative.string() + ":" + std::to_string(number) + ": " +
                          m[1].str() + " " + *why + "\n";
        }
    }
    // A tree read wrongly would pass with nothing to check.
    EXPECT_GT(arrows, 100);
    EXPECT_EQ(faults, "");
}

}  // namespace

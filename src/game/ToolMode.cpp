/*
 * Runs one content tool by name against a game built without saved preferences, and returns the
 * tool's own result as the exit status.
 */
#include "game/ToolMode.h"

#include <cstdio>

#include "course/ChangeTree.h"
#include "game/Game.h"
#include "platform/app/CommandLine.h"
#include "platform/assets/Assets.h"

namespace game {

int runTool(const ls::CommandLine& cl) {
    GameOptions opts;
    if (!cl.assetDir.empty()) opts.assetDir = cl.assetDir;
    // Authoring touches files, never the player's saves or settings.
    opts.inMemoryPrefs = true;
    // Built before the name is checked, as the tool borrows this game's registry and resources.
    Game g(opts);
    if (cl.tool == "change-tree")
        return ChangeTree::RunTool(cl.toolArgs, ls::Assets::of(g.host()).registry(),
                                   ls::Assets::of(g.host()).resources());
    std::fprintf(stderr, "longshot: unknown tool '%s'\n", cl.tool.c_str());
    return 2;
}

}  // namespace game

#pragma once

namespace ls {
struct CommandLine;
}

namespace game {

// An authoring tool of the content, named by --tool, run over the game's assets.
int runTool(const ls::CommandLine& cl);

}  // namespace game

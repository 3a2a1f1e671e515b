#pragma once

namespace ls {
struct CommandLine;
}

namespace game {

// The game without a window: the autoplay plays runs, or the host steps a number of frames.
int runHeadless(const ls::CommandLine& cl);

}  // namespace game

#pragma once

namespace ls {
struct CommandLine;
}

namespace game {

// Plays a journal back, headless or in a window, from a fresh save folder holding the progress
// the recording started from. Every frame is checked against the recording as it is played.
int runReplay(const ls::CommandLine& cl);

}  // namespace game

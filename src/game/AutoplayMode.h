#pragma once

namespace ls {
struct CommandLine;
class ScriptedInput;
}  // namespace ls

namespace game {

class Game;

// Plays complete runs one after the other, one line each, then a summary. Progress goes to the
// save directory as it is made, so a second start goes on from where this one stopped. With
// --report, every run and the summary also go to that file as JSON lines.
int runAutoplay(Game& g, ls::ScriptedInput& input, const ls::CommandLine& cl);

}  // namespace game

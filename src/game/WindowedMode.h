#pragma once

#include <string>

namespace ls {
struct CommandLine;
}

namespace game {

class Game;

// The game in a window, played by the player, by --tap and --drag, or stepped to a screenshot.
int runWindowed(const ls::CommandLine& cl);

// The frame just drawn as PNG; read before the swap, after which the back buffer's content is
// undefined. False, with the reason on stderr, when it cannot be read or written.
// The file is cl.screenshotFile, which may not replace the save, the settings or a journal.
bool writeScreenshot(Game& g, const ls::CommandLine& cl);
// The same to `file`, one of the run's outputs (its screenshot or one of its shots).
bool writePicture(Game& g, const ls::CommandLine& cl, const std::string& file);

}  // namespace game

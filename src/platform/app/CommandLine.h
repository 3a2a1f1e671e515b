#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ls {

// What the `longshot` program was asked to do.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    uint64_t seed = 1;
    bool seedGiven = false;
    int64_t frames = -1;  // -1: until the game or the window ends
    int runs = -1;        // headless autoplay: complete runs to play
    std::string saveDir;
    std::string settingsFile;
    std::string reportFile;
    // Headless: what the physics world tells Bullet at every step (for the benchmark's replay).
    std::string physicsTraceFile;
    // Headless: play up to the main scene's first frame, then say when it ended (for the
    // start-up benchmark).
    bool startup = false;
    std::string screenshotFile;
    // With the screenshot: every text of that frame as drawn, one JSON object a line (for
    // scripts/check-contrast).
    std::string textMapFile;
    // Pictures of several moments of one game: frame F as PNG to `file`, and that frame's texts
    // (as --text-map writes them) to `file` + ".texts". Only these frames are drawn; the others
    // are played, so the game is where it would be, at a fraction of a drawn frame's cost.
    struct Shot {
        int64_t frame = 0;
        std::string file;
    };
    std::vector<Shot> shots;
    // A journal of the session to write, or one to play back (see Journal.h).
    std::string recordFile;
    std::string replayFile;
    std::string assetDir;
    int width = 0, height = 0;
    // Scripted taps of the window: at frame F (counted from 0) the pointer goes down at pixel
    // (x, y) from the lower-left corner and comes up two frames later. For screenshots of play.
    struct Tap {
        int64_t frame = 0;
        float x = 0, y = 0;
    };
    std::vector<Tap> taps;
    // Scripted drags of the window: at frame F the pointer goes down at the first point, moves to
    // the next point at each following frame, and comes up at the last point one frame after
    // reaching it. For screenshots of a drawn stroke.
    struct Drag {
        int64_t frame = 0;
        std::vector<std::pair<float, float>> points;
    };
    std::vector<Drag> drags;
    // Scripted keys of the window: at frame F the key named (as SDL names keys: "P", "Escape",
    // "Left") goes down, and comes up two frames later. For screenshots of what keys open.
    struct Key {
        int64_t frame = 0;
        std::string name;
    };
    std::vector<Key> keys;
    // Every mesh at its finest level of detail, none culled (the reference for culling).
    bool fullDetail = false;
    // Draw through an OpenGL ES 3.0 context, as on a phone; or through desktop OpenGL whatever
    // the settings file says.
    bool gles = false;
    bool noGles = false;
    std::string tool;                   // authoring tool to run instead of the game
    std::vector<std::string> toolArgs;  // its arguments
};

struct ParseResult {
    std::optional<CommandLine> options;
    std::string error;  // set when options is empty
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

}  // namespace ls

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/RunCommand.h"

namespace window_test {

using RunResult = testing_support::CommandResult;
using testing_support::runCommand;

// The real program on a display: under xvfb-run if it is installed, else with SDL's offscreen
// driver. `noDisplay` is set when neither could open a window, so the caller can skip.
// `xvfbScreen` is the virtual display's size ("WIDTHxHEIGHT") where Xvfb serves: a window larger
// than the display is shrunk to fit it.
RunResult runOnDisplay(const std::string& arguments, bool& noDisplay,
                       const std::string& xvfbScreen = "1280x1400");

// An RGBA picture read from a PNG file, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    struct Colour {
        float r = 0, g = 0, b = 0;  // 0..1
    };
    Colour at(int x, int y) const;
    // Mean colour of the rectangle [x0, x1) x [y0, y1), y from the top.
    Colour mean(int x0, int y0, int x1, int y1) const;
};
bool loadPicture(const std::string& file, Picture& out);

// A fresh file name under the system's temporary folder.
std::string tempFile(const std::string& stem);

// Arguments that load the small scene kept with these tests.
std::string testSceneArguments();

}  // namespace window_test

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/HeadlessMode.h"
#include "game/ReplayMode.h"
#include "game/ToolMode.h"
#include "game/WindowedMode.h"
#include "platform/app/AssetLocation.h"
#include "platform/app/CommandLine.h"

int main(int argc, char** argv) {
    // Every frame frees and takes back a few hundred kB (texts, draw lists, destroyed tiles). By
    // default glibc hands the top of the heap back to the system once 128 kB are free, only to grow
    // it again a moment later; keeping up to 64 MB costs nothing the game does not use anyway.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    std::vector<std::string> args(argv + 1, argv + argc);
    ls::ParseResult parsed = ls::parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "longshot: %s\nTry 'longshot --help'.\n", parsed.error.c_str());
        return 2;
    }
    ls::CommandLine cl = *parsed.options;
    if (cl.help) {
        std::fputs(ls::usageText().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("longshot %s\n", LONGSHOT_VERSION);
        return 0;
    }
    const ls::AssetSearch assetSearch = ls::programAssetSearch(cl.assetDir);
    cl.assetDir = ls::locateAssets(assetSearch);
    if (cl.assetDir.empty()) {
        std::fprintf(stderr, "longshot: the game's assets are in none of %s; give --assets DIR\n",
                     ls::assetSearchDescription(assetSearch).c_str());
        return 1;
    }
    // Broken settings, journals and assets, and whatever else stops a mode, end the program with
    // the one line that says why.
    try {
        if (!cl.tool.empty()) return game::runTool(cl);
        if (!cl.replayFile.empty()) return game::runReplay(cl);
        if (cl.headless) return game::runHeadless(cl);
        return game::runWindowed(cl);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "longshot: %s\n", e.what());
        return 1;
    }
}

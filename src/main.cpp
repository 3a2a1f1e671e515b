#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "game/HeadlessMode.h"
#include "game/ReplayMode.h"
#include "game/ToolMode.h"
#include "game/WindowedMode.h"
#include "platform/app/AssetLocation.h"
#include "platform/app/CommandLine.h"
#include "platform/app/OutputFile.h"

int main(int argc, char** argv) {
    // Every frame frees and takes back a few hundred kB (texts, draw lists, destroyed tiles). By
    // default glibc hands the top of the heap back to the system once 128 kB are free, only to grow
    // it again a moment later; keeping up to 64 MB costs nothing the game does not use anyway.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // Setting that also fixes the size from which a block gets pages of its own at 128 kB, which
    // glibc would otherwise raise as such blocks are freed: each large template's text was then
    // mapped, touched page by page and unmapped again, where from the heap its pages serve what
    // is built next.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    std::vector<std::string> args(argv + 1, argv + argc);
    ls::ParseResult parsed = ls::parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "longshot: %s\nTry 'longshot --help'.\n", parsed.error.c_str());
        return 2;
    }
    ls::CommandLine cl = *parsed.options;
    // What the program printed is its result too: lines lost to a full disk are a failure.
    auto printed = [](int status) {
        if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
        std::fprintf(stderr, "longshot: cannot write the standard output: %s\n", std::strerror(errno));
        return 1;
    };
    if (cl.help) {
        std::fputs(ls::usageText().c_str(), stdout);
        return printed(0);
    }
    if (cl.version) {
        std::printf("longshot %s\n", LONGSHOT_VERSION);
        return printed(0);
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
    int status = 1;
    try {
        // An output over the save, the settings or the journal is refused before anything plays.
        for (const std::string* out : {&cl.recordFile, &cl.reportFile, &cl.screenshotFile})
            if (!out->empty()) ls::checkOutputPath(*out, ls::guardedFiles(cl, *out));
        for (const ls::CommandLine::Shot& shot : cl.shots)
            for (const std::string& out : {shot.file, shot.file + ".texts"})
                ls::checkOutputPath(out, ls::guardedFiles(cl, out));
        if (!cl.tool.empty()) {
            status = game::runTool(cl);
        } else if (!cl.replayFile.empty()) {
            status = game::runReplay(cl);
        } else if (cl.headless) {
            status = game::runHeadless(cl);
        } else {
            status = game::runWindowed(cl);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "longshot: %s\n", e.what());
        status = 1;
    }
    return printed(status);
}

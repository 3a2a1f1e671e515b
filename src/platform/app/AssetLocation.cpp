/*
 * Turns an AssetSearch into the folder the game loads its assets from. locateAssets and
 * assetSearchDescription both walk the list built by candidates, so an error message names the
 * same places, in the same order, as the search tried. Reading the process and its environment is
 * left to programAssetSearch.
 */
#include "platform/app/AssetLocation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/BuildPaths.h"

namespace ls {

namespace {

namespace fs = std::filesystem;

bool holdsAssets(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "scenes" / "0.json", ec);
}

// Resolves symlinks, so that two spellings of one folder compare equal; on failure the path is
// only tidied as text.
fs::path canonicalOr(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

std::vector<fs::path> xdgDirs(const AssetSearch& s) {
    std::string list = s.xdgDataDirs;
    if (!s.xdgDataDirsSet || list.empty()) list = "/usr/local/share:/usr/share";
    std::vector<fs::path> dirs;
    size_t start = 0;
    // `<=` lets the last entry through. "/a:/b" gives 0 to 2, then 3 to 5, and start becomes 6,
    // past the size of 5.
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        const fs::path dir = list.substr(start, end - start);
        // Relative entries mean nothing to a program started from anywhere: the XDG rules say
        // to ignore them.
        if (dir.is_absolute()) dirs.push_back(dir / "longshot");
        start = end + 1;
    }
    return dirs;
}

// The places after --assets, in the order they are tried.
std::vector<fs::path> candidates(const AssetSearch& s) {
    std::vector<fs::path> out;
    if (!s.executable.empty()) {
        const fs::path programDir = canonicalOr(s.executable).parent_path();
        if (!s.dataFromBin.empty()) out.push_back((programDir / s.dataFromBin).lexically_normal());
        if (!s.buildDir.empty() && !s.sourceAssets.empty() && programDir == canonicalOr(s.buildDir))
            out.push_back(s.sourceAssets);
    }
    for (const fs::path& d : xdgDirs(s)) out.push_back(d);
    return out;
}

}  // namespace

std::string locateAssets(const AssetSearch& search) {
    // Not checked with holdsAssets: a wrong --assets folder never falls back to another place.
    if (!search.given.empty()) return search.given;
    for (const fs::path& dir : candidates(search))
        if (holdsAssets(dir)) return dir.string();
    return {};
}

std::string assetSearchDescription(const AssetSearch& search) {
    std::string out;
    for (const fs::path& dir : candidates(search)) out += (out.empty() ? "" : ", ") + dir.string();
    return out;
}

AssetSearch programAssetSearch(const std::string& given) {
    AssetSearch s;
    s.given = given;
    std::error_code ec;
    // On failure this is empty, and candidates then skips both places that depend on the program's
    // folder.
    s.executable = fs::read_symlink("/proc/self/exe", ec).string();
    s.dataFromBin = installedDataFromBin();
    s.buildDir = builtInBuildDir();
    s.sourceAssets = builtInAssetDir();
    if (const char* x = std::getenv("XDG_DATA_DIRS")) {
        s.xdgDataDirs = x;
        s.xdgDataDirsSet = true;
    }
    return s;
}

}  // namespace ls

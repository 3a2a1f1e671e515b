#pragma once

#include <string>

namespace ls {

// Where the game looks for its assets, in order:
//  1. the folder given with --assets, as it stands;
//  2. next to the program: DATADIR/longshot beside its BINDIR, the installed layout, so an
//     installed tree moved or unpacked anywhere (a package extracted into a folder) finds its own;
//  3. the build tree's assets, only for a program that still sits in the build folder it was
//     built in: a copy or an installed program never reaches back into a checkout;
//  4. longshot/ under each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
// A folder counts as the game's assets when it holds its first scene (scenes/0.json).
struct AssetSearch {
    std::string given;         // --assets, or empty
    std::string executable;    // the running program's path
    std::string dataFromBin;   // the installed data folder relative to the program's folder
    std::string buildDir;      // the folder the program was built in, or empty
    std::string sourceAssets;  // the checkout's assets, for a program in buildDir
    std::string xdgDataDirs;   // $XDG_DATA_DIRS
    bool xdgDataDirsSet = false;
};

// The asset folder, or empty when none of the places holds one.
std::string locateAssets(const AssetSearch& search);

// The places a failed search looked at, for the error message.
std::string assetSearchDescription(const AssetSearch& search);

// The search this program makes: its own path, its build's folders and the environment.
AssetSearch programAssetSearch(const std::string& given);

}  // namespace ls

#pragma once

namespace ls {

// Where the source tree keeps the assets, fixed at build time so tests and a freshly built game
// find them without installing. Only one source file sees the path itself, so no other object
// file depends on where the checkout lives.
const char* builtInAssetDir();

// The folder the game program is built in: a program still there may use builtInAssetDir(); one
// copied or installed elsewhere never does.
const char* builtInBuildDir();

// The installed data folder (DATADIR/longshot) relative to the installed program's folder.
const char* installedDataFromBin();

}  // namespace ls

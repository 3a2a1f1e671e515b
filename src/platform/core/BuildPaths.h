#pragma once

namespace ls {

// Where the source tree keeps the assets, fixed at build time so tests and a freshly built game
// find them without installing. Only one source file sees the path itself, so no other object
// file depends on where the checkout lives.
const char* builtInAssetDir();

}  // namespace ls

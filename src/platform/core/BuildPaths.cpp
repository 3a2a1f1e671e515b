/*
 * Hands out three paths that the build must define as string macros.
 */
#include "platform/core/BuildPaths.h"

namespace ls {

const char* builtInAssetDir() { return LONGSHOT_ASSET_DIR; }
const char* builtInBuildDir() { return LONGSHOT_BUILD_DIR; }
const char* installedDataFromBin() { return LONGSHOT_DATA_FROM_BIN; }

}  // namespace ls

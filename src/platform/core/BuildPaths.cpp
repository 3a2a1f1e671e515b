/*
 * Returns the asset directory path that the build supplies as LONGSHOT_ASSET_DIR.
 */
#include "platform/core/BuildPaths.h"

namespace ls {

const char* builtInAssetDir() { return LONGSHOT_ASSET_DIR; }

}  // namespace ls

/*
 * Copies each path macro into a new std::string for the caller.
 */
#include "support/BuildPaths.h"

namespace testing_support {

std::string longshotBinary() { return LONGSHOT_BINARY; }
std::string sourceDir() { return LONGSHOT_SOURCE_DIR; }

}  // namespace testing_support

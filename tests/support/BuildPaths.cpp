/*
 * Hands out build-time macros as strings; compiling fails if any of the four is undefined.
 */
#include "support/BuildPaths.h"

namespace testing_support {

std::string longshotBinary() { return LONGSHOT_BINARY; }
std::string sourceDir() { return LONGSHOT_SOURCE_DIR; }
std::string buildDir() { return LONGSHOT_BUILD_DIR; }
std::string cpackCommand() { return LONGSHOT_CPACK; }

}  // namespace testing_support

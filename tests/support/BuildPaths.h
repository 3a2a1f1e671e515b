#pragma once

#include <string>

namespace testing_support {

// The game program under test and the source tree, fixed at build time in one source file only.
std::string longshotBinary();
std::string sourceDir();
// The build folder (with its CPack configuration) and the cpack program of the CMake that made it.
std::string buildDir();
std::string cpackCommand();

}  // namespace testing_support

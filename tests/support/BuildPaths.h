#pragma once

#include <string>

namespace testing_support {

// The game program under test and the source tree, fixed at build time in one source file only.
std::string longshotBinary();
std::string sourceDir();

}  // namespace testing_support

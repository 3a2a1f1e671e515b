#pragma once

#include <string>

namespace testing_support {

struct CommandResult {
    int exitCode = -1;   // -1 when the command did not exit normally
    std::string output;  // stdout and stderr together
};

// Runs a shell command line, capturing what it prints.
CommandResult runCommand(const std::string& command);

}  // namespace testing_support

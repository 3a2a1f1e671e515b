#pragma once

#include <filesystem>

namespace ls {

// The player's base folder of one XDG kind: `variable` ("XDG_DATA_HOME", "XDG_CONFIG_HOME") when
// it holds an absolute path, else `underHome` (".local/share", ".config") below the home folder.
// The home folder is $HOME when absolute, else the account's entry in the password database (a
// game started by a service manager or with a cleared environment has no HOME). Empty, never
// relative, when there is no home at all.
std::filesystem::path userBaseDir(const char* variable, const char* underHome);

}  // namespace ls

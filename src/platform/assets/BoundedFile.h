#pragma once

#include <cstddef>
#include <string>

namespace ls {

// The whole text of a file from outside the program (settings, scenes, journals), read with a
// limit: a FIFO that never ends, /dev/zero, or a file of gigabytes is refused at once instead of
// blocking the game or filling the memory. Only regular files are read; the open does not wait
// for a FIFO's writer.
struct BoundedFile {
    std::string text;
    // Empty when the text was read; otherwise why not, without the file's name, which the
    // caller's message puts first ("is a directory", "is 2 GB, more than ...").
    std::string fault;
    bool missing = false;  // no file by that name
};

BoundedFile readBoundedFile(const std::string& path, size_t limit);

// "16 MB", "800 kB": a limit as the messages and the README give it.
std::string sizeText(size_t bytes);

}  // namespace ls

#pragma once

#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace ls {

// Writes a frame read back from the renderer as PNG. Throws std::runtime_error naming the file
// when it cannot be written.
void writePng(const std::string& path, const Renderer::Image& image);
// The same PNG in memory, for a writer that puts it in place itself. Throws std::runtime_error
// when there is no picture.
std::vector<unsigned char> encodePng(const Renderer::Image& image);

}  // namespace ls

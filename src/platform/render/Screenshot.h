#pragma once

#include <string>

#include "platform/render/Renderer.h"

namespace ls {

// Writes a frame read back from the renderer as PNG. Throws std::runtime_error naming the file
// when it cannot be written.
void writePng(const std::string& path, const Renderer::Image& image);

}  // namespace ls

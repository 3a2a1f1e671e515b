#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Model.h"

namespace ls {

// Reads a binary glTF 2.0 model (.glb): the node tree of its default scene, the triangles of
// every mesh with their normals, vertex colours (times the material's base colour) and texture
// coordinates. Images are not decoded: models are painted with vertex colours. glTF's right-handed
// axes become the game's left-handed ones by mirroring x, which also turns glTF's
// counter-clockwise front faces into the winding the renderer treats as front-facing. An
// AssetError naming `origin` when the data is not a model the game can draw.
std::unique_ptr<Model> loadModel(const uint8_t* data, size_t size, const std::string& origin);
std::unique_ptr<Model> loadModelFile(const std::string& file);

}  // namespace ls

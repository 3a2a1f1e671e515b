#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ls {

// An image for the user interface and for textured meshes, loaded by resource path ("UI/Ball/3"
// is assets/resources/UI/Ball/3.png). Loading reads a PNG's header to learn its size and to make
// sure it is a PNG (any other file is decoded once); the pixels themselves are decoded only when
// the renderer first asks for them, so a headless run never decodes a PNG.
struct Sprite {
    std::string path;  // resource path
    std::string file;  // the image file behind it
    int width = 0;
    int height = 0;

    // Reads `file`'s size; an AssetError naming the file if it is not a readable image.
    static std::unique_ptr<Sprite> load(std::string path, std::string file);

    // 8-bit RGBA, rows from the top of the image down. Decoded on the first call; an
    // AssetError naming the file if it cannot be decoded (a PNG damaged past its header) or no
    // longer has the size its header gave.
    const std::vector<uint8_t>& pixels() const;
    bool pixelsDecoded() const { return decoded_; }

private:
    mutable std::vector<uint8_t> pixels_;
    mutable bool decoded_ = false;
};

}  // namespace ls

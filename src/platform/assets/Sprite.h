#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ls {

// An image for the user interface and for textured meshes, loaded by resource path ("UI/Ball/3"
// is assets/resources/UI/Ball/3.png). Loading reads the image once to learn its size and to
// make sure it is readable; the pixels themselves are decoded again only when the renderer
// first asks for them, so a headless run never holds them.
struct Sprite {
    std::string path;  // resource path
    std::string file;  // the image file behind it
    int width = 0;
    int height = 0;

    // Reads `file`; an AssetError naming the file if it is not a readable image.
    static std::unique_ptr<Sprite> load(std::string path, std::string file);

    // 8-bit RGBA, rows from the top of the image down. Decoded on the first call; an
    // AssetError if the file can no longer be read by then.
    const std::vector<uint8_t>& pixels() const;
    bool pixelsDecoded() const { return decoded_; }

private:
    mutable std::vector<uint8_t> pixels_;
    mutable bool decoded_ = false;
};

}  // namespace ls

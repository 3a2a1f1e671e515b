/*
 * Turns RGBA pixels into a PNG through stb_image_write, either into a byte vector or straight to a
 * file. Both functions first check the picture's size against its bytes, and they throw
 * std::runtime_error when that check or the encoder fails.
 */
#include "platform/render/Screenshot.h"

#include <stdexcept>

// The writer is compiled into this file only, with internal linkage, so it can never clash with
// another copy of stb in the program.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace ls {

std::vector<unsigned char> encodePng(const Renderer::Image& image) {
    // Widened before multiplying, so the product is not formed in int: 2 x 3 pixels need 24 bytes.
    // A negative side wraps to a huge value here, but the sign tests below reject it.
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected)
        throw std::runtime_error("no picture to encode");
    std::vector<unsigned char> png;
    // Captures nothing, so it converts to the plain function pointer stb takes; the vector arrives
    // through `to`, and appending keeps the bytes right however many pieces come.
    auto append = [](void* to, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(to);
        const auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        throw std::runtime_error("cannot encode the picture as PNG");
    return png;
}

void writePng(const std::string& path, const Renderer::Image& image) {
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    // Checked before the file is opened, so a bad picture leaves an existing file at `path`
    // untouched.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected)
        throw std::runtime_error("no picture to write to " + path);
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        throw std::runtime_error("cannot write the screenshot " + path);
}

}  // namespace ls

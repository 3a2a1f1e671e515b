/*
 * Turns image files into Sprites in two passes: load() decodes the file for its size and discards
 * the pixels, and pixels() decodes it again on first use and keeps the result. Both go through
 * readRgba(), which throws an AssetError when the image cannot be read.
 */
#include "platform/assets/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/assets/SceneLoader.h"

namespace ls {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The image as tightly packed RGBA. IMG_Load and the conversion need no video device, so this
// works on the headless host too.
Surface readRgba(const std::string& file) {
    Surface raw(IMG_Load(file.c_str()));
    if (!raw) throw AssetError(file + ": not a readable image: " + IMG_GetError());
    Surface rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) throw AssetError(file + ": cannot be converted to RGBA: " + SDL_GetError());
    return rgba;
}

}  // namespace

std::unique_ptr<Sprite> Sprite::load(std::string path, std::string file) {
    Surface image = readRgba(file);
    auto sprite = std::make_unique<Sprite>();
    sprite->path = std::move(path);
    sprite->file = std::move(file);
    sprite->width = image->w;
    sprite->height = image->h;
    return sprite;
}

const std::vector<uint8_t>& Sprite::pixels() const {
    if (decoded_) return pixels_;
    Surface image = readRgba(file);
    // The buffer and the copy below are sized by the stored width and height, so a smaller image
    // would be read past its end.
    if (image->w != width || image->h != height)
        throw AssetError(file + ": changed size since it was loaded, from " + std::to_string(width) + "x" +
                         std::to_string(height) + " to " + std::to_string(image->w) + "x" +
                         std::to_string(image->h));
    const size_t row = static_cast<size_t>(width) * 4;
    pixels_.resize(row * static_cast<size_t>(height));
    if (SDL_MUSTLOCK(image.get())) SDL_LockSurface(image.get());
    const auto* src = static_cast<const uint8_t*>(image->pixels);
    // Goes row by row because the surface's pitch may exceed the bytes of a row: at width 100, row
    // 2 starts at byte 800 here but at 2 * pitch there.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels_.data() + row * static_cast<size_t>(y),
                    src + static_cast<size_t>(image->pitch) * y, row);
    if (SDL_MUSTLOCK(image.get())) SDL_UnlockSurface(image.get());
    // Set last, so after an exception the next call tries again.
    decoded_ = true;
    return pixels_;
}

}  // namespace ls

#include "platform/assets/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <array>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/assets/SceneLoader.h"

namespace ls {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL_image is opened when a picture is first decoded, not linked: with its codecs it is a dozen
// libraries that every start of the program would load, while a headless run reads only the
// sizes of its PNGs. Null, and `whyNot` said, when the library cannot be had.
using ImageLoad = decltype(&IMG_Load);
ImageLoad imageLoader(std::string& whyNot) {
    static std::string failure;
    static const ImageLoad load = [] {
        constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";
        // Never closed: a sanitizer's report needs the library still mapped.
        void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            failure = dlerror();
            return ImageLoad{};
        }
        auto fn = reinterpret_cast<ImageLoad>(dlsym(lib, "IMG_Load"));
        if (!fn) failure = std::string(kLibrary) + " has no IMG_Load";
        return fn;
    }();
    whyNot = failure;
    return load;
}

// The image as tightly packed RGBA. IMG_Load and the conversion need no video device, so this
// works on the headless host too.
Surface readRgba(const std::string& file) {
    std::string whyNot;
    const ImageLoad load = imageLoader(whyNot);
    if (!load) throw AssetError(file + ": no image decoder: " + whyNot);
    Surface raw(load(file.c_str()));
    if (!raw) throw AssetError(file + ": not a readable image: " + IMG_GetError());
    Surface rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) throw AssetError(file + ": cannot be converted to RGBA: " + SDL_GetError());
    return rgba;
}

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint32_t crc32Of(const unsigned char* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

struct Size {
    int width, height;
};

// A PNG's size from its header chunk alone: a start-up that decoded every picture of the
// interface only to learn its size spent more time in the inflater than in everything else.
// Nothing is returned for a file that is not a PNG with a sound header (another format, or a
// damaged one): the full decode then reads it and says what is wrong.
std::optional<Size> pngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 33> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head.data(), kSignature, 8) != 0) return std::nullopt;
    if (bigEndian32(&head[8]) != 13 || std::memcmp(&head[12], "IHDR", 4) != 0) return std::nullopt;
    if (crc32Of(&head[12], 17) != bigEndian32(&head[29])) return std::nullopt;
    const uint32_t width = bigEndian32(&head[16]), height = bigEndian32(&head[20]);
    constexpr uint32_t kLargest = 1u << 24;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) return std::nullopt;
    return Size{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

std::unique_ptr<Sprite> Sprite::load(std::string path, std::string file) {
    auto sprite = std::make_unique<Sprite>();
    if (std::optional<Size> size = pngSize(file)) {
        sprite->width = size->width;
        sprite->height = size->height;
    } else {
        Surface image = readRgba(file);
        sprite->width = image->w;
        sprite->height = image->h;
    }
    sprite->path = std::move(path);
    sprite->file = std::move(file);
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

#include "platform/render/GlTexture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <vector>

namespace ls {

TextureCache::TextureCache() {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = upload(white, 1, 1, false);
}

TextureCache::~TextureCache() {
    for (auto& [path, t] : files_) release(t);
    release(white_);
}

GlTexture TextureCache::upload(const uint8_t* rgba, int width, int height, bool smooth) {
    GlTexture t;
    t.width = width;
    t.height = height;
    for (int i = 0; i < width * height; ++i) {
        if (rgba[i * 4 + 3] != 255) {
            t.translucent = true;
            break;
        }
    }
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

void TextureCache::release(GlTexture& t) {
    if (t.id) glDeleteTextures(1, &t.id);
    t.id = 0;
}

const GlTexture* TextureCache::file(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second.id ? &it->second : nullptr;
    GlTexture t;
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0)) {
            // Rows may be padded; pack them tightly, bottom row first as OpenGL counts them.
            std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
            SDL_LockSurface(rgba);
            for (int y = 0; y < rgba->h; ++y) {
                const auto* row =
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
                std::copy(row, row + rgba->w * 4,
                          pixels.begin() + static_cast<ptrdiff_t>(rgba->h - 1 - y) * rgba->w * 4);
            }
            SDL_UnlockSurface(rgba);
            t = upload(pixels.data(), rgba->w, rgba->h);
            SDL_FreeSurface(rgba);
        }
        SDL_FreeSurface(loaded);
    }
    if (!t.id) std::fprintf(stderr, "longshot: cannot read image %s: %s\n", path.c_str(), IMG_GetError());
    auto& slot = files_[path] = t;
    return slot.id ? &slot : nullptr;
}

}  // namespace ls

/*
 * Turns pixel rows into GL textures and keeps one per sprite, keyed by the sprite's address. A
 * first request reads the pixels, flips them, uploads them and stores the result; later ones are
 * answered from the map. Construction, uploads and destruction all make GL calls, so a context
 * must be current for each.
 */
#include "platform/render/GlTexture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/assets/Sprite.h"

namespace ls {

TextureCache::TextureCache() {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = upload(white, 1, 1, false);
}

TextureCache::~TextureCache() {
    for (auto& [sprite, t] : sprites_) release(t);
    release(white_);
}

GlTexture TextureCache::upload(const uint8_t* rgba, int width, int height, bool mipmaps) {
    GlTexture t;
    t.width = width;
    t.height = height;
    // One texel with alpha below 255 settles it, so the scan stops there.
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
    // Without mipmaps the filter must not ask for them, or the texture would be incomplete and not
    // sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

void TextureCache::release(GlTexture& t) {
    if (t.id) glDeleteTextures(1, &t.id);
    // A zero id makes a second release do nothing.
    t.id = 0;
}

const GlTexture* TextureCache::sprite(const Sprite& sprite) {
    auto it = sprites_.find(&sprite);
    if (it != sprites_.end()) return it->second.id ? &it->second : nullptr;
    GlTexture t;
    try {
        const std::vector<uint8_t>& top = sprite.pixels();
        const size_t row = static_cast<size_t>(sprite.width) * 4;
        if (top.size() == row * static_cast<size_t>(sprite.height) && !top.empty()) {
            // The sprite's rows run from the top; OpenGL counts them from the bottom.
            std::vector<uint8_t> bottomUp(top.size());
            // With a height of 3, row 0 lands in row 2 and row 1 stays.
            for (int y = 0; y < sprite.height; ++y)
                std::copy_n(top.begin() + static_cast<ptrdiff_t>(row) * y, row,
                            bottomUp.begin() + static_cast<ptrdiff_t>(row) * (sprite.height - 1 - y));
            t = upload(bottomUp.data(), sprite.width, sprite.height);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "longshot: %s\n", e.what());
    }
    // Failures are stored too, with id 0, so they are not retried. Later insertions leave the
    // returned pointer valid, as a rehash does not move the map's elements.
    auto& slot = sprites_[&sprite] = t;
    return slot.id ? &slot : nullptr;
}

}  // namespace ls

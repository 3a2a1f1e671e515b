#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace ls {

struct Sprite;

// A texture on the GPU with what the renderer needs to know of it.
struct GlTexture {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    // Some texel is not fully opaque: draw it blended, after the opaque world.
    bool translucent = false;
};

// Sprites uploaded once each and kept for the life of the renderer: copies of a template share
// one texture. A sprite whose file can no longer be read is reported once and then drawn as white.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null when the sprite's pixels cannot be read.
    const GlTexture* sprite(const Sprite& sprite);
    // 1 x 1 white: untextured draws sample it so one shader serves both.
    const GlTexture& white() const { return white_; }
    size_t size() const { return sprites_.size(); }

    // Uploads RGBA rows, bottom row first (v = 0 is the bottom of the picture everywhere).
    // Mipmaps for pictures drawn at many sizes (sprites on meshes, scaled UI); texts are drawn at
    // the size they were rendered at.
    static GlTexture upload(const uint8_t* rgba, int width, int height, bool mipmaps = true);
    static void release(GlTexture& t);

private:
    std::unordered_map<const Sprite*, GlTexture> sprites_;
    GlTexture white_;
};

}  // namespace ls

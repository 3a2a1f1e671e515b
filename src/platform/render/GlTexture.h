#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace ls {

// A texture on the GPU with what the renderer needs to know of it.
struct GlTexture {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    // Some texel is not fully opaque: draw it blended, after the opaque world.
    bool translucent = false;
};

// Image files uploaded once each and kept for the life of the renderer: copies of a template share
// one texture. A file that cannot be read is reported once and then drawn as white.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null when the file cannot be read.
    const GlTexture* file(const std::string& path);
    // 1 x 1 white: untextured draws sample it so one shader serves both.
    const GlTexture& white() const { return white_; }
    size_t size() const { return files_.size(); }

    // Uploads RGBA rows, bottom row first (v = 0 is the bottom of the picture everywhere).
    static GlTexture upload(const uint8_t* rgba, int width, int height, bool smooth = true);
    static void release(GlTexture& t);

private:
    std::unordered_map<std::string, GlTexture> files_;
    GlTexture white_;
};

}  // namespace ls

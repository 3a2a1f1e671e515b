#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/render/GlTexture.h"

typedef struct _TTF_Font TTF_Font;

namespace ls {

// Lines of text rendered by SDL_ttf into textures, one per text, pixel size and outline width,
// kept while they are in use: a label that does not change is uploaded once, and one that changes
// every frame (the distance counter) costs one small upload per change. Texts unused for a while
// are freed.
class TextCache {
public:
    // The DejaVu Sans shipped with the game's assets if there is one, else the system's.
    explicit TextCache(const std::string& assetDir);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // White text on transparent, to be tinted; null for an empty text or when no font opens.
    // With an outline of `outline` pixels it is the letters' outlined shape: `outline` pixels
    // larger on every side than the plain text, which sits at its centre.
    const GlTexture* get(const std::string& text, int pixelSize, int outline = 0);
    // Once per frame: frees texts that have not been drawn for some frames.
    void endFrame();
    size_t size() const { return entries_.size(); }
    const std::string& fontFile() const { return fontFile_; }

private:
    TTF_Font* font(int pixelSize, int outline);

    struct Entry {
        GlTexture texture;
        uint64_t lastUsed = 0;
    };
    std::string fontFile_;
    bool ttfReady_ = false;
    bool reported_ = false;
    // One font per size and outline: setting the outline of an open font drops its glyph cache.
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    // Keyed by (pixel size, outline, text) and searched by a view of the text, so a frame that
    // draws only cached texts allocates nothing.
    template <class S>
    struct Key {
        int pixelSize;
        int outline;
        S text;
    };
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.pixelSize != b.pixelSize) return a.pixelSize < b.pixelSize;
            if (a.outline != b.outline) return a.outline < b.outline;
            return std::string_view(a.text) < std::string_view(b.text);
        }
    };
    std::map<Key<std::string>, Entry, KeyLess> entries_;
    uint64_t frame_ = 0;
};

}  // namespace ls

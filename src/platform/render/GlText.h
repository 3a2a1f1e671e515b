#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/render/GlTexture.h"
#include "platform/render/UiAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace ls {

// A line of text as rendered: where its pixels are and how many there are.
struct TextImage {
    AtlasImage image;
    int width = 0;
    int height = 0;
};

// Lines of text rendered by SDL_ttf (which keeps each font's glyphs rendered once), one picture
// per text, pixel size and outline width, placed in the interface's atlas and kept while they
// are in use: a label that does not change is uploaded once, and one that changes every frame
// (the distance counter) costs one small upload per change. Texts unused for a while are freed;
// when the atlas's text rows are full, the texts drawn longest ago make room, and a text that
// still finds none gets a texture of its own.
//
// Whole lines rather than a quad per glyph: the outline of one letter overlaps the next, and the
// translucent shadow drawn from the outlined shape would darken twice where they overlap.
class TextCache {
public:
    // The DejaVu Sans shipped with the game's assets if there is one, else the system's.
    TextCache(const std::string& assetDir, UiAtlas& atlas);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // White text on transparent, to be tinted; null for an empty text or when no font opens.
    // With an outline of `outline` pixels it is the letters' outlined shape: `outline` pixels
    // larger on every side than the plain text, which sits at its centre.
    const TextImage* get(const std::string& text, int pixelSize, int outline = 0);
    // Once per frame: frees texts that have not been drawn for some frames.
    void endFrame();
    size_t size() const { return entries_.size(); }
    // Texts rendered and uploaded since the cache was made.
    size_t uploads() const { return uploads_; }
    // Texts drawn from textures of their own, the atlas being full.
    size_t outsideAtlas() const { return outside_; }
    const std::string& fontFile() const { return fontFile_; }

private:
    TTF_Font* font(int pixelSize, int outline);
    // Frees texts not drawn in this frame or the last, longest unused first, until `width` x
    // `height` fits; the placed text, or null.
    std::optional<UiAtlas::TextSlot> placeEvicting(const uint8_t* rgba, int width, int height);

    struct Entry {
        TextImage image;
        std::optional<UiAtlas::TextSlot> slot;
        GlTexture own;  // when the atlas had no room
        uint64_t lastUsed = 0;
        // Made room for others in the atlas: rendered again when drawn again.
        bool evicted = false;
    };
    void release(Entry& e);

    UiAtlas& atlas_;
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
    size_t uploads_ = 0;
    size_t outside_ = 0;
};

}  // namespace ls

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/GlTexture.h"
#include "platform/render/UiAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace ls {

// A line of text as rendered: where its pixels are and how many there are.
struct TextImage {
    AtlasImage image;
    int width = 0;
    int height = 0;
    // The plain letters' picture, which alignment places: this one's size, except for a layered
    // text (TextCache::layered), whose picture holds the outline and the shadow around it too.
    int textWidth = 0;
    int textHeight = 0;
    // Where this picture's lower-left corner lies from the plain letters' one, in texels.
    int offsetX = 0;
    int offsetY = 0;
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
    // The typefaces shipped under the assets' "fonts" folder, by face number: the display face
    // (0) and the body face (1). No font of the system is ever used: a text looks the same on
    // every machine, or, with its font missing, is not drawn and the first failure says why.
    static constexpr int kFaces = 2;
    static const char* const kFaceFiles[kFaces];
    TextCache(const std::string& assetDir, UiAtlas& atlas);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // White text on transparent, to be tinted; null for an empty text or when no font opens.
    // With an outline of `outline` pixels it is the letters' outlined shape: `outline` pixels
    // larger on every side than the plain text, which sits at its centre.
    const TextImage* get(const std::string& text, int pixelSize, int outline = 0, int face = 0);
    // A text's letters, outlined shape (`outline` pixels wide, none for 0) and, when `shadow`,
    // its shadow in one picture (layerText), so that one quad draws what three layers drew; the
    // shadow is moved by (`shadowX`, `shadowY`) steps of kShadowSteps to a texel, up positive.
    // Null where get() would be, and where the font's outlined shape is not the letters grown
    // evenly on every side.
    static constexpr int kShadowSteps = 4;
    const TextImage* layered(const std::string& text, int pixelSize, int outline, bool shadow, int shadowX,
                             int shadowY, int face = 0);
    // Once per frame: frees texts that have not been drawn for some frames.
    void endFrame();
    size_t size() const { return entries_.size(); }
    // Texts rendered and uploaded since the cache was made.
    size_t uploads() const { return uploads_; }

private:
    struct Entry {
        TextImage image;
        std::optional<UiAtlas::TextSlot> slot;
        GlTexture own;  // when the atlas had no room
        uint64_t lastUsed = 0;
        // Made room for others in the atlas: rendered again when drawn again.
        bool evicted = false;
    };
    // Keyed by (face, pixel size, outline, layers, shadow, text) and searched by a view of the
    // text, so a frame that draws only cached texts allocates nothing.
    template <class S>
    struct Key {
        int face;
        int pixelSize;
        int outline;
        bool layered;
        bool shadow;
        int shadowX, shadowY;
        S text;
        auto numbers() const { return std::tie(face, pixelSize, outline, layered, shadow, shadowX, shadowY); }
    };
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.numbers() != b.numbers()) return a.numbers() < b.numbers();
            return std::string_view(a.text) < std::string_view(b.text);
        }
    };
    // A text as the font renders it: white, its coverage in alpha; RGBA rows from the top.
    struct Rendered {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    TTF_Font* font(int face, int pixelSize, int outline);
    const TextImage* find(const Key<std::string_view>& key, const std::string& text);
    // Renders what `key` asks for into `e`; leaves it empty when there is nothing to draw.
    void make(const Key<std::string_view>& key, const std::string& text, Entry& e);
    // False when there is nothing to draw.
    bool render(const std::string& text, int face, int pixelSize, int outline, Rendered& out);
    // Places RGBA rows (bottom first) in the atlas, or in a texture of its own.
    void store(Entry& e, const uint8_t* rgba, int width, int height);
    // Frees texts not drawn in this frame or the last, longest unused first, until `width` x
    // `height` fits; the placed text, or null.
    std::optional<UiAtlas::TextSlot> placeEvicting(const uint8_t* rgba, int width, int height);
    void release(Entry& e);

    UiAtlas& atlas_;
    std::string fontFiles_[kFaces];
    bool ttfReady_ = false;
    bool reported_[kFaces] = {};
    // One font per face, size and outline: setting the outline of an open font drops its glyph
    // cache.
    std::map<std::tuple<int, int, int>, TTF_Font*> fonts_;
    std::map<Key<std::string>, Entry, KeyLess> entries_;
    uint64_t frame_ = 0;
    size_t uploads_ = 0;
};

}  // namespace ls

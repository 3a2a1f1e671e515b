/*
 * Turns strings into textures with SDL_ttf and keeps them between frames, so a text is rasterised
 * once for each face, size, outline and shadow it is drawn with. Both ways of asking for a text
 * build a key and meet in find(), which on a miss renders the text and places the pixels in the
 * shared atlas, or in a texture of their own when the atlas has no room. A frame counter drives
 * the lifetimes: each lookup stamps its entry, and endFrame() must advance the counter once a
 * frame, or no text would ever count as idle.
 */
#include "platform/render/GlText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/render/TextLayers.h"

namespace ls {

namespace {

// Frames a text may go undrawn before its texture is freed: a window closed for a moment keeps
// its labels, a counter's old values go.
constexpr uint64_t kKeepFrames = 120;

}  // namespace

// League Spartan for titles, numbers and buttons; Lato for small text (scripts/make-fonts).
const char* const TextCache::kFaceFiles[TextCache::kFaces] = {"LeagueSpartan-Bold.otf", "Lato-Bold.ttf"};

TextCache::TextCache(const std::string& assetDir, UiAtlas& atlas) : atlas_(atlas) {
    for (int face = 0; face < kFaces; ++face)
        fontFiles_[face] = (std::filesystem::path(assetDir) / "fonts" / kFaceFiles[face]).string();
    // SDL_ttf counts its initialisations, so the destructor calls TTF_Quit() only if this one
    // succeeded.
    ttfReady_ = TTF_Init() == 0;
}

// Frees only the entries' own textures and leaves the slots to the atlas. The fonts must be closed
// before TTF_Quit().
TextCache::~TextCache() {
    for (auto& [key, e] : entries_) TextureCache::release(e.own);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

// Each outline width gets its own opened font, because the outline is a setting of the font and
// changing it drops the glyphs SDL_ttf has cached.
TTF_Font* TextCache::font(int face, int pixelSize, int outline) {
    face = std::clamp(face, 0, kFaces - 1);
    auto it = fonts_.find({face, pixelSize, outline});
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = ttfReady_ ? TTF_OpenFont(fontFiles_[face].c_str(), pixelSize) : nullptr;
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    // Reported once per face, however many sizes of it fail.
    if (!f && !reported_[face]) {
        reported_[face] = true;
        std::fprintf(stderr, "longshot: cannot open the font %s (%s); its texts are not drawn\n",
                     fontFiles_[face].c_str(), TTF_GetError());
    }
    // A null is stored too, so a font that failed to open is not tried again.
    fonts_[{face, pixelSize, outline}] = f;
    return f;
}

void TextCache::release(Entry& e) {
    if (e.slot) atlas_.releaseText(*e.slot);
    e.slot.reset();
    TextureCache::release(e.own);
}

// Makes room by dropping idle texts, the longest undrawn first, and tries again after each so that
// no more go than needed. If even that is not enough, all the idle ones are gone and the result is
// empty.
std::optional<UiAtlas::TextSlot> TextCache::placeEvicting(const uint8_t* rgba, int width, int height) {
    if (auto placed = atlas_.addText(rgba, width, height)) return placed;
    std::vector<std::pair<uint64_t, Entry*>> idle;
    // Texts used in this frame or the one before keep their slots: at frame 10, only those last
    // used at 8 or earlier may go.
    for (auto& [key, e] : entries_)
        if (e.slot && e.lastUsed + 1 < frame_) idle.push_back({e.lastUsed, &e});
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [lastUsed, e] : idle) {
        // Still cached: drawn again, it is rendered again.
        atlas_.releaseText(*e->slot);
        e->slot.reset();
        e->image = {};
        e->evicted = true;
        if (auto placed = atlas_.addText(rgba, width, height)) return placed;
    }
    return std::nullopt;
}

const TextImage* TextCache::get(const std::string& text, int pixelSize, int outline, int face) {
    return find({face, pixelSize, std::max(outline, 0), false, false, 0, 0, text}, text);
}

// Without a shadow the offsets are zeroed in the key, so calls that differ only in an unused
// offset share one entry.
const TextImage* TextCache::layered(const std::string& text, int pixelSize, int outline, bool shadow,
                                    int shadowX, int shadowY, int face) {
    return find({face, pixelSize, std::max(outline, 0), true, shadow, shadow ? shadowX : 0,
                 shadow ? shadowY : 0, text},
                text);
}

// The pointer returned leads into the cache entry: a later eviction blanks the image and
// endFrame() may erase it, so ask again each frame.
const TextImage* TextCache::find(const Key<std::string_view>& key, const std::string& text) {
    if (text.empty()) return nullptr;
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        if (it->second.image.width > 0) return &it->second.image;
        // Unless it made room for others, there is nothing to draw.
        if (!it->second.evicted) return nullptr;
    }
    Entry e;
    e.lastUsed = frame_;
    make(key, text, e);
    if (it == entries_.end())
        it = entries_
                 .emplace(Key<std::string>{key.face, key.pixelSize, key.outline, key.layered, key.shadow,
                                           key.shadowX, key.shadowY, text},
                          Entry{})
                 .first;
    // A failed rendering is stored as well, with zero width, so the text is not rendered anew at
    // every lookup. An evicted entry had already given up its slot, so overwriting it loses none.
    it->second = e;
    return it->second.image.width > 0 ? &it->second.image : nullptr;
}

bool TextCache::render(const std::string& text, int face, int pixelSize, int outline, Rendered& out) {
    TTF_Font* f = font(face, pixelSize, outline);
    if (!f) return false;
    // Wrapped with no width: lines break at the text's own newlines only.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return false;
    bool done = false;
    if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0)) {
        // Rows are copied one by one, since a surface's pitch may be wider than its pixels; the
        // result is tightly packed, top row first.
        const size_t row = static_cast<size_t>(rgba->w) * 4;
        out.width = rgba->w;
        out.height = rgba->h;
        out.rgba.resize(row * static_cast<size_t>(rgba->h));
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y)
            std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                        row, out.rgba.begin() + static_cast<ptrdiff_t>(row) * y);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        done = out.width > 0 && out.height > 0;
    }
    SDL_FreeSurface(s);
    return done;
}

// Expects the bottom row first. The fallback texture holds this text alone, so its size in texels
// is the image's own.
void TextCache::store(Entry& e, const uint8_t* rgba, int width, int height) {
    e.slot = placeEvicting(rgba, width, height);
    if (e.slot) {
        e.image.image = e.slot->image;
    } else {
        e.own = TextureCache::upload(rgba, width, height, false);
        e.image.image.texture = e.own.id;
        e.image.image.texels = Vec2(static_cast<float>(width), static_cast<float>(height));
        e.image.image.sharp = true;
    }
    e.image.width = width;
    e.image.height = height;
    ++uploads_;
}

void TextCache::make(const Key<std::string_view>& key, const std::string& text, Entry& e) {
    Rendered letters;
    if (!render(text, key.face, key.pixelSize, key.layered ? 0 : key.outline, letters)) return;
    const size_t row = static_cast<size_t>(letters.width) * 4;
    if (!key.layered) {
        // GL counts rows from the bottom.
        std::vector<uint8_t> bottomUp(letters.rgba.size());
        for (int y = 0; y < letters.height; ++y)
            std::copy_n(letters.rgba.begin() + static_cast<ptrdiff_t>(row) * y, row,
                        bottomUp.begin() + static_cast<ptrdiff_t>(row) * (letters.height - 1 - y));
        store(e, bottomUp.data(), letters.width, letters.height);
        e.image.textWidth = letters.width;
        e.image.textHeight = letters.height;
        return;
    }
    const int o = key.outline;
    Rendered ring;
    // Without its ring an outlined text is not drawn at all, and the entry stays blank.
    if (o > 0 && !render(text, key.face, key.pixelSize, o, ring)) return;
    const auto coverage = [](const Rendered& r) {
        TextCoverage c;
        c.width = r.width;
        c.height = r.height;
        c.alpha.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
        // The letters are rendered in white, so only the alpha matters, the fourth byte of each
        // pixel: pixel 2 reads byte 11.
        for (size_t i = 0; i < c.alpha.size(); ++i) c.alpha[i] = r.rgba[i * 4 + 3];
        return c;
    };
    const TextCoverage ringCoverage = o > 0 ? coverage(ring) : TextCoverage{};
    // The key holds the offset as whole steps, so that it compares exactly; a shadowX equal to
    // kShadowSteps becomes 1.0 here.
    const auto shadow =
        key.shadow
            ? std::optional<Vec2>(Vec2(static_cast<float>(key.shadowX), static_cast<float>(key.shadowY)) /
                                  static_cast<float>(kShadowSteps))
            : std::nullopt;
    const TextLayers layers = layerText(coverage(letters), o > 0 ? &ringCoverage : nullptr, o, shadow);
    if (layers.width <= 0) return;
    store(e, layers.rgba.data(), layers.width, layers.height);
    // The text's size is that of the bare letters, while the image's also takes in what the layers
    // add around them; the offsets go along with it.
    e.image.textWidth = letters.width;
    e.image.textHeight = letters.height;
    e.image.offsetX = layers.offsetX;
    e.image.offsetY = layers.offsetY;
}

// Sweeps only on every kKeepFrames-th frame, so a text goes after 121 to 240 undrawn frames. One
// last used at frame 100 survives the sweep at 120 (20 frames) and goes at 240 (140 frames).
void TextCache::endFrame() {
    ++frame_;
    if (frame_ % kKeepFrames != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            // The slot must go back to the atlas before the entry that records it is erased.
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ls

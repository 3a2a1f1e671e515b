#include "platform/render/GlText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace ls {

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Frames a text may go undrawn before its texture is freed: a window closed for a moment keeps
// its labels, a counter's old values go.
constexpr uint64_t kKeepFrames = 120;

}  // namespace

TextCache::TextCache(const std::string& assetDir, UiAtlas& atlas) : atlas_(atlas) {
    const std::filesystem::path shipped = std::filesystem::path(assetDir) / "fonts" / "DejaVuSans.ttf";
    std::error_code ec;
    fontFile_ = std::filesystem::is_regular_file(shipped, ec) ? shipped.string() : kSystemFont;
    ttfReady_ = TTF_Init() == 0;
}

TextCache::~TextCache() {
    for (auto& [key, e] : entries_) TextureCache::release(e.own);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

TTF_Font* TextCache::font(int pixelSize, int outline) {
    auto it = fonts_.find({pixelSize, outline});
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = ttfReady_ ? TTF_OpenFont(fontFile_.c_str(), pixelSize) : nullptr;
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    if (!f && !reported_) {
        reported_ = true;
        std::fprintf(stderr, "longshot: cannot open the font %s (%s); texts are not drawn\n",
                     fontFile_.c_str(), TTF_GetError());
    }
    fonts_[{pixelSize, outline}] = f;
    return f;
}

void TextCache::release(Entry& e) {
    if (e.slot) atlas_.releaseText(*e.slot);
    e.slot.reset();
    if (e.own.id) --outside_;
    TextureCache::release(e.own);
}

std::optional<UiAtlas::TextSlot> TextCache::placeEvicting(const uint8_t* rgba, int width, int height) {
    if (auto placed = atlas_.addText(rgba, width, height)) return placed;
    std::vector<std::pair<uint64_t, Entry*>> idle;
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

const TextImage* TextCache::get(const std::string& text, int pixelSize, int outline) {
    if (text.empty()) return nullptr;
    outline = std::max(outline, 0);
    auto it = entries_.find(Key<std::string_view>{pixelSize, outline, text});
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        if (it->second.image.width > 0) return &it->second.image;
        // Unless it made room for others, there is nothing to draw.
        if (!it->second.evicted) return nullptr;
    }
    Entry e;
    e.lastUsed = frame_;
    if (TTF_Font* f = font(pixelSize, outline)) {
        // Wrapped with no width: lines break at the text's own newlines only.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        if (s) {
            if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0)) {
                const size_t row = static_cast<size_t>(rgba->w) * 4;
                std::vector<uint8_t> pixels(row * static_cast<size_t>(rgba->h));
                SDL_LockSurface(rgba);
                for (int y = 0; y < rgba->h; ++y) {
                    const auto* src =
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
                    std::copy_n(src, row, pixels.begin() + static_cast<ptrdiff_t>(row) * (rgba->h - 1 - y));
                }
                SDL_UnlockSurface(rgba);
                e.slot = placeEvicting(pixels.data(), rgba->w, rgba->h);
                if (e.slot) {
                    e.image.image = e.slot->image;
                } else {
                    e.own = TextureCache::upload(pixels.data(), rgba->w, rgba->h, false);
                    e.image.image.texture = e.own.id;
                    e.image.image.texels = Vec2(static_cast<float>(rgba->w), static_cast<float>(rgba->h));
                    e.image.image.sharp = true;
                    ++outside_;
                }
                e.image.width = rgba->w;
                e.image.height = rgba->h;
                ++uploads_;
                SDL_FreeSurface(rgba);
            }
            SDL_FreeSurface(s);
        }
    }
    if (it != entries_.end()) {
        it->second = e;
        return it->second.image.width > 0 ? &it->second.image : nullptr;
    }
    auto& slot = entries_[Key<std::string>{pixelSize, outline, text}] = e;
    return slot.image.width > 0 ? &slot.image : nullptr;
}

void TextCache::endFrame() {
    ++frame_;
    if (frame_ % kKeepFrames != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ls

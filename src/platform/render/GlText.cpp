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

TextCache::TextCache(const std::string& assetDir) {
    const std::filesystem::path shipped = std::filesystem::path(assetDir) / "fonts" / "DejaVuSans.ttf";
    std::error_code ec;
    fontFile_ = std::filesystem::is_regular_file(shipped, ec) ? shipped.string() : kSystemFont;
    ttfReady_ = TTF_Init() == 0;
}

TextCache::~TextCache() {
    for (auto& [key, e] : entries_) TextureCache::release(e.texture);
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

const GlTexture* TextCache::get(const std::string& text, int pixelSize, int outline) {
    if (text.empty()) return nullptr;
    outline = std::max(outline, 0);
    auto it = entries_.find(Key<std::string_view>{pixelSize, outline, text});
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture.id ? &it->second.texture : nullptr;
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
                e.texture = TextureCache::upload(pixels.data(), rgba->w, rgba->h, false);
                SDL_FreeSurface(rgba);
            }
            SDL_FreeSurface(s);
        }
    }
    auto& slot = entries_[Key<std::string>{pixelSize, outline, text}] = e;
    return slot.texture.id ? &slot.texture : nullptr;
}

void TextCache::endFrame() {
    ++frame_;
    if (frame_ % kKeepFrames != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            TextureCache::release(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ls

#include "platform/audio/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/audio/AudioSource.h"

namespace ls {

namespace {

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

SdlAudio::SdlAudio(ClipResolver resolve) : resolve_(std::move(resolve)) {}

std::unique_ptr<SdlAudio> SdlAudio::open(ClipResolver resolve, std::string* whyNot) {
    if (!openMixer()) {
        const std::string first = SDL_GetError();
        // No sound card: keep the game's timing honest with the dummy driver rather than not
        // mixing at all.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openMixer()) {
            if (whyNot) *whyNot = first + "; dummy driver: " + SDL_GetError();
            return nullptr;
        }
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio(std::move(resolve)));
    if (const char* d = SDL_GetCurrentAudioDriver()) audio->driver_ = d;
    Mix_AllocateChannels(0);
    return audio;
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : clips_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::clip(const std::string& clipPath) {
    auto it = clips_.find(clipPath);
    if (it != clips_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const std::string file = resolve_ ? resolve_(clipPath) : std::string();
    std::error_code ec;
    // Said once per clip: the empty entry is kept and the game plays on without that sound.
    if (file.empty()) {
        std::fprintf(stderr, "longshot: error: no sound file for \"%s\"\n", clipPath.c_str());
    } else if (!std::filesystem::is_regular_file(file, ec)) {
        std::fprintf(stderr, "longshot: error: no sound %s\n", file.c_str());
    } else {
        chunk = Mix_LoadWAV(file.c_str());
        if (!chunk)
            std::fprintf(stderr, "longshot: error: cannot read sound %s: %s\n", file.c_str(), Mix_GetError());
    }
    clips_.emplace(clipPath, chunk);
    return chunk;
}

SdlAudio::Voice& SdlAudio::voice(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it != voices_.end()) return it->second;
    Voice v;
    if (!freeBlocks_.empty()) {
        v.first = freeBlocks_.back();
        freeBlocks_.pop_back();
    } else {
        v.first = channelsAllocated_;
        channelsAllocated_ += kChannelsPerSource;
        Mix_AllocateChannels(channelsAllocated_);
        // Keep every channel out of Mix_PlayChannel(-1)'s reach: each belongs to one source.
        Mix_ReserveChannels(channelsAllocated_);
    }
    v.tag = nextTag_++;
    Mix_GroupChannels(v.first + 1, v.first + kChannelsPerSource - 1, v.tag);
    Voice& stored = voices_[&source] = v;
    applyVolume(source, stored);
    return stored;
}

void SdlAudio::applyVolume(const AudioSource& source, const Voice& v) {
    const float gain = source.mute() ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f) * levelGain(source);
    const int volume = static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f);
    for (int ch = v.first; ch < v.first + kChannelsPerSource; ++ch) Mix_Volume(ch, volume);
}

void SdlAudio::levelsChanged() {
    for (const auto& [source, v] : voices_) applyVolume(*source, v);
}

void SdlAudio::playOneShot(const AudioSource& source, const std::string& clipPath) {
    record(clipPath, source.mute(), true);
    // A sound asked for while the player is away would be stale when they come back.
    if (paused_) return;
    Mix_Chunk* chunk = clip(clipPath);
    if (!chunk) return;
    Voice& v = voice(source);
    applyVolume(source, v);
    int ch = Mix_GroupAvailable(v.tag);
    if (ch < 0) ch = Mix_GroupOldest(v.tag);
    if (ch < 0) ch = v.first + 1;
    Mix_PlayChannel(ch, chunk, 0);
}

void SdlAudio::play(const AudioSource& source, const std::string& clipPath, bool loop) {
    record(clipPath, source.mute(), false);
    Mix_Chunk* chunk = clip(clipPath);
    if (!chunk) return;
    Voice& v = voice(source);
    applyVolume(source, v);
    Mix_PlayChannel(v.first, chunk, loop ? -1 : 0);
    // Music started in the background waits for the player to return.
    if (paused_) Mix_Pause(v.first);
}

void SdlAudio::stop(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it != voices_.end()) Mix_HaltChannel(it->second.first);
}

void SdlAudio::setMute(const AudioSource& source, bool) {
    // The source already holds the new state; the volume follows it, now and at every later play.
    auto it = voices_.find(&source);
    if (it != voices_.end()) applyVolume(source, it->second);
}

void SdlAudio::sourceDestroyed(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    const Voice v = it->second;
    voices_.erase(it);
    for (int ch = v.first; ch < v.first + kChannelsPerSource; ++ch) Mix_HaltChannel(ch);
    Mix_GroupChannels(v.first, v.first + kChannelsPerSource - 1, -1);
    freeBlocks_.push_back(v.first);
}

void SdlAudio::handleEvent(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT) return;
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        setPaused(true);
    else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        setPaused(false);
}

void SdlAudio::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

int SdlAudio::channelsPlaying(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return -1;
    int n = 0;
    for (int ch = it->second.first; ch < it->second.first + kChannelsPerSource; ++ch)
        if (Mix_Playing(ch)) ++n;
    return n;
}

std::pair<int, int> SdlAudio::channels(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return {0, 0};
    return {it->second.first, kChannelsPerSource};
}

}  // namespace ls

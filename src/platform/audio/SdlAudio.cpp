#include "platform/audio/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <type_traits>

#include "platform/audio/AudioSource.h"

namespace ls {

namespace {

// SDL_mixer's functions as this file uses them. The library is opened the first time sound is
// wanted, not linked: it brings some forty libraries of codecs and sound servers with it, whose
// loading every start of the program paid, headless runs included, which never play a sound.
struct Mixer {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_ReserveChannels) ReserveChannels;
    decltype(&Mix_GroupChannels) GroupChannels;
    decltype(&Mix_GroupAvailable) GroupAvailable;
    decltype(&Mix_GroupOldest) GroupOldest;
    decltype(&Mix_LoadWAV) LoadWAV;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    decltype(&Mix_Playing) Playing;
};

// The library's SONAME, the one its development package links against.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

std::optional<Mixer> loadMixer(std::string& whyNot) {
    // Never closed: clips and channels live until the process ends, and a sanitizer's report
    // needs the library still mapped.
    void* lib = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        whyNot = dlerror();
        return std::nullopt;
    }
    bool complete = true;
    auto get = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        if (!fn && complete) {
            complete = false;
            whyNot = std::string(kMixerLibrary) + " has no " + name;
        }
    };
    Mixer m{};
    get(m.OpenAudio, "Mix_OpenAudio");
    get(m.CloseAudio, "Mix_CloseAudio");
    get(m.AllocateChannels, "Mix_AllocateChannels");
    get(m.ReserveChannels, "Mix_ReserveChannels");
    get(m.GroupChannels, "Mix_GroupChannels");
    get(m.GroupAvailable, "Mix_GroupAvailable");
    get(m.GroupOldest, "Mix_GroupOldest");
    get(m.LoadWAV, "Mix_LoadWAV");
    get(m.FreeChunk, "Mix_FreeChunk");
    get(m.PlayChannel, "Mix_PlayChannel");
    get(m.HaltChannel, "Mix_HaltChannel");
    get(m.Volume, "Mix_Volume");
    get(m.Pause, "Mix_Pause");
    get(m.Resume, "Mix_Resume");
    get(m.Playing, "Mix_Playing");
    if (!complete) return std::nullopt;
    return m;
}

// Loaded once per process; null (and `whyNot` said) when the library cannot be had.
const Mixer* mixer(std::string* whyNot = nullptr) {
    static std::string failure;
    static const std::optional<Mixer> loaded = loadMixer(failure);
    if (!loaded && whyNot) *whyNot = failure;
    return loaded ? &*loaded : nullptr;
}

// Only called once the library has loaded: an SdlAudio exists only then.
const Mixer& mix() { return *mixer(); }

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mix().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

SdlAudio::SdlAudio(ClipResolver resolve) : resolve_(std::move(resolve)) {}

std::unique_ptr<SdlAudio> SdlAudio::open(ClipResolver resolve, std::string* whyNot) {
    std::string noMixer;
    if (!mixer(&noMixer)) {
        if (whyNot) *whyNot = noMixer;
        return nullptr;
    }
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
    mix().AllocateChannels(0);
    return audio;
}

SdlAudio::~SdlAudio() {
    mix().HaltChannel(-1);
    for (auto& [path, chunk] : clips_)
        if (chunk) mix().FreeChunk(chunk);
    mix().CloseAudio();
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
        chunk = mix().LoadWAV(file.c_str());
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
        mix().AllocateChannels(channelsAllocated_);
        // Keep every channel out of mix().PlayChannel(-1)'s reach: each belongs to one source.
        mix().ReserveChannels(channelsAllocated_);
    }
    v.tag = nextTag_++;
    mix().GroupChannels(v.first + 1, v.first + kChannelsPerSource - 1, v.tag);
    Voice& stored = voices_[&source] = v;
    applyVolume(source, stored);
    return stored;
}

void SdlAudio::applyVolume(const AudioSource& source, const Voice& v) {
    const float gain = source.mute() ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f) * levelGain(source);
    const int volume = static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f);
    for (int ch = v.first; ch < v.first + kChannelsPerSource; ++ch) mix().Volume(ch, volume);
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
    int ch = mix().GroupAvailable(v.tag);
    if (ch < 0) ch = mix().GroupOldest(v.tag);
    if (ch < 0) ch = v.first + 1;
    mix().PlayChannel(ch, chunk, 0);
}

void SdlAudio::play(const AudioSource& source, const std::string& clipPath, bool loop) {
    record(clipPath, source.mute(), false);
    Mix_Chunk* chunk = clip(clipPath);
    if (!chunk) return;
    Voice& v = voice(source);
    applyVolume(source, v);
    mix().PlayChannel(v.first, chunk, loop ? -1 : 0);
    // Music started in the background waits for the player to return.
    if (paused_) mix().Pause(v.first);
}

void SdlAudio::stop(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it != voices_.end()) mix().HaltChannel(it->second.first);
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
    for (int ch = v.first; ch < v.first + kChannelsPerSource; ++ch) mix().HaltChannel(ch);
    mix().GroupChannels(v.first, v.first + kChannelsPerSource - 1, -1);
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
        mix().Pause(-1);
    } else {
        mix().Resume(-1);
    }
}

int SdlAudio::channelsPlaying(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return -1;
    int n = 0;
    for (int ch = it->second.first; ch < it->second.first + kChannelsPerSource; ++ch)
        if (mix().Playing(ch)) ++n;
    return n;
}

std::pair<int, int> SdlAudio::channels(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return {0, 0};
    return {it->second.first, kChannelsPerSource};
}

}  // namespace ls

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSystem.h"

union SDL_Event;
struct Mix_Chunk;

namespace ls {

// Sound through SDL_mixer. Every sound source gets a reserved block of mixer channels: the first
// plays the source's own clip (looped for music such as "BGM"), the rest are a channel group for
// its one-shots, which overlap and steal the oldest when all are busy. A channel's volume is the
// source's volume times the sound levels (music or effects, and master). Clips are decoded once per
// file and shared. Nothing sounds while the window is in the background.
class SdlAudio final : public AudioSystem {
public:
    // The file behind a clip's resource path. A file that does not exist, or "", is a missing
    // sound: said once on stderr, naming the file, and the clip stays silent.
    using ClipResolver = std::function<std::string(const std::string& clipPath)>;
    static constexpr int kChannelsPerSource = 8;

    // Opens the sound device; with none (this is common on servers) the dummy driver, which
    // mixes in real time into nothing. Null when even that fails; `whyNot` then says why.
    static std::unique_ptr<SdlAudio> open(ClipResolver resolve, std::string* whyNot = nullptr);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playOneShot(const AudioSource& source, const std::string& clipPath) override;
    void play(const AudioSource& source, const std::string& clipPath, bool loop) override;
    void stop(const AudioSource& source) override;
    void setMute(const AudioSource& source, bool mute) override;
    void sourceDestroyed(const AudioSource& source) override;

    // Focus lost pauses everything; focus gained resumes it.
    void handleEvent(const SDL_Event& e);
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // What the mixer is doing, for tests and diagnostics.
    const std::string& driver() const { return driver_; }
    size_t clipsLoaded() const { return clips_.size(); }
    // Channels of this source now sounding (its own clip and its one-shots); -1 if it has none.
    int channelsPlaying(const AudioSource& source) const;
    // The mixer channels reserved for a source (first, count); count 0 if it has none yet.
    std::pair<int, int> channels(const AudioSource& source) const;

private:
    struct Voice {
        int first = 0;  // plays the source's own clip; first + 1 on are its one-shot group
        int tag = 0;
    };
    explicit SdlAudio(ClipResolver resolve);
    Mix_Chunk* clip(const std::string& clipPath);
    Voice& voice(const AudioSource& source);
    void applyVolume(const AudioSource& source, const Voice& v);
    void levelsChanged() override;

    ClipResolver resolve_;
    std::string driver_;
    std::unordered_map<std::string, Mix_Chunk*> clips_;  // null: the clip has no readable file
    std::unordered_map<const AudioSource*, Voice> voices_;
    std::vector<int> freeBlocks_;  // first channels of blocks whose source is gone
    int channelsAllocated_ = 0;
    int nextTag_ = 1;
    bool paused_ = false;
};

}  // namespace ls

#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace ls {

class AudioSource;

// How loud the game plays, each in percent of full volume. The master level scales the other two;
// music is what a source marked as music plays (the background tune), effects everything else.
struct SoundLevels {
    static constexpr int kMost = 100;
    int master = kMost;
    int music = kMost;
    int effects = kMost;

    bool operator==(const SoundLevels&) const = default;
};

// The sound backend behind every AudioSource: SDL_mixer in the window, silence headless. A test
// that wants to hear the game asks either backend to keep a log of what was played; nothing is
// kept otherwise, so a long session does not grow.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    virtual void playOneShot(const AudioSource& source, const std::string& clipPath) = 0;
    virtual void play(const AudioSource& source, const std::string& clipPath, bool loop) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual void setMute(const AudioSource& source, bool mute) = 0;
    virtual void sourceDestroyed(const AudioSource& source) = 0;

    // Levels out of 0..kMost are kept at the nearer end. Sounds already playing follow at once.
    void setLevels(const SoundLevels& levels);
    const SoundLevels& levels() const { return levels_; }
    // The share of full volume the levels give a source's sound before its own volume and mute.
    float levelGain(const AudioSource& source) const;

    // What was asked to play, as resource paths, in order; muted plays included and marked.
    struct Played {
        std::string clip;
        bool muted;
        bool oneShot;
    };
    // Keeps the last `capacity` plays from now on (0, the default, keeps none).
    void keepLog(size_t capacity);
    const std::deque<Played>& log() const { return log_; }
    int timesPlayed(const std::string& clipPath) const;
    void clearLog() { log_.clear(); }

protected:
    void record(const std::string& clip, bool muted, bool oneShot);
    virtual void levelsChanged() {}

private:
    SoundLevels levels_;
    size_t logCapacity_ = 0;
    std::deque<Played> log_;
};

// Plays nothing; used headless and when there is no audio device.
class SilentAudio final : public AudioSystem {
public:
    void playOneShot(const AudioSource& source, const std::string& clipPath) override;
    void play(const AudioSource& source, const std::string& clipPath, bool loop) override;
    void stop(const AudioSource&) override {}
    void setMute(const AudioSource&, bool) override {}
    void sourceDestroyed(const AudioSource&) override {}
};

}  // namespace ls

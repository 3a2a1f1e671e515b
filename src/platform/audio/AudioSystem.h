#pragma once

#include <map>
#include <string>
#include <vector>

namespace ls {

class AudioSource;

// The sound backend behind every AudioSource: SDL_mixer in the window, silence headless. The
// silent backend still keeps the log of what was played, so tests can hear the game.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    virtual void playOneShot(const AudioSource& source, const std::string& clipPath) = 0;
    virtual void play(const AudioSource& source, const std::string& clipPath, bool loop) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual void setMute(const AudioSource& source, bool mute) = 0;
    virtual void sourceDestroyed(const AudioSource& source) = 0;

    // What was asked to play, as resource paths, in order; muted plays included and marked.
    struct Played {
        std::string clip;
        bool muted;
        bool oneShot;
    };
    const std::vector<Played>& log() const { return log_; }
    int timesPlayed(const std::string& clipPath) const;
    void clearLog() { log_.clear(); }

protected:
    void record(const std::string& clip, bool muted, bool oneShot) { log_.push_back({clip, muted, oneShot}); }

private:
    std::vector<Played> log_;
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

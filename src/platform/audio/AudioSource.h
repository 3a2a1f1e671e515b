#pragma once

#include <string>

#include "platform/core/Component.h"

namespace ls {

class AudioSystem;

// A sound source on a node. One-shots overlap; muting silences everything it plays, including
// what is already playing, and is remembered across plays.
class AudioSource : public Behaviour<AudioSource> {
public:
    static constexpr const char* kTypeName = "AudioSource";

    // Resource path of the clip played by play() ("Sounds/bgm" is assets/resources/Sounds/bgm.wav).
    std::string clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;
    // Plays at the music level rather than the effects level (SoundLevels).
    bool music = false;

    void reflect(FieldVisitor& f) override;
    void start() override;
    void onDestroy() override;

    void play();
    void stop();
    // Plays a clip by resource path once, on top of whatever this source plays.
    void playOneShot(const std::string& clipPath);
    bool mute() const { return mute_; }
    void setMute(bool m);

private:
    AudioSystem* system() const;
    bool mute_ = false;
};

}  // namespace ls

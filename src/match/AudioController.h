#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

namespace game {

// Holds every sound clip of the game (as resource paths) and plays them as one-shots on the one
// sound source of its node, so muting that source silences them all.
class AudioController : public ls::Behaviour<AudioController> {
public:
    static constexpr const char* kTypeName = "AudioController";

    static ls::Ref<AudioController> instance;

    std::string kick;
    std::string hitBird;
    std::string bird;
    std::string gift;
    std::string hitLevelUp;
    std::string levelUp;
    std::string water;
    std::string down;
    std::string goal;
    std::string hit;
    std::string getGold;

    ls::Ref<ls::AudioSource> audioSource;

    void reflect(ls::FieldVisitor& f) override;
    void awake() override;

    // One-shot of a clip on the shared source.
    void Play(const std::string& clip);
};

}  // namespace game

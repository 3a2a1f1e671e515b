/*
 * Binds named clip fields through reflection, then awake publishes the instance and finds the
 * sound source that Play needs.
 */
#include "match/AudioController.h"

namespace game {

ls::Ref<AudioController> AudioController::instance;

void AudioController::reflect(ls::FieldVisitor& f) {
    // audioSource is not listed here because awake looks it up on the node.
    f("kick", kick);
    f("hitBird", hitBird);
    f("bird", bird);
    f("gift", gift);
    f("hitLevelUp", hitLevelUp);
    f("levelUp", levelUp);
    f("water", water);
    f("down", down);
    f("goal", goal);
    f("hit", hit);
    f("getGold", getGold);
}

void AudioController::awake() {
    instance = this;
    audioSource = node()->get<ls::AudioSource>();
}

void AudioController::Play(const std::string& clip) {
    // With no source, as before awake, the request is dropped silently rather than queued.
    if (audioSource) audioSource->playOneShot(clip);
}

}  // namespace game

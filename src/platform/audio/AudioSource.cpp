/*
 * Passes a source's play, stop and mute requests to the AudioSystem service, and holds the play
 * log and level arithmetic that the backends share. A source outside a scene drops its play
 * requests but still remembers its mute state. Backends record a play as it is requested, and
 * timesPlayed() counts from that log.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Host.h"

namespace ls {

void AudioSource::reflect(FieldVisitor& f) {
    f("clip", clip);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
    f("volume", volume);
    f("music", music);
}

AudioSystem* AudioSource::system() const {
    if (!node() || !node()->scene()) return nullptr;
    return service<AudioSystem>();
}

void AudioSource::start() {
    if (playOnAwake) play();
}

void AudioSource::onDestroy() {
    // SdlAudio keys its voices by source address and dereferences it on a level change, so the
    // entry must go before the source does.
    if (auto* s = system()) s->sourceDestroyed(*this);
}

void AudioSource::play() {
    if (clip.empty()) return;
    if (auto* s = system()) s->play(*this, clip, loop);
}

void AudioSource::stop() {
    if (auto* s = system()) s->stop(*this);
}

void AudioSource::playOneShot(const std::string& clipPath) {
    if (clipPath.empty()) return;
    if (auto* s = system()) s->playOneShot(*this, clipPath);
}

void AudioSource::setMute(bool m) {
    // Stored first: SdlAudio ignores the flag passed and reads mute() back.
    mute_ = m;
    if (auto* s = system()) s->setMute(*this, m);
}

void AudioSystem::keepLog(size_t capacity) {
    logCapacity_ = capacity;
    while (log_.size() > logCapacity_) log_.pop_front();
}

void AudioSystem::record(const std::string& clip, bool muted, bool oneShot) {
    if (logCapacity_ == 0) return;
    if (log_.size() == logCapacity_) log_.pop_front();
    log_.push_back({clip, muted, oneShot});
}

void AudioSystem::setLevels(const SoundLevels& levels) {
    auto kept = [](int v) { return std::clamp(v, 0, SoundLevels::kMost); };
    const SoundLevels next{kept(levels.master), kept(levels.music), kept(levels.effects)};
    // Compared after clamping, so 130 over a stored 100 is no change.
    if (next == levels_) return;
    levels_ = next;
    levelsChanged();
}

float AudioSystem::levelGain(const AudioSource& source) const {
    const float most = SoundLevels::kMost;
    // Master 50 and effects 40 give 0.5 * 0.4 = 0.2.
    return static_cast<float>(levels_.master) / most *
           static_cast<float>(source.music ? levels_.music : levels_.effects) / most;
}

// Counts only plays still logged: with capacity 2, plays a, b, b give 0 for a.
int AudioSystem::timesPlayed(const std::string& clipPath) const {
    int n = 0;
    for (auto& p : log_)
        if (p.clip == clipPath) ++n;
    return n;
}

void SilentAudio::playOneShot(const AudioSource& source, const std::string& clipPath) {
    record(clipPath, source.mute(), true);
}

void SilentAudio::play(const AudioSource& source, const std::string& clipPath, bool) {
    record(clipPath, source.mute(), false);
}

}  // namespace ls

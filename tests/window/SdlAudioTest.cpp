// SDL_mixer behind the game's sound sources, on SDL's dummy driver (mixes in real time into
// nothing), so it runs on machines without a sound card.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlAudio.h"

namespace {

namespace fs = std::filesystem;
using ls::AudioSource;
using ls::SdlAudio;

// A mono 16-bit WAV of a tone.
void writeTone(const fs::path& file, double seconds) {
    const int rate = 22050;
    const int samples = static_cast<int>(rate * seconds);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (int i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.12))));
}

class SdlAudioTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("longshot-audio-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        writeTone(dir_ / "short.wav", 0.05);
        writeTone(dir_ / "long.wav", 5.0);
        // Whatever this machine has, the test hears nothing.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string whyNot;
        audio_ = SdlAudio::open(
            [this](const std::string& clip) {
                ++resolved_;
                // As the game's: the file it would be, there or not.
                return (dir_ / (clip + ".wav")).string();
            },
            &whyNot);
        if (!audio_) GTEST_SKIP() << "SDL_mixer opens no device, not even the dummy one: " << whyNot;
        audio_->keepLog(1000);
    }
    void TearDown() override {
        audio_.reset();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    int resolved_ = 0;
    std::unique_ptr<SdlAudio> audio_;
};

TEST_F(SdlAudioTest, OneShotsOverlapOnTheSourcesChannelsAndStealTheOldest) {
    AudioSource source;
    for (int i = 0; i < 3; ++i) audio_->playOneShot(source, "long");
    EXPECT_EQ(audio_->channelsPlaying(source), 3);
    for (int i = 0; i < 10; ++i) audio_->playOneShot(source, "long");
    // All the one-shot channels busy; the extra plays replaced the oldest ones.
    EXPECT_EQ(audio_->channelsPlaying(source), SdlAudio::kChannelsPerSource - 1);
    EXPECT_EQ(audio_->timesPlayed("long"), 13);
    // Decoded once, looked up once.
    EXPECT_EQ(audio_->clipsLoaded(), 1u);
    EXPECT_EQ(resolved_, 1);

    // Another source has channels of its own.
    AudioSource other;
    audio_->playOneShot(other, "long");
    EXPECT_EQ(audio_->channelsPlaying(other), 1);
    EXPECT_NE(audio_->channels(other).first, audio_->channels(source).first);
    EXPECT_EQ(audio_->channelsPlaying(source), SdlAudio::kChannelsPerSource - 1);

    // A destroyed source's sounds stop, and its channels serve the next source.
    const int freed = audio_->channels(source).first;
    audio_->sourceDestroyed(source);
    for (int ch = freed; ch < freed + SdlAudio::kChannelsPerSource; ++ch) EXPECT_FALSE(Mix_Playing(ch)) << ch;
    AudioSource third;
    audio_->playOneShot(third, "short");
    EXPECT_EQ(audio_->channels(third).first, freed);
}

TEST_F(SdlAudioTest, MutingSilencesEveryChannelOfTheSourceAndIsKeptForLaterPlays) {
    AudioSource source;
    source.volume = 0.5f;
    audio_->playOneShot(source, "long");
    const auto [first, count] = audio_->channels(source);
    ASSERT_EQ(count, SdlAudio::kChannelsPerSource);
    EXPECT_EQ(Mix_Volume(first + 1, -1), MIX_MAX_VOLUME / 2);

    source.setMute(true);  // not in a scene: tell the backend ourselves
    audio_->setMute(source, true);
    for (int ch = first; ch < first + count; ++ch) EXPECT_EQ(Mix_Volume(ch, -1), 0) << ch;
    audio_->playOneShot(source, "long");
    audio_->play(source, "long", true);
    for (int ch = first; ch < first + count; ++ch) EXPECT_EQ(Mix_Volume(ch, -1), 0) << ch;
    ASSERT_FALSE(audio_->log().empty());
    EXPECT_TRUE(audio_->log().back().muted);

    source.setMute(false);
    audio_->setMute(source, false);
    EXPECT_EQ(Mix_Volume(first, -1), MIX_MAX_VOLUME / 2);
}

// The master level scales everything; music and effects each have their own on top, and what
// already plays follows a change at once. Muting still wins.
TEST_F(SdlAudioTest, ChannelVolumesFollowTheSoundLevels) {
    AudioSource tune, effects;
    tune.music = true;
    tune.volume = 0.5f;
    audio_->play(tune, "long", true);
    audio_->playOneShot(effects, "long");
    const int music = audio_->channels(tune).first, effect = audio_->channels(effects).first + 1;
    auto volume = [](float gain) { return static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f); };
    ASSERT_EQ(Mix_Volume(music, -1), volume(0.5f));
    ASSERT_EQ(Mix_Volume(effect, -1), MIX_MAX_VOLUME);

    const struct {
        ls::SoundLevels levels;
        float music, effects;
    } cases[] = {
        {{50, 100, 100}, 0.25f, 0.5f},
        {{100, 40, 100}, 0.2f, 1.0f},
        {{80, 50, 30}, 0.2f, 0.24f},
        {{0, 100, 100}, 0.0f, 0.0f},
        // Out of range: kept at the ends.
        {{250, -5, 100}, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        audio_->setLevels(c.levels);
        EXPECT_EQ(Mix_Volume(music, -1), volume(c.music)) << c.levels.master << " " << c.levels.music;
        EXPECT_EQ(Mix_Volume(effect, -1), volume(c.effects)) << c.levels.master << " " << c.levels.effects;
    }
    EXPECT_EQ(audio_->levels(), (ls::SoundLevels{100, 0, 100}));

    audio_->setLevels({60, 100, 100});
    tune.setMute(true);
    audio_->setMute(tune, true);
    EXPECT_EQ(Mix_Volume(music, -1), 0);
    // A source that starts later plays at the levels too.
    AudioSource later;
    audio_->playOneShot(later, "short");
    EXPECT_EQ(Mix_Volume(audio_->channels(later).first + 1, -1), volume(0.6f));
}

TEST_F(SdlAudioTest, LoopedMusicKeepsPlayingAndStops) {
    AudioSource bgm;
    audio_->play(bgm, "short", true);
    const int channel = audio_->channels(bgm).first;
    // Several lengths of the clip later it still sounds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Mix_Playing(channel));
    audio_->stop(bgm);
    EXPECT_FALSE(Mix_Playing(channel));

    // A clip with no file is remembered as missing, said once naming the file, and plays nothing.
    testing::internal::CaptureStderr();
    audio_->play(bgm, "missing", true);
    audio_->playOneShot(bgm, "missing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "longshot: error: no sound " + (dir_ / "missing.wav").string() + "\n");
    EXPECT_EQ(audio_->channelsPlaying(bgm), 0);
    EXPECT_EQ(audio_->timesPlayed("missing"), 2);
}

TEST_F(SdlAudioTest, NothingSoundsWhileTheWindowIsInTheBackground) {
    AudioSource bgm, effects;
    audio_->play(bgm, "long", true);
    const int music = audio_->channels(bgm).first;

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    audio_->handleEvent(e);
    EXPECT_TRUE(audio_->paused());
    EXPECT_TRUE(Mix_Paused(music));
    // Effects asked for in the background are dropped; music started then waits.
    audio_->playOneShot(effects, "long");
    EXPECT_EQ(audio_->channelsPlaying(effects), -1);
    audio_->play(bgm, "long", true);
    EXPECT_TRUE(Mix_Paused(music));

    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    audio_->handleEvent(e);
    EXPECT_FALSE(audio_->paused());
    EXPECT_FALSE(Mix_Paused(music));
    EXPECT_TRUE(Mix_Playing(music));
}

}  // namespace

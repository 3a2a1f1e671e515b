#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace {

// Every sound of a long session used to be kept, so memory grew with the number of runs.
TEST(AudioLog, KeptOnlyWhenAskedAndBounded) {
    ls::SilentAudio audio;
    ls::AudioSource source;
    for (int i = 0; i < 1000; ++i) audio.playOneShot(source, "Sounds/kick");
    EXPECT_TRUE(audio.log().empty());

    audio.keepLog(3);
    for (const char* clip : {"a", "b", "c", "d"}) audio.playOneShot(source, clip);
    audio.play(source, "music", true);
    ASSERT_EQ(audio.log().size(), 3u);
    EXPECT_EQ(audio.log().front().clip, "c");
    EXPECT_FALSE(audio.log().back().oneShot);
    EXPECT_EQ(audio.timesPlayed("a"), 0);
    EXPECT_EQ(audio.timesPlayed("d"), 1);
}

}  // namespace

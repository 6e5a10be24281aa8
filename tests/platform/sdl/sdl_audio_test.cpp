// The SDL backend's audio output on SDL's dummy audio driver: it pulls the mix, and opens again
// when the device goes away.
#include <time.h>

#include <cstdint>
#include <vector>

#include "platform/soft/sound/mixer.h"
#include "tests/platform/sdl/sdl_fixture.h"

namespace sdl_test {
namespace {

TEST_F(SdlBackend, AudioPullsTheMixAndReopensWhenTheDeviceGoesAway) {
    int32_t rate = BackendOpenAudio();
    ASSERT_GT(rate, 0);
    EXPECT_EQ(SoundMixer().Rate(), rate);
    EXPECT_EQ(SdlAudioOpenings(), 1);
    // A short voice that the pull plays to its end. The voice is looked at only while the
    // output is closed, that is while nothing pulls.
    auto playedOut = [](int32_t frames) {
        MixVoice* voice = SoundMixer().AddVoice(8000, 1, frames);
        if (!voice) return false;
        std::vector<uint8_t> bytes(size_t(frames) * 2, 0x10);
        SoundMixer().FillVoice(voice, bytes.data(), 16);
        SoundMixer().PlayVoice(voice, false);
        bool done = false;
        for (int tries = 0; tries < 30 && !done; ++tries) {
            timespec pause = {0, 100000000};
            nanosleep(&pause, nullptr);
            BackendCloseAudio();
            done = !voice->playing;  // only mixing it to its end stops it
            if (!done) BackendOpenAudio();
        }
        SoundMixer().RemoveVoice(voice);
        return done;
    };
    EXPECT_TRUE(playedOut(400));

    ASSERT_GT(BackendOpenAudio(), 0);
    int32_t openings = SdlAudioOpenings();
    SdlPushAudioDeviceRemoved();
    BackendPumpEvents();
    EXPECT_EQ(SdlAudioOpenings(), openings + 1);
    EXPECT_GT(SdlAudioRate(), 0);
    EXPECT_TRUE(playedOut(400)) << "the reopened device pulls as well";
}

}  // namespace
}  // namespace sdl_test

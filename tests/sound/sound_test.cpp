#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "sound/sound.h"

namespace {

// A RIFF/WAVE image put together chunk by chunk, sizes exactly as given.
struct WaveImage {
    std::vector<uint8_t> bytes;

    WaveImage& Tag(const char* tag) {
        bytes.insert(bytes.end(), tag, tag + 4);
        return *this;
    }
    WaveImage& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    WaveImage& U16(uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    WaveImage& Chunk(const char* tag, const std::vector<uint8_t>& body, uint32_t size) {
        Tag(tag).U32(size);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return *this;
    }
    // A PCM format chunk of formatSize bytes (16 or 18, or shorter to damage it).
    WaveImage& Format(uint32_t channels, uint32_t rate, uint32_t bits, uint32_t formatSize = 16) {
        uint32_t align = channels * bits / 8;
        WaveImage body;
        body.U16(1).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
        if (formatSize >= 18) body.U16(0);
        body.bytes.resize(formatSize);
        return Chunk("fmt ", body.bytes, formatSize);
    }
    // Sets the RIFF size at offset 4 to what follows it.
    WaveImage& Close() {
        uint32_t size = static_cast<uint32_t>(bytes.size() - 8);
        std::memcpy(bytes.data() + 4, &size, 4);
        return *this;
    }
};

WaveImage Riff(const char* form = "WAVE") { return WaveImage().Tag("RIFF").U32(0).Tag(form); }

std::vector<uint8_t> Samples16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return bytes;
}

// One mono 16-bit sound at the output rate: sample i is i * step, or constant when step is 0.
std::vector<uint8_t> MonoSound(int frames, int16_t level, int16_t step = 0) {
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(step ? i * step : level);
    return Riff().Format(1, HeadlessAudioRate, 16).Chunk("data", Samples16(samples),
                                                        static_cast<uint32_t>(frames * 2))
        .Close()
        .bytes;
}

// The sound module keeps its device and table for the whole process, as the game does, so the
// suite sets it up once; each test uses numbers of its own and frees them.
class SoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        HeadlessReset();
        HeadlessSetFrequency(HeadlessAudioRate);  // one clock tick per output frame
        GameState.AppHeap = HeapCreate(0, 4096, 0);
        ASSERT_NE(InitSound(), 0);
    }
    void TearDown() override {
        for (int32_t number : used_) FreeSound(number);
    }
    int32_t Load(int32_t number, const std::vector<uint8_t>& image) {
        used_.push_back(number);
        return LoadSound(number, image.data(), static_cast<uint32_t>(image.size()));
    }
    // Output frames (left channel) from now on, after the clock moves by frames.
    static std::vector<int16_t> Listen(int frames) {
        size_t start = HeadlessCapturedAudio().size() / 2;
        HeadlessAdvanceClock(frames);
        std::vector<int16_t> all = HeadlessCapturedAudio();
        std::vector<int16_t> left;
        for (size_t i = start; i < all.size() / 2; ++i) left.push_back(all[2 * i]);
        return left;
    }
    std::vector<int32_t> used_;
};

struct LoaderCase {
    const char* name;
    std::vector<uint8_t> image;
    int32_t loads;
};

std::vector<LoaderCase> LoaderCases() {
    std::vector<uint8_t> pcm = Samples16({100, 200, 300, 400});
    return {
        {"Plain", Riff().Format(1, 22050, 16).Chunk("data", pcm, 8).Close().bytes, 1},
        {"FullFormatChunk", Riff().Format(2, 44100, 16, 18).Chunk("data", pcm, 8).Close().bytes,
         1},
        {"ExtraChunkBeforeData",
         Riff().Format(1, 8000, 8).Chunk("LIST", {'I', 'N', 'F', 'O'}, 4).Chunk("data", pcm, 8)
             .Close().bytes,
         1},
        // Sizes are taken as stored: an odd chunk is not padded to an even size.
        {"OddChunkSize",
         Riff().Format(1, 11025, 16).Chunk("junk", {1, 2, 3}, 3).Chunk("data", pcm, 8).Close()
             .bytes,
         1},
        {"OtherFormType", Riff("AVI ").Format(1, 22050, 16).Chunk("data", pcm, 8).Close().bytes, 1},
        {"NotRiff",
         [&] {
             auto b = Riff().Format(1, 22050, 16).Chunk("data", pcm, 8).Close().bytes;
             b[3] = 'X';
             return b;
         }(),
         0},
        {"FormatNotFirst",
         Riff().Chunk("LIST", {'I', 'N', 'F', 'O'}, 4).Format(1, 22050, 16).Chunk("data", pcm, 8)
             .Close().bytes,
         0},
        {"NoDataChunk", Riff().Format(1, 22050, 16).Chunk("LIST", pcm, 8).Close().bytes, 0},
        {"DataLongerThanTheImage", Riff().Format(1, 22050, 16).Chunk("data", pcm, 4000).bytes, 0},
        {"DataBeyondTheRiffSize",
         [&] {
             auto b = Riff().Format(1, 22050, 16).Chunk("data", pcm, 8).Close().bytes;
             b[4] = static_cast<uint8_t>(b[4] - 2);  // the RIFF ends 2 bytes before the data does
             return b;
         }(),
         0},
        {"FormatTooShort", Riff().Format(1, 22050, 16, 14).Chunk("data", pcm, 8).Close().bytes, 0},
        {"FormatBeyondTheImage", Riff().Tag("fmt ").U32(1000).bytes, 0},
        {"CutHeader", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A'}, 0},
        {"FormatTheDeviceRefuses", Riff().Format(3, 22050, 16).Chunk("data", pcm, 8).Close().bytes,
         0},
        {"RateTheDeviceRefuses", Riff().Format(1, 4000, 16).Chunk("data", pcm, 8).Close().bytes,
         0},
    };
}

class SoundLoaderTest : public SoundTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(SoundLoaderTest, AcceptsWhatIsInsideTheImageOnly) {
    const LoaderCase& c = GetParam();
    // The image is copied to a block of exactly its size, so a read past it would show.
    std::vector<uint8_t> exact(c.image);
    EXPECT_EQ(Load(40, exact), c.loads);
    EXPECT_EQ(PlaySound(40), c.loads);
}

INSTANTIATE_TEST_SUITE_P(Images, SoundLoaderTest, ::testing::ValuesIn(LoaderCases()),
                         [](const ::testing::TestParamInfo<LoaderCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(SoundTest, EmptyNumbersAndMissingImagesDoNothing) {
    EXPECT_EQ(LoadSound(41, nullptr, 100), 0);
    EXPECT_EQ(PlaySound(41), 0);
    EXPECT_EQ(PlaySound(41, 1), 0);
    StopSound(41);
    FreeSound(41);
    EXPECT_EQ(PlaySound(-1), 0);
    EXPECT_EQ(PlaySound(100000), 0);
    std::vector<uint8_t> image = MonoSound(10, 1000);
    EXPECT_EQ(LoadSound(-1, image.data(), static_cast<uint32_t>(image.size())), 0);
}

// The old sound of a number goes only once its replacement is filled; a failed load keeps it.
TEST_F(SoundTest, AFailedLoadKeepsTheOldSoundAndASuccessfulOneReplacesIt) {
    ASSERT_EQ(Load(42, MonoSound(100, 1000)), 1);
    int32_t releases = HeadlessSoundCallCount("Release");
    std::vector<uint8_t> damaged = MonoSound(100, 1000);
    damaged.resize(damaged.size() - 10);
    EXPECT_EQ(Load(42, damaged), 0);
    EXPECT_EQ(HeadlessSoundCallCount("Release"), releases);
    EXPECT_EQ(PlaySound(42), 1);
    ASSERT_EQ(Load(42, MonoSound(100, 2000)), 1);
    EXPECT_EQ(HeadlessSoundCallCount("Release"), releases + 1);
    EXPECT_EQ(PlaySound(42), 1);
}

// A played and a looping sound mix in the capture; playing a sounding sound starts it again
// from its first sample; StopSound silences and rewinds. The mixer fades every start and stop
// over its first frames, so only the frames after that are compared.
TEST_F(SoundTest, PlaybackAsTheCaptureHearsIt) {
    constexpr int Settle = 100;  // more than the mixer's fade
    std::string path = ::testing::TempDir() + "sound-test.wav";
    HeadlessSetAudioCapture(path.c_str());
    ASSERT_EQ(Load(43, MonoSound(2000, 0, 4)), 1);   // a rising one-shot: sample i is 4 i
    ASSERT_EQ(Load(44, MonoSound(50, 1000)), 1);     // a short level that loops
    ASSERT_EQ(PlaySound(44, 1), 1);
    ASSERT_EQ(PlaySound(43), 1);
    std::vector<int16_t> heard = Listen(1000);
    ASSERT_EQ(heard.size(), 1000u);
    for (int i = Settle; i < 1000; ++i) ASSERT_EQ(heard[i], 4 * i + 1000) << i;

    // Restarted: the rising sound begins again at its first sample.
    ASSERT_EQ(PlaySound(43), 1);
    heard = Listen(1500);
    for (int i = Settle; i < 1500; ++i) ASSERT_EQ(heard[i], 4 * i + 1000) << i;

    // The one-shot has ended (2000 samples); the loop goes on alone until it is stopped.
    heard = Listen(1000);
    for (int i = 500 + Settle; i < 1000; ++i) ASSERT_EQ(heard[i], 1000) << i;
    StopSound(44);
    heard = Listen(500);
    for (int i = Settle; i < 500; ++i) ASSERT_EQ(heard[i], 0) << i;

    // Stopped means rewound: the next play starts at the first sample.
    StopSound(43);
    ASSERT_EQ(PlaySound(43), 1);
    heard = Listen(300);
    for (int i = Settle; i < 300; ++i) ASSERT_EQ(heard[i], 4 * i) << i;
    HeadlessSetAudioCapture(nullptr);
    std::remove(path.c_str());
}

// These need a process in which the sound module has not been set up yet.
TEST(SoundDeathTest, WithoutADeviceEveryLoadFailsAndTheGameGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FreeAllSounds();  // no table yet: nothing happens
            HeadlessSetServiceFailing("sound", true);
            GameState.AppHeap = HeapCreate(0, 4096, 0);
            bool ok = InitSound() == 0;
            std::vector<uint8_t> image = MonoSound(10, 1000);
            ok = ok && LoadSound(9, image.data(), static_cast<uint32_t>(image.size())) == 0;
            ok = ok && PlaySound(9) == 0;
            FreeAllSounds();
            ok = ok && HeadlessSoundCallCount(nullptr) == 0;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SoundDeathTest, WithALibraryButNoDeviceEveryLoadFailsToo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HeadlessSetServiceFailing("sound-device", true);
            GameState.AppHeap = HeapCreate(0, 4096, 0);
            bool ok = InitSound() == 0;
            std::vector<uint8_t> image = MonoSound(10, 1000);
            ok = ok && LoadSound(9, image.data(), static_cast<uint32_t>(image.size())) == 0;
            FreeAllSounds();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "pack/pack_reader.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "platform/soft/sound/limiter.h"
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
        primaryFlags_ = HeadlessLastSoundBufferFlags();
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
    // Both channels, left and right in turn.
    static std::vector<int16_t> ListenStereo(int frames) {
        size_t start = HeadlessCapturedAudio().size();
        HeadlessAdvanceClock(frames);
        std::vector<int16_t> all = HeadlessCapturedAudio();
        return {all.begin() + static_cast<std::ptrdiff_t>(start), all.end()};
    }
    std::vector<int32_t> used_;
    static uint32_t primaryFlags_;
};

uint32_t SoundTest::primaryFlags_ = 0;

// The ten sounds of the pack that the build made (entries 9 to 18), as the start-up reads them.
std::vector<std::vector<uint8_t>> PackSounds() {
    std::vector<std::vector<uint8_t>> sounds;
    if (!OpenPack(SHOOTER_PAK)) return sounds;
    for (int entry = 1; entry <= 18; ++entry) {
        const uint8_t* bytes = ReadPackEntry();
        if (!bytes) break;
        if (entry >= 9) sounds.emplace_back(bytes, bytes + PackEntrySize());
    }
    ClosePack();
    return sounds;
}

// The pack's sound n (9 to 18) is loaded here as number PackNumber + n.
constexpr int32_t PackNumber = 50;
constexpr int32_t IntroTune = 9, Hover = 11, SingleShot = 12, EnemyExplosion = 13,
                  ShipExplosion = 14, EnemyFire = 15, Shield = 18;

bool AtFullScale(int16_t sample) { return sample == 32767 || sample == -32768; }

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

// The device mixes from 16-bit samples, twice the bytes of 8-bit ones; a sound whose samples
// take more than MaxEntrySize that way is refused before a buffer is made. One image of a
// little more than the bound serves every case: its format and data size are set in place.
TEST_F(SoundTest, SamplesBeyondTheBoundAreRefused) {
    WaveImage wave = Riff().Format(1, 22050, 16);
    wave.Chunk("data", std::vector<uint8_t>(MaxEntrySize + 2, 0), MaxEntrySize + 2).Close();
    std::vector<uint8_t>& image = wave.bytes;
    struct Case {
        const char* what;
        uint32_t bits;
        uint32_t dataBytes;
        int32_t loads;
    };
    const Case cases[] = {
        {"16-bit at the bound", 16, MaxEntrySize, 1},
        {"16-bit one sample over", 16, MaxEntrySize + 2, 0},
        {"8-bit at half the bound", 8, MaxEntrySize / 2, 1},
        {"8-bit one sample over half", 8, MaxEntrySize / 2 + 1, 0},
    };
    const int32_t buffersBefore = HeadlessSoundCallCount("CreateSoundBuffer");
    int32_t made = 0;
    for (const Case& c : cases) {
        const uint32_t align = c.bits / 8, bytesPerSecond = 22050 * align;
        std::memcpy(image.data() + 28, &bytesPerSecond, 4);
        image[32] = static_cast<uint8_t>(align);
        image[34] = static_cast<uint8_t>(c.bits);
        std::memcpy(image.data() + 40, &c.dataBytes, 4);
        EXPECT_EQ(Load(45, image), c.loads) << c.what;
        EXPECT_EQ(PlaySound(45), c.loads) << c.what;
        made += c.loads;
        FreeSound(45);
    }
    EXPECT_EQ(HeadlessSoundCallCount("CreateSoundBuffer"), buffersBefore + made)
        << "no buffer made for a sound that is refused";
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

// The device takes any subset of the capabilities it knows, so only what was asked for shows
// which: the bare primary buffer as the test of the device, and for a sound a static buffer
// (the whole sound at once) that keeps playing in the background, with frequency, pan and volume
// controls and the precise play position.
TEST_F(SoundTest, BuffersAreAskedForWithTheirCapabilities) {
    EXPECT_EQ(primaryFlags_, DSBCAPS_PRIMARYBUFFER);
    ASSERT_EQ(Load(45, MonoSound(10, 1000)), 1);
    EXPECT_EQ(HeadlessLastSoundBufferFlags(), 0x180E2u);
    std::vector<uint8_t> pcm = Samples16({1, 2});
    ASSERT_EQ(Load(45, Riff().Format(2, 8000, 16).Chunk("data", pcm, 4).Close().bytes), 1);
    EXPECT_EQ(HeadlessLastSoundBufferFlags(), 0x180E2u);
}

// Everything the game can sound at once, and then rapid fire into a formation with the ship
// going up in the middle of it: far beyond full scale as a plain sum, yet no sample reaches it,
// and the loudest stay at the limiter's threshold rather than far below.
TEST_F(SoundTest, TheGamesSoundsPiledUpNeverReachFullScale) {
    std::vector<std::vector<uint8_t>> sounds = PackSounds();
    ASSERT_EQ(sounds.size(), 10u);
    for (int32_t n = 9; n <= 18; ++n)
        ASSERT_EQ(Load(PackNumber + n, sounds[size_t(n - 9)]), 1) << n;
    std::string path = ::testing::TempDir() + "sound-pile-up.wav";
    HeadlessSetAudioCapture(path.c_str());
    ASSERT_EQ(PlaySound(PackNumber + IntroTune, 1), 1);
    for (int32_t n = Hover; n <= Shield; ++n) ASSERT_EQ(PlaySound(PackNumber + n), 1) << n;
    std::vector<int16_t> heard = ListenStereo(HeadlessAudioRate / 2);
    for (int round = 0; round < 30; ++round) {
        PlaySound(PackNumber + SingleShot);
        if (round % 2 == 1) PlaySound(PackNumber + EnemyExplosion);
        if (round % 3 == 0) PlaySound(PackNumber + EnemyFire);
        if (round == 10) PlaySound(PackNumber + ShipExplosion);
        std::vector<int16_t> more = ListenStereo(HeadlessAudioRate * 7 / 100);
        heard.insert(heard.end(), more.begin(), more.end());
    }
    StopSound(PackNumber + IntroTune);
    StopSound(PackNumber + Shield);
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), AtFullScale), 0);
    int32_t loudest = 0;
    for (int16_t sample : heard) loudest = std::max(loudest, std::abs(int32_t{sample}));
    EXPECT_GE(loudest, LimiterThreshold * 95 / 100);
    // The rest of the fades, and the limiter's way back to unity, for the tests that follow.
    ListenStereo(HeadlessAudioRate);
    HeadlessSetAudioCapture(nullptr);
    std::remove(path.c_str());
}

// The two effects heard most, often together, stay under the limiter's threshold however they
// fall on each other: what comes out is exactly what each gives alone, added.
TEST_F(SoundTest, TheShotAndTheEnemyExplosionTogetherAreTheirExactSum) {
    std::vector<std::vector<uint8_t>> sounds = PackSounds();
    ASSERT_EQ(sounds.size(), 10u);
    for (int32_t n : {SingleShot, EnemyExplosion})
        ASSERT_EQ(Load(PackNumber + n, sounds[size_t(n - 9)]), 1) << n;
    std::string path = ::testing::TempDir() + "sound-pair.wav";
    HeadlessSetAudioCapture(path.c_str());
    const int32_t length = HeadlessAudioRate;  // both sounds are over well within it
    // Plays each of the sounds at its frame and gives what was heard.
    auto take = [&](std::vector<std::pair<int32_t, int32_t>> plays) {
        std::sort(plays.begin(), plays.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        std::vector<int16_t> heard;
        int32_t now = 0;
        for (auto [number, frame] : plays) {
            std::vector<int16_t> more = ListenStereo(frame - now);
            heard.insert(heard.end(), more.begin(), more.end());
            now = frame;
            PlaySound(PackNumber + number);
        }
        std::vector<int16_t> more = ListenStereo(length - now);
        heard.insert(heard.end(), more.begin(), more.end());
        return heard;
    };
    for (int32_t shotAt : {0, 40, 300, 2000, 6000}) {
        for (int32_t explosionAt : {0, 120, 900}) {
            std::vector<int16_t> shot = take({{SingleShot, shotAt}});
            std::vector<int16_t> explosion = take({{EnemyExplosion, explosionAt}});
            std::vector<int16_t> both = take({{SingleShot, shotAt}, {EnemyExplosion, explosionAt}});
            ASSERT_EQ(both.size(), size_t(2 * length));
            for (size_t i = 0; i < both.size(); ++i)
                ASSERT_EQ(both[i], shot[i] + explosion[i]) << "shot at " << shotAt
                                                            << ", explosion at " << explosionAt
                                                            << ", frame " << i / 2;
        }
    }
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

// The device was made, then refused its cooperative level or its primary buffer: InitSound
// fails and the game goes on without sound. The device stays, so sounds still load (the game
// never plays them, its sound being off), and a second InitSound would find it and succeed.
TEST(SoundDeathTest, FailingAfterTheDeviceWasMadeLeavesTheDevice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* refusal : {"sound-level", "sound-primary"}) {
        EXPECT_EXIT(
            {
                HeadlessSetServiceFailing(refusal, true);
                GameState.AppHeap = HeapCreate(0, 4096, 0);
                bool ok = InitSound() == 0;
                ok = ok && HeadlessSoundCallCount("DirectSoundCreate") == 1;
                ok = ok && HeadlessSoundCallCount("SetCooperativeLevel") == 1;
                // Refused the level, it never asked for the primary buffer.
                bool level = std::strcmp(refusal, "sound-level") == 0;
                ok = ok && HeadlessSoundCallCount("CreateSoundBuffer") == (level ? 0 : 1);
                std::vector<uint8_t> image = MonoSound(10, 1000);
                ok = ok && LoadSound(9, image.data(), static_cast<uint32_t>(image.size())) == 1;
                ok = ok && InitSound() == 1;
                ok = ok && HeadlessSoundCallCount("DirectSoundCreate") == 1;
                int32_t releases = HeadlessSoundCallCount("Release");
                FreeAllSounds();
                ok = ok && HeadlessSoundCallCount("Release") == releases + 1;
                ok = ok && PlaySound(9) == 0;
                std::exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << refusal;
    }
}

}  // namespace

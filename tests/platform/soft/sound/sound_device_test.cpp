#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/clock.h"
#include "platform/dsound.h"
#include "platform/headless/headless.h"
#include "platform/library.h"
#include "platform/soft/sound/mixer.h"
#include "platform/soft/window/switching.h"

namespace {

using CreateFunction = decltype(&DirectSoundCreate);

// Any window handle will do for the device.
HWND const Window = reinterpret_cast<HWND>(uintptr_t{0x1234});

constexpr DWORD LoaderFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                              DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                              DSBCAPS_GETCURRENTPOSITION2;
static_assert(LoaderFlags == 0x180E2);

WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
    WORD align = static_cast<WORD>(channels * bits / 8);
    return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

DSBUFFERDESC Describe(WAVEFORMATEX* format, DWORD bytes) {
    return {SoundBufferDescSize, LoaderFlags, bytes, 0, format};
}

std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return bytes;
}

// Every test starts from a fresh backend whose clock counts one tick per output frame.
class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        HeadlessSetFrequency(HeadlessAudioRate);
        library_ = LoadLibraryA("DSOUND.DLL");
        ASSERT_NE(library_, nullptr);
        create_ = reinterpret_cast<CreateFunction>(GetProcAddress(library_, "DirectSoundCreate"));
        ASSERT_NE(create_, nullptr);
        ASSERT_EQ(create_(nullptr, &device_, nullptr), DS_OK);
        ASSERT_EQ(device_->SetCooperativeLevel(Window, DSSCL_PRIORITY), DS_OK);
    }

    void TearDown() override {
        for (IDirectSoundBuffer* buffer : buffers_) buffer->Release();
        if (device_) device_->Release();
        FreeLibrary(library_);
        HeadlessReset();
        std::error_code ignored;
        std::filesystem::remove(capturePath_, ignored);
    }

    // A secondary buffer as the loader makes one: created, locked whole, filled, unlocked.
    IDirectSoundBuffer* Load(WAVEFORMATEX format, const std::vector<uint8_t>& data) {
        DSBUFFERDESC desc = Describe(&format, static_cast<DWORD>(data.size()));
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (!buffer) return nullptr;
        buffers_.push_back(buffer);
        void *first, *second;
        DWORD firstBytes, secondBytes;
        EXPECT_EQ(buffer->Lock(0, desc.dwBufferBytes, &first, &firstBytes, &second, &secondBytes, 0),
                  DS_OK);
        EXPECT_EQ(firstBytes, data.size());
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(secondBytes, 0u);
        std::memcpy(first, data.data(), data.size());
        EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
        return buffer;
    }

    void Forget(IDirectSoundBuffer* buffer) { std::erase(buffers_, buffer); }

    // Lets virtual time run for a number of output frames and gives what was mixed meanwhile.
    std::vector<int16_t> Run(int32_t frames) {
        size_t before = HeadlessCapturedAudio().size();
        HeadlessAdvanceClock(frames);
        std::vector<int16_t> all = HeadlessCapturedAudio();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    HMODULE library_ = nullptr;
    CreateFunction create_ = nullptr;
    IDirectSound* device_ = nullptr;
    std::vector<IDirectSoundBuffer*> buffers_;
    std::string capturePath_ = (std::filesystem::temp_directory_path() /
                                ("sound_device_test_" + std::to_string(getpid()) + ".wav"))
                                   .string();
};

TEST_F(SoundDevice, IsMissingWhenTheBackendWithholdsTheLibraryOrTheDevice) {
    HeadlessSetServiceFailing("sound", true);
    EXPECT_EQ(LoadLibraryA("DSOUND.DLL"), nullptr);
    HeadlessSetServiceFailing("sound", false);

    HeadlessSetServiceFailing("sound-device", true);
    HMODULE library = LoadLibraryA("DSOUND.DLL");
    EXPECT_NE(library, nullptr);
    IDirectSound* device = device_;
    EXPECT_EQ(create_(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    EXPECT_TRUE(FreeLibrary(library));
    HeadlessSetServiceFailing("sound-device", false);

    EXPECT_EQ(create_(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
    int outer;
    EXPECT_EQ(create_(nullptr, &device, &outer), DSERR_NOAGGREGATION);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(create_(nullptr, &device, nullptr), DS_OK);
    EXPECT_EQ(device->Release(), 0u);
}

TEST_F(SoundDevice, CooperativeLevelNeedsAWindowAndAKnownLevel) {
    EXPECT_EQ(device_->SetCooperativeLevel(Window, DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(device_->SetCooperativeLevel(Window, DSSCL_EXCLUSIVE), DS_OK);
    EXPECT_EQ(device_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    EXPECT_EQ(device_->SetCooperativeLevel(Window, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(device_->SetCooperativeLevel(Window, 4), DSERR_INVALIDPARAM);
}

TEST_F(SoundDevice, PrimaryBufferTestsTheDeviceAndTakesNoData) {
    DSBUFFERDESC desc = {SoundBufferDescSize, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    ASSERT_NE(primary, nullptr);
    void* data;
    DWORD bytes;
    EXPECT_EQ(primary->Lock(0, 4, &data, &bytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(primary->SetCurrentPosition(0), DSERR_INVALIDCALL);
    // One per device. A program may leave it unreleased, as the loader does: the device takes
    // it along.
    IDirectSoundBuffer* again = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(&desc, &again, nullptr), DS_OK);
    EXPECT_EQ(again, primary);
    EXPECT_EQ(primary->Release(), 1u);

    WAVEFORMATEX format = Pcm(2, 44100, 16);
    for (DSBUFFERDESC wrong : {DSBUFFERDESC{SoundBufferDescSize, DSBCAPS_PRIMARYBUFFER, 4, 0, nullptr},
                               DSBUFFERDESC{SoundBufferDescSize, DSBCAPS_PRIMARYBUFFER, 0, 0, &format},
                               DSBUFFERDESC{SoundBufferDescSize,
                                            DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC, 0, 0, nullptr}}) {
        EXPECT_EQ(device_->CreateSoundBuffer(&wrong, &primary, nullptr), DSERR_INVALIDPARAM);
        EXPECT_EQ(primary, nullptr);
    }
}

TEST_F(SoundDevice, CreateSoundBufferRefusesWhatTheDeviceCannotPlay) {
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT result;
    };
    auto with = [](WAVEFORMATEX f, auto change) {
        change(f);
        return f;
    };
    const WAVEFORMATEX good = Pcm(1, 22050, 16);
    const Case cases[] = {
        {"8-bit mono at 8000", Pcm(1, 8000, 8), 4, DS_OK},
        {"16-bit stereo at 96000", Pcm(2, 96000, 16), 4, DS_OK},
        {"junk extra size", with(good, [](auto& f) { f.cbSize = 0xBEEF; }), 100, DS_OK},
        {"odd size", good, 101, DS_OK},
        {"float samples", with(good, [](auto& f) { f.wFormatTag = 3; }), 100, DSERR_BADFORMAT},
        {"extensible", with(good, [](auto& f) { f.wFormatTag = 0xFFFE; }), 100, DSERR_BADFORMAT},
        {"no channels", Pcm(0, 22050, 16), 100, DSERR_BADFORMAT},
        {"three channels", Pcm(3, 22050, 16), 102, DSERR_BADFORMAT},
        {"24-bit", Pcm(1, 22050, 24), 102, DSERR_BADFORMAT},
        {"12-bit", with(good, [](auto& f) { f.wBitsPerSample = 12; }), 100, DSERR_BADFORMAT},
        {"below 8000", Pcm(1, 7999, 16), 100, DSERR_BADFORMAT},
        {"above 96000", Pcm(1, 96001, 16), 100, DSERR_BADFORMAT},
        {"block align off", with(good, [](auto& f) { f.nBlockAlign = 4; }), 100, DSERR_BADFORMAT},
        {"bytes per second off", with(good, [](auto& f) { f.nAvgBytesPerSec = 22050; }), 100,
         DSERR_BADFORMAT},
        {"below the least size", good, 3, DSERR_INVALIDPARAM},
        {"no size", good, 0, DSERR_INVALIDPARAM},
        {"beyond the largest size", good, DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        // Exactly the 16 bytes of a format chunk without an extra part, so that reading any
        // further shows.
        auto chunk = std::make_unique<uint8_t[]>(16);
        std::memcpy(chunk.get(), &c.format, 16);
        DSBUFFERDESC desc = Describe(reinterpret_cast<WAVEFORMATEX*>(chunk.get()), c.bytes);
        auto* buffer = reinterpret_cast<IDirectSoundBuffer*>(&desc);  // anything but null
        EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), c.result) << c.name;
        if (c.result == DS_OK) {
            ASSERT_NE(buffer, nullptr) << c.name;
            buffer->Release();
        } else {
            EXPECT_EQ(buffer, nullptr) << c.name;
        }
    }

    WAVEFORMATEX format = good;
    IDirectSoundBuffer* buffer = nullptr;
    DSBUFFERDESC desc = Describe(&format, 100);
    int outer;
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, &outer), DSERR_NOAGGREGATION);
    EXPECT_EQ(device_->CreateSoundBuffer(nullptr, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, nullptr, nullptr), DSERR_INVALIDPARAM);
    for (DSBUFFERDESC wrong : {DSBUFFERDESC{20, LoaderFlags, 100, 0, &format},
                               DSBUFFERDESC{SoundBufferDescSize, LoaderFlags, 100, 0, nullptr},
                               DSBUFFERDESC{SoundBufferDescSize, LoaderFlags | 0x10, 100, 0, &format}})
        EXPECT_EQ(device_->CreateSoundBuffer(&wrong, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(SoundDevice, LockHandsOutTheBytesOnceAndUnlockTakesBackTheSamePointers) {
    WAVEFORMATEX format = Pcm(1, 44100, 8);
    DSBUFFERDESC desc = Describe(&format, 10);
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    buffers_.push_back(buffer);

    void *first, *second;
    DWORD firstBytes, secondBytes;
    // A new 8-bit buffer holds silence.
    ASSERT_EQ(buffer->Lock(0, 10, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + 10),
              std::vector<uint8_t>(10, 0x80));
    EXPECT_EQ(buffer->Lock(0, 10, &first, &firstBytes, &second, &secondBytes, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(buffer->Unlock(second, firstBytes, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(first, 11, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
    EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DSERR_INVALIDCALL);

    // A lock past the end wraps to the start.
    void* start = first;
    ASSERT_EQ(buffer->Lock(6, 8, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    EXPECT_EQ(first, static_cast<uint8_t*>(start) + 6);
    EXPECT_EQ(firstBytes, 4u);
    EXPECT_EQ(second, start);
    EXPECT_EQ(secondBytes, 4u);
    EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);

    struct Case {
        DWORD offset, bytes, flags;
    };
    for (Case c : {Case{10, 1, 0}, Case{0, 0, 0}, Case{0, 11, 0}, Case{0, 10, 1}})
        EXPECT_EQ(buffer->Lock(c.offset, c.bytes, &first, &firstBytes, &second, &secondBytes, c.flags),
                  DSERR_INVALIDPARAM)
            << c.offset << " " << c.bytes << " " << c.flags;
    EXPECT_EQ(buffer->Lock(0, 10, nullptr, &firstBytes, &second, &secondBytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(4, 8, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoundDevice, PlaysStopsAndRestartsInVirtualTime) {
    HeadlessSetAudioCapture(capturePath_.c_str());
    std::vector<int16_t> source;
    for (int i = 0; i < 1000; ++i) source.push_back(static_cast<int16_t>(i * 30 - 15000));
    IDirectSoundBuffer* buffer = Load(Pcm(1, 44100, 16), Bytes16(source));

    // Nothing sounds until Play.
    std::vector<int16_t> out = Run(100);
    EXPECT_EQ(out, std::vector<int16_t>(200, 0));

    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    out = Run(2500);
    ASSERT_EQ(out.size(), 5000u);
    for (size_t i = MixRampFrames; i < 2500; ++i) {
        ASSERT_EQ(out[2 * i], source[i % 1000]) << i;
        ASSERT_EQ(out[2 * i + 1], source[i % 1000]) << i;
    }

    // As the game plays a sound again: stop, rewind, play; it starts from its first sample.
    ASSERT_EQ(buffer->Stop(), DS_OK);
    ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    out = Run(1300);
    for (size_t i = MixRampFrames; i < 1000; ++i) ASSERT_EQ(out[2 * i], source[i]) << i;
    for (size_t i = 1000 + MixRampFrames; i < 1300; ++i) ASSERT_EQ(out[2 * i], 0) << i;

    // Positions are bytes, rounded down to a whole frame.
    ASSERT_EQ(buffer->SetCurrentPosition(2 * 700 + 1), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    out = Run(400);
    for (size_t i = MixRampFrames; i < 300; ++i) ASSERT_EQ(out[2 * i], source[700 + i]) << i;
    EXPECT_EQ(out[2 * 399], 0);

    EXPECT_EQ(buffer->SetCurrentPosition(2000), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(1, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(0, 1, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(0, 0, 2), DSERR_INVALIDPARAM);
    EXPECT_EQ(Run(100), std::vector<int16_t>(200, 0));
}

TEST_F(SoundDevice, BuffersOfEveryFormatPlayTogether) {
    HeadlessSetAudioCapture(capturePath_.c_str());
    // 8-bit mono at half the output rate, 16-bit stereo at the output rate.
    IDirectSoundBuffer* low = Load(Pcm(1, 22050, 8), std::vector<uint8_t>(500, 0x80 + 10));
    IDirectSoundBuffer* stereo = Load(Pcm(2, 44100, 16), Bytes16({1000, -3000, 1000, -3000}));
    ASSERT_EQ(low->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(stereo->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<int16_t> out = Run(300);
    for (size_t i = MixRampFrames; i < 300; ++i) {
        ASSERT_EQ(out[2 * i], 10 * 256 + 1000) << i;
        ASSERT_EQ(out[2 * i + 1], 10 * 256 - 3000) << i;
    }
    // A buffer given up falls silent; the other plays on.
    low->Release();
    Forget(low);
    out = Run(300);
    for (size_t i = MixRampFrames; i < 300; ++i) ASSERT_EQ(out[2 * i], 1000) << i;
}

TEST_F(SoundDevice, SoundsPlayOnInTheBackgroundAndNewContentsSoundAtUnlock) {
    HeadlessSetAudioCapture(capturePath_.c_str());
    IDirectSoundBuffer* buffer = Load(Pcm(1, 44100, 16), Bytes16(std::vector<int16_t>(100, 500)));
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Run(200);
    NotifySwitchedAway();
    std::vector<int16_t> out = Run(200);
    EXPECT_EQ(out, std::vector<int16_t>(400, 500));
    NotifySwitchedBack();

    void *first, *second;
    DWORD firstBytes, secondBytes;
    ASSERT_EQ(buffer->Lock(0, 200, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    std::vector<uint8_t> louder = Bytes16(std::vector<int16_t>(100, -700));
    std::memcpy(first, louder.data(), louder.size());
    // Until the unlock the old contents play.
    EXPECT_EQ(Run(50), std::vector<int16_t>(100, 500));
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
    EXPECT_EQ(Run(50), std::vector<int16_t>(100, -700));
}

TEST_F(SoundDevice, OutputFollowsTheVirtualClockAndIsWrittenAsAWaveFile) {
    HeadlessReset();  // the default clock: 10 MHz, 100 us per counter read
    HeadlessSetAudioCapture(capturePath_.c_str());
    IDirectSoundBuffer* buffer = Load(Pcm(2, 48000, 16), Bytes16({4000, -4000}));
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Sixty presented frames make one second; a hundred counter reads ten milliseconds.
    for (int i = 0; i < 60; ++i) HeadlessAdvanceToNextRefresh();
    EXPECT_EQ(HeadlessCapturedAudio().size(), 2u * 44100);
    LARGE_INTEGER count;
    for (int i = 0; i < 100; ++i) QueryPerformanceCounter(&count);
    EXPECT_EQ(HeadlessCapturedAudio().size(), 2u * (44100 + 441));
    // A clock set back mixes nothing.
    HeadlessSetCounter(HeadlessCounter() - 1000000);
    EXPECT_EQ(HeadlessCapturedAudio().size(), 2u * (44100 + 441));
    ASSERT_EQ(buffer->Stop(), DS_OK);

    ASSERT_TRUE(HeadlessFlushAudio());
    std::ifstream file(capturePath_, std::ios::binary);
    std::vector<uint8_t> wave((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> kept = HeadlessCapturedAudio();
    ASSERT_EQ(wave.size(), 44 + 2 * kept.size());
    auto word = [&](size_t at) { return wave[at] | wave[at + 1] << 8 | wave[at + 2] << 16 | uint32_t{wave[at + 3]} << 24; };
    auto half = [&](size_t at) { return wave[at] | wave[at + 1] << 8; };
    EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
    EXPECT_EQ(word(4), wave.size() - 8);
    EXPECT_EQ(std::string(wave.begin() + 8, wave.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(word(16), 16u);
    EXPECT_EQ(half(20), 1);      // PCM
    EXPECT_EQ(half(22), 2);      // stereo
    EXPECT_EQ(word(24), 44100u);
    EXPECT_EQ(word(28), 44100u * 4);
    EXPECT_EQ(half(32), 4);
    EXPECT_EQ(half(34), 16);
    EXPECT_EQ(std::string(wave.begin() + 36, wave.begin() + 40), "data");
    EXPECT_EQ(word(40), 2 * kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(static_cast<int16_t>(half(44 + 2 * i)), kept[i]) << i;
    EXPECT_EQ(kept[2 * 1000], 4000);
    EXPECT_EQ(kept[2 * 1000 + 1], -4000);

    // Nothing kept gives an empty wave; an unwritable place fails.
    HeadlessSetAudioCapture(capturePath_.c_str());
    ASSERT_TRUE(HeadlessFlushAudio());
    EXPECT_EQ(std::filesystem::file_size(capturePath_), 44u);
    std::filesystem::remove(capturePath_);
    HeadlessSetAudioCapture((capturePath_ + "/no/such/folder.wav").c_str());
    EXPECT_FALSE(HeadlessFlushAudio());
    HeadlessSetAudioCapture(nullptr);
    EXPECT_TRUE(HeadlessFlushAudio());
}

TEST_F(SoundDevice, CountsEveryCallItReceives) {
    // SetUp created the device and set its level.
    EXPECT_EQ(HeadlessSoundCallCount("DirectSoundCreate"), 1);
    EXPECT_EQ(HeadlessSoundCallCount("SetCooperativeLevel"), 1);
    IDirectSoundBuffer* buffer = Load(Pcm(1, 11025, 8), std::vector<uint8_t>(64, 0x90));
    EXPECT_EQ(HeadlessSoundCallCount("CreateSoundBuffer"), 1);
    EXPECT_EQ(HeadlessSoundCallCount("Lock"), 1);
    EXPECT_EQ(HeadlessSoundCallCount("Unlock"), 1);
    // Loading alone plays nothing.
    for (const char* playing : {"Play", "Stop", "SetCurrentPosition", "Release"})
        EXPECT_EQ(HeadlessSoundCallCount(playing), 0) << playing;
    buffer->Stop();
    buffer->SetCurrentPosition(0);
    buffer->Play(0, 0, 7);  // refused, still counted
    EXPECT_EQ(HeadlessSoundCallCount("Stop"), 1);
    EXPECT_EQ(HeadlessSoundCallCount("SetCurrentPosition"), 1);
    EXPECT_EQ(HeadlessSoundCallCount("Play"), 1);
    EXPECT_EQ(HeadlessSoundCallCount(nullptr), 8);
    EXPECT_EQ(HeadlessSoundCallCount("GetStatus"), 0);
    HeadlessReset();
    EXPECT_EQ(HeadlessSoundCallCount(nullptr), 0);
}

}  // namespace

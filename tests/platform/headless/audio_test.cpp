// The audio output's WAV file: written as the sound is mixed, whole with its sizes at each
// flush, and ended cleanly where its 32-bit sizes could count no more.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dsound.h"
#include "platform/headless/headless.h"
#include "platform/library.h"

namespace {

HWND const Window = reinterpret_cast<HWND>(uintptr_t{0x1234});

// A device with a looping rise of 16-bit mono samples playing, on a clock that counts one tick
// per output frame.
class AudioFile : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        HeadlessSetFrequency(HeadlessAudioRate);
        library_ = LoadLibraryA("DSOUND.DLL");
        ASSERT_NE(library_, nullptr);
        auto create = reinterpret_cast<decltype(&DirectSoundCreate)>(
            GetProcAddress(library_, "DirectSoundCreate"));
        ASSERT_NE(create, nullptr);
        ASSERT_EQ(create(nullptr, &device_, nullptr), DS_OK);
        ASSERT_EQ(device_->SetCooperativeLevel(Window, DSSCL_PRIORITY), DS_OK);
        WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 44100, 2 * 44100, 2, 16, 0};
        DSBUFFERDESC desc = {SoundBufferDescSize, DSBCAPS_STATIC, 2 * 1000, 0, &format};
        ASSERT_EQ(device_->CreateSoundBuffer(&desc, &buffer_, nullptr), DS_OK);
        void *first, *second;
        DWORD firstBytes, secondBytes;
        ASSERT_EQ(buffer_->Lock(0, 2 * 1000, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
        for (int16_t i = 0; i < 1000; ++i)
            static_cast<int16_t*>(first)[i] = static_cast<int16_t>(30 * i - 15000);
        ASSERT_EQ(buffer_->Unlock(first, firstBytes, second, secondBytes), DS_OK);
        ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    }
    void TearDown() override {
        if (buffer_) buffer_->Release();
        if (device_) device_->Release();
        FreeLibrary(library_);
        HeadlessReset();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    std::string Contents() {
        std::ifstream file(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // The header of a WAV file of 16-bit stereo at 44100 Hz with sampleBytes of samples.
    static std::string Header(uint32_t sampleBytes) {
        return "RIFF" + LittleEndian(36 + sampleBytes, 4) + "WAVEfmt " + LittleEndian(16, 4) +
               LittleEndian(1, 2) + LittleEndian(2, 2) + LittleEndian(44100, 4) +
               LittleEndian(4 * 44100, 4) + LittleEndian(4, 2) + LittleEndian(16, 2) + "data" +
               LittleEndian(sampleBytes, 4);
    }
    // The WAV file as it should stand: the header, then every sample held.
    static std::string Expected(const std::vector<int16_t>& samples) {
        std::string wave = Header(static_cast<uint32_t>(2 * samples.size()));
        for (int16_t sample : samples) wave += LittleEndian(static_cast<uint16_t>(sample), 2);
        return wave;
    }
    static std::string LittleEndian(uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
        return out;
    }

    HMODULE library_ = nullptr;
    IDirectSound* device_ = nullptr;
    IDirectSoundBuffer* buffer_ = nullptr;
    std::string path_ = (std::filesystem::temp_directory_path() /
                         ("audio_test_" + std::to_string(getpid()) + ".wav"))
                            .string();
};

TEST_F(AudioFile, IsWrittenAsTheSoundIsMixedAndIsWholeAtEachFlush) {
    ASSERT_TRUE(HeadlessSetAudioCapture(path_.c_str()));
    HeadlessAdvanceClock(100000);
    std::vector<int16_t> held = HeadlessCapturedAudio();
    ASSERT_EQ(held.size(), 2u * 100000);
    EXPECT_GT(std::filesystem::file_size(path_), 300000u) << "written before the flush";
    ASSERT_TRUE(HeadlessFlushAudio());
    EXPECT_TRUE(Contents() == Expected(held));

    // More sound after a flush goes on in the same file, and the next flush counts it too.
    HeadlessAdvanceClock(5000);
    ASSERT_TRUE(HeadlessFlushAudio());
    held = HeadlessCapturedAudio();
    ASSERT_EQ(held.size(), 2u * 105000);
    EXPECT_TRUE(Contents() == Expected(held));

    // Without the memory's copy the file alone keeps the sound.
    HeadlessHoldCapturedAudio(false);
    HeadlessAdvanceClock(3000);
    EXPECT_TRUE(HeadlessCapturedAudio().empty());
    ASSERT_TRUE(HeadlessFlushAudio());
    const std::string wave = Contents();
    ASSERT_EQ(wave.size(), 44u + 4 * 108000);
    EXPECT_EQ(wave.substr(0, 44), Header(4 * 108000));
    EXPECT_TRUE(wave.substr(44, 4 * 105000) == Expected(held).substr(44));
    EXPECT_TRUE(HeadlessOutputsWritten());
}

// Where the sizes can count no more the file ends, whole up to there, with one line; the run
// goes on without it and ends as an output failure.
TEST_F(AudioFile, EndsWhereItsSizesCanCountNoMore) {
    HeadlessSetAudioFileLimit(40003);  // 10 000 frames and a part of one
    ASSERT_TRUE(HeadlessSetAudioCapture(path_.c_str()));
    testing::internal::CaptureStderr();
    HeadlessAdvanceClock(9999);
    HeadlessCapturedAudio();  // mixed up to now
    EXPECT_TRUE(HeadlessOutputsWritten());
    HeadlessAdvanceClock(20000);
    HeadlessCapturedAudio();
    HeadlessAdvanceClock(20000);
    EXPECT_FALSE(HeadlessFlushAudio());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "audio: cannot write " + path_ + ": more sound than a WAV file can hold\n");
    EXPECT_FALSE(HeadlessOutputsWritten());
    std::vector<int16_t> held = HeadlessCapturedAudio();
    ASSERT_EQ(held.size(), 2u * 49999);
    held.resize(2 * 10000);
    EXPECT_TRUE(Contents() == Expected(held));
}

// A file whose sizes cannot be set at the end (a pipe) is refused at once, as a place that
// cannot be written.
TEST_F(AudioFile, ThatCannotBeWrittenAtAnyPlaceIsRefusedAtOnce) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string pipePath = "/proc/self/fd/" + std::to_string(ends[1]);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(HeadlessSetAudioCapture(pipePath.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "audio: cannot write " + pipePath + ": Illegal seek\n");
    EXPECT_FALSE(HeadlessOutputsWritten());
    close(ends[0]);
    close(ends[1]);
}

}  // namespace

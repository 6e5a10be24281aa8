#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/headless/headless.h"
#include "platform/soft/window/switching.h"
#include "tests/platform/soft/display/display_fixture.h"
#include "tests/support/png_pixels.h"

namespace {

class CaptureTest : public DisplayDeviceTest {
protected:
    void SetUp() override {
        DisplayDeviceTest::SetUp();
        folder = ::testing::TempDir() + "capture-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        DisplayDeviceTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::string Frame(int number) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", number);
        return folder + name;
    }
    std::string folder;
};

TEST_F(CaptureTest, EveryKthPresentedFrameIsWrittenUnderItsNumber) {
    HeadlessSetCapture(folder.c_str(), 2);
    OpenScreen(4, 2, 32);
    for (int frame = 1; frame <= 5; ++frame) {
        Fill(backBuffer, static_cast<uint32_t>(frame));
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    }
    for (int frame = 1; frame <= 5; ++frame)
        EXPECT_EQ(std::filesystem::exists(Frame(frame)), frame % 2 == 0) << frame;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels = PngPixels(Frame(4), &width, &height);
    ASSERT_EQ(pixels.size(), 4u * 2 * 3);
    EXPECT_EQ(pixels[2], 4);  // the blue byte of the fourth frame's fill
    HeadlessSetCapture(nullptr, 0);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_FALSE(std::filesystem::exists(Frame(6)));
}

// The hook sees each frame once it is counted and the clock has moved on to the next refresh.
std::vector<std::pair<int32_t, int64_t>> Presented;

TEST_F(CaptureTest, ThePresentHookSeesEveryFrameAfterTheRefresh) {
    Presented.clear();
    HeadlessSetPresentHook([](int32_t frame) { Presented.push_back({frame, HeadlessCounter()}); });
    OpenScreen(4, 2, 32);
    int64_t before = HeadlessCounter();
    for (int frame = 1; frame <= 3; ++frame) ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    HeadlessSetPresentHook(nullptr);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    ASSERT_EQ(Presented.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Presented[i].first, i + 1);
        // On a refresh boundary: the last whole tick at or before k / 60 s.
        int64_t rest = Presented[i].second * HeadlessRefreshRate % HeadlessDefaultFrequency;
        EXPECT_TRUE(rest == 0 || rest > HeadlessDefaultFrequency - HeadlessRefreshRate) << rest;
        EXPECT_GT(Presented[i].second, i == 0 ? before : Presented[i - 1].second);
    }
}

// Whatever the mode's format, the capture shows the colours the pixels stand for.
TEST_F(CaptureTest, FramesAreConvertedFromEveryModeFormat) {
    struct Mode {
        DWORD depth;
        uint32_t maskSetting;
        uint32_t pixels[3];
    };
    // Pure red, pure green, and a middle grey in each format.
    const Mode modes[] = {
        {16, 0, {0xF800, 0x07E0, 0x8410}},
        {16, 0x03E0, {0x7C00, 0x03E0, 0x4210}},
        {24, 0, {0xFF0000, 0x00FF00, 0x808080}},
        {32, 0, {0x00FF0000, 0x0000FF00, 0x00808080}},
        {32, 0xFF, {0x000000FF, 0x0000FF00, 0x00808080}},
        {8, 0, {1, 2, 3}},  // indices into the palette set below
    };
    const uint8_t expected[3][3] = {{255, 0, 0}, {0, 255, 0}, {132, 132, 132}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(testing::Message() << mode.depth << " bits, mask setting " << mode.maskSetting);
        CloseScreen();
        HeadlessReset();
        std::filesystem::remove_all(folder);
        if (mode.maskSetting) HeadlessSetModeMask(mode.depth, mode.maskSetting);
        HeadlessSetCapture(folder.c_str(), 1);
        OpenScreen(3, 1, mode.depth);
        IDirectDrawPalette* palette = nullptr;
        if (mode.depth == 8) {
            PALETTEENTRY entries[256] = {};
            entries[1] = {255, 0, 0, 0};
            entries[2] = {0, 255, 0, 0};
            entries[3] = {132, 132, 132, 0};
            ASSERT_EQ(display->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
            primary->SetPalette(palette);
        }
        for (int x = 0; x < 3; ++x) SetPixel(backBuffer, x, 0, mode.pixels[x]);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> pixels = PngPixels(Frame(1), &width, &height);
        ASSERT_EQ(width, 3u);
        ASSERT_EQ(height, 1u);
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c) {
                // Five and six bits widen with their top bits repeated: 0x10 of five bits is
                // 132, 0x20 of six bits is 130.
                int want = expected[x][c];
                if (mode.depth == 16 && x == 2 && c == 1 && mode.maskSetting == 0) want = 130;
                if ((mode.depth == 24 || mode.depth == 32) && x == 2) want = 128;
                EXPECT_EQ(pixels[x * 3 + c], want) << "pixel " << x << " channel " << c;
            }
        if (palette) palette->Release();
    }
}

// An 8-bit mode shows its primary's palette; when display memory is lost the display's own
// colours come back, restored surfaces or not, until the palette is set on the primary again.
TEST_F(CaptureTest, TheDisplaysPaletteGoesWithItsMemoryUntilItIsSetAgain) {
    HeadlessSetCapture(folder.c_str(), 1);
    OpenScreen(1, 1, 8);
    PALETTEENTRY entries[256] = {};
    entries[1] = {200, 10, 20, 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(display->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
    const std::vector<uint8_t> set = {200, 10, 20};
    auto flipShows = [&](int frame) {
        SetPixel(backBuffer, 0, 0, 1);
        EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        return PngPixels(Frame(frame));
    };
    EXPECT_EQ(flipShows(1), set);
    NotifySwitchedAway();
    NotifySwitchedBack();
    ASSERT_EQ(display->RestoreAllSurfaces(), DD_OK);
    std::vector<uint8_t> own = flipShows(2);
    EXPECT_EQ(own.size(), 3u);
    EXPECT_NE(own, set) << "the display's own colours";
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
    EXPECT_EQ(flipShows(3), set);
    palette->Release();
}

TEST_F(CaptureTest, AFolderThatCannotBeMadeIsReportedAtOnceAndNothingIsCaptured) {
    std::filesystem::create_directories(folder);
    std::string blocked = folder + "/file";
    { std::FILE* file = std::fopen(blocked.c_str(), "w"); std::fclose(file); }
    std::string inside = blocked + "/frames";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(HeadlessSetCapture(inside.c_str(), 1));
    EXPECT_FALSE(HeadlessSetCapture(blocked.c_str(), 1)) << "a file is no folder";
    OpenScreen(2, 2, 32);
    primary->Flip(nullptr, DDFLIP_WAIT);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "capture: cannot make the folder " + inside + ": Not a directory\n"
                      "capture: cannot make the folder " + blocked + ": Not a directory\n");
    EXPECT_EQ(HeadlessPresentedFrames(), 1);  // the frames are presented all the same
    EXPECT_FALSE(HeadlessOutputsWritten());
}

// A frame that cannot be written ends the capture, so that the frames kept are every one
// before it; the run's frames go on. What stands under a frame's name is never written through;
// a size limit fails the writes themselves, after the new file was made.
TEST_F(CaptureTest, TheFirstFrameThatCannotBeWrittenEndsTheCapture) {
    struct Case {
        const char* name;
        void (*block)(const std::string& path);
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in its place",
         [](const std::string& path) { std::filesystem::create_directory(path); },
         "a folder, left as it is and not written"},
        {"a link to another file",
         [](const std::string& path) { std::filesystem::create_symlink(path + ".other", path); },
         "a symbolic link, left as it is and not written"},
        {"a file size limit",
         [](const std::string&) {
             std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
             rlimit limit = {4096, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         "File too large"},
    };
    rlimit unlimited;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    const std::string other = Frame(2) + ".other";
    for (const Case& c : cases) {
        CloseScreen();
        HeadlessReset();
        OpenScreen(64, 64, 32);
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(HeadlessSetCapture(folder.c_str(), 1));
        ASSERT_TRUE(HeadlessOutputsWritten());
        std::ofstream(other) << "not the capture's\n";
        // Noise, so that a frame's file is larger than the size limit and the error line.
        uint32_t noise = 1;
        auto flip = [&] {
            DDSURFACEDESC2 desc = LockWhole(backBuffer);
            for (DWORD y = 0; y < desc.dwHeight; ++y)
                for (DWORD x = 0; x < 4 * desc.dwWidth; ++x) {
                    noise = noise * 1664525u + 1013904223u;
                    static_cast<uint8_t*>(desc.lpSurface)[y * desc.lPitch + x] =
                        static_cast<uint8_t>(noise >> 24);
                }
            backBuffer->Unlock(nullptr);
            primary->Flip(nullptr, DDFLIP_WAIT);
        };
        flip();
        c.block(Frame(2));
        testing::internal::CaptureStderr();
        flip();
        flip();
        std::string errors = testing::internal::GetCapturedStderr();
        setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(errors, "capture: cannot write " + Frame(2) + ": " + c.reason + "\n") << c.name;
        EXPECT_EQ(PngPixels(Frame(1)).size(), 64u * 64 * 3) << c.name;
        EXPECT_FALSE(std::filesystem::exists(Frame(3))) << c.name;
        std::ifstream kept(other);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == "not the capture's\n")
            << c.name << ": written through";
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string()[0], '.')
                << c.name << ": the new file of the failed frame is left behind";
        EXPECT_EQ(HeadlessPresentedFrames(), 3) << c.name;
        EXPECT_FALSE(HeadlessOutputsWritten()) << c.name;
    }
}

}  // namespace

/*
 * Checks the life of a screen: opening it in each pixel format, drawing to it, flipping it, and
 * recovering after the user switches away and back. Results are read back as pixels from the
 * surfaces, the back buffer or a captured frame, and from the counters of the headless backend.
 * FlipBuffers drives most of the tests, since it also takes in the waiting window messages and so
 * notices a deactivation, an activation or a lost screen. The switching tests note each sprite's
 * pixels after loading, let the display memory be lost, and compare after the recovery.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/timing.h"
#include "display/sprite3d.h"
#include "tests/display/display_fixture.h"
#include "tests/support/png_pixels.h"

namespace {

using ScreenTest = DisplayTest;
using FramePresentation = DisplayTest;
using SwitchingAway = DisplayTest;

TEST_F(ScreenTest, OpensFullScreenWithTheFormatOfTheMode) {
    Open(800, 600, 32);
    EXPECT_EQ(ScreenState.ScreenWidth, 800);
    EXPECT_EQ(ScreenState.ScreenHeight, 600);
    EXPECT_EQ(ScreenState.TargetWidth, 800);
    EXPECT_EQ(ScreenState.ScreenDepth, 32);
    EXPECT_EQ(ScreenState.PixelFormatCode, Format32RedHigh);
    EXPECT_EQ(ScreenState.MonitorFrequency, 60);
    EXPECT_EQ(ScreenState.ScreenActive, 1);
    EXPECT_EQ(ScreenState.DrawTarget, ScreenState.BackBuffer);
    // Opening installs the function that saves the sprites, so from here on losing the screen
    // copies their pixels before display memory goes.
    EXPECT_EQ(DeactivationHook, &SaveSpritePixels);
    EXPECT_TRUE(HeadlessWindowShown());
    EXPECT_EQ(HeadlessWindowTitle(), "NoName");
    EXPECT_FALSE(HeadlessCursorVisible());
    EXPECT_EQ(HeadlessTimerPeriods(), 1);
    EXPECT_EQ(BackPixel(799, 599), 0u) << "black";

    ClearScreen(0x000000FF);  // pure red
    // The colour argument holds red in its low byte, while this mode stores red in the high one,
    // so 0x000000FF reads back as 0x00FF0000.
    EXPECT_EQ(BackPixel(0, 0), 0x00FF0000u);
    EXPECT_EQ(BackPixel(799, 599), 0x00FF0000u);
}

TEST_F(ScreenTest, FormatCodesOfTheModes) {
    ASSERT_NE(InitSpriteSystem(), nullptr);
    struct Case {
        int32_t depth;
        uint32_t mask;
        int32_t code;
    };
    // At 16 bits the green mask tells the formats apart: 0x03E0 has five bits and 0x07E0 has six.
    // At 24 and 32 bits it is the place of the red mask. A palette mode needs no mask.
    const Case cases[] = {
        {8, 0, FormatPalette},          {16, 0x03E0, Format555},
        {16, 0x07E0, Format565},        {24, 0x000000FF, Format24RedLow},
        {24, 0x00FF0000, Format24RedHigh}, {32, 0x000000FF, Format32RedLow},
        {32, 0x00FF0000, Format32RedHigh},
    };
    for (const Case& c : cases) {
        // Set before the screen is opened, because opening is when the format code is worked out.
        HeadlessSetModeMask(static_cast<uint32_t>(c.depth), c.mask);
        ASSERT_EQ(OpenScreen(64, 48, c.depth, "NoName"), 1);
        EXPECT_EQ(ScreenState.PixelFormatCode, c.code) << c.depth << " " << c.mask;
    }
    EXPECT_EQ(HeadlessTimerPeriods(), 1) << "each new screen gives the last period back";
}

TEST_F(ScreenTest, ARefusedModeClosesTheScreenAgain) {
    ASSERT_NE(InitSpriteSystem(), nullptr);
    HeadlessSetServiceFailing("screen", true);
    EXPECT_EQ(OpenScreen(800, 600, 32, "NoName"), 0);
    EXPECT_TRUE(HeadlessCursorVisible());
    EXPECT_FALSE(HeadlessWindowShown());
    EXPECT_EQ(ScreenState.Primary, nullptr);
    // A width other than 0 is therefore no sign that a screen is open; Primary is the field to
    // look at.
    EXPECT_EQ(ScreenState.ScreenWidth, 800) << "stays set after a later step failed";
    EXPECT_EQ(HeadlessTimerPeriods(), 0);
    HeadlessSetServiceFailing("screen", false);
    // The refusal leaves nothing behind that would stop a second attempt on the same sprite
    // system.
    ASSERT_EQ(OpenScreen(800, 600, 32, "NoName"), 1);
}

TEST_F(ScreenTest, OpeningAgainFreesEverySprite) {
    Open(64, 48, 32);
    std::vector<uint8_t> image = MakeBmp({4, 4, 24}, Pattern);
    for (int32_t n : {0, 5, 70}) ASSERT_NE(LoadSprite(n, image.data(), image.size()), nullptr);
    // Opening again closes the old screen without a call to CloseScreen. Sprite records fetched
    // before this point must not be used after it.
    ASSERT_EQ(OpenScreen(32, 32, 16, "Again"), 1);
    for (int32_t n : {0, 5, 70}) EXPECT_EQ(Sprite(n), nullptr) << n;
    EXPECT_EQ(HeadlessWindowTitle(), "Again");
    EXPECT_EQ(ScreenState.PixelFormatCode, Format565);
    CloseScreen();
    EXPECT_FALSE(HeadlessWindowShown());
    EXPECT_TRUE(HeadlessCursorVisible());
    EXPECT_EQ(ScreenState.BackBuffer, nullptr);
}

TEST_F(ScreenTest, DrawingGoesToASpriteUntilTheFlip) {
    Open(64, 48, 32);
    // The canvas is as wide as the screen but 16 rows lower, so TargetHeight shows which of the
    // two is being drawn to.
    std::vector<uint8_t> canvas = MakeBmp({64, 32, 24}, [](int32_t, int32_t) { return 0u; });
    std::vector<uint8_t> dot = MakeBmp({8, 8, 24}, [](int32_t, int32_t) { return 0xFFFFFFu; });
    ASSERT_NE(LoadSprite(1, canvas.data(), canvas.size()), nullptr);
    ASSERT_NE(LoadSprite(2, dot.data(), dot.size()), nullptr);
    EXPECT_EQ(SelectDrawBuffer(1), Sprite(1)->Surface);
    EXPECT_EQ(ScreenState.TargetWidth, 64);
    EXPECT_EQ(ScreenState.TargetHeight, 32);
    EXPECT_EQ(SelectDrawBuffer(9), Sprite(1)->Surface) << "an empty number changes nothing";
    // The 8 by 8 dot at 60, 30 would reach column 67 and row 37; on the 64 by 32 canvas columns 60
    // to 63 and rows 30 to 31 remain. The checks below read its last corner and a pixel just above
    // it.
    DisplaySprite(2, 60, 30);  // cut at the sprite's size
    std::vector<uint32_t> pixels = SpritePixels(1);
    EXPECT_EQ(pixels[31 * 64 + 63], 0x00FFFFFFu);
    EXPECT_EQ(pixels[29 * 64 + 63], 0u);
    // The flip ends the choice of a sprite, so a caller has to select it again for each frame.
    FlipBuffers();
    EXPECT_EQ(ScreenState.DrawTarget, ScreenState.BackBuffer);
    EXPECT_EQ(ScreenState.TargetHeight, 48);
}

TEST_F(ScreenTest, BackBufferIsHandedOutOnce) {
    Open(64, 48, 32);
    DrawingTarget* target = BackBufferTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Kind, BackBufferTargetKind);
    EXPECT_NE(target->DC, nullptr);
    EXPECT_EQ(target->SurfaceWidth, 64);
    EXPECT_EQ(target->SurfaceHeight, 48);
    // A row may be longer than its 64 pixels of 4 bytes, so rows must be stepped by Pitch and not
    // by the width.
    EXPECT_GE(target->Pitch, 64 * 4);
    EXPECT_EQ(target->SurfaceDepth, 32);
    EXPECT_EQ(target->SurfaceFormat, Format32RedHigh);
    // The target is given out once per frame; a second request gets null until the flip below
    // frees it.
    EXPECT_EQ(BackBufferTarget(), nullptr);
    // A lock and a context in turn, each ending the other.
    ASSERT_NE(target->AcquirePixels(), nullptr);
    EXPECT_EQ(ScreenState.BackBufferAccess, BackBufferLocked);
    HDC dc = target->AcquireDC();
    EXPECT_NE(dc, nullptr);
    // One field records the kind of access: 0 for none, BackBufferLocked for a lock, and otherwise
    // the device context handle itself. Asking for the context again therefore returns the same
    // handle.
    EXPECT_EQ(reinterpret_cast<HDC>(ScreenState.BackBufferAccess), dc);
    EXPECT_EQ(target->AcquireDC(), dc);
    // The flip has to end an open access first, since a surface that is locked or has a context
    // out cannot be flipped.
    FlipBuffers();
    EXPECT_EQ(ScreenState.BackBufferAccess, 0);
    EXPECT_NE(BackBufferTarget(), nullptr);
    target->ReleaseAccess();
    EXPECT_EQ(ScreenState.BackBufferAccess, 0);
}

TEST_F(FramePresentation, FlipShowsTheBackBuffer) {
    Open(64, 48, 32);
    ClearScreen(0x00FF00);
    int32_t before = HeadlessPresentedFrames();
    FlipBuffers();
    EXPECT_EQ(HeadlessPresentedFrames(), before + 1);
    std::vector<uint32_t> shown = SurfacePixels(ScreenState.Primary);
    EXPECT_EQ(shown[0], 0x0000FF00u);
}

// After the flip, a frame rate and a monitor that does not run at the mode's refresh rate (0,
// the default) make the presentation wait out one frame of 1/101 s.
TEST_F(FramePresentation, PacesFramesWhenTheMonitorRateDiffers) {
    struct Case {
        uint32_t monitor;
        int32_t rate;
        bool waits;
    };
    const Case cases[] = {{60, 100, true}, {60, 0, false}, {0, 100, false}};
    for (const Case& c : cases) {
        HeadlessSetMonitorFrequency(c.monitor);
        ASSERT_NE(InitSpriteSystem(), nullptr);
        ASSERT_EQ(OpenScreen(64, 48, 32, "NoName"), 1);
        if (c.rate) SetFrameRate(c.rate);
        FlipBuffers();  // the first wait measures from here
        // With the counter at 0, its value after the next flip is the time that flip took.
        HeadlessSetCounter(0);
        FlipBuffers();
        // Without pacing a flip costs at most one refresh of the display, and the check below
        // allows one more tick.
        int64_t refresh = HeadlessDefaultFrequency / HeadlessRefreshRate;
        // The divisor is the rate plus one, so a rate of 100 gives frames of 1/101 s.
        int64_t interval = HeadlessDefaultFrequency / 101;
        int64_t after = HeadlessCounter();
        if (c.waits)
            EXPECT_GT(after, interval) << c.monitor << " Hz, rate " << c.rate;
        else
            EXPECT_LE(after, refresh + 1) << c.monitor << " Hz, rate " << c.rate;
        // Ends the system so that the next case reads its own monitor frequency from a fresh
        // start.
        EndSpriteSystem();
    }
}

TEST_F(SwitchingAway, LostScreenGivesEverySpriteItsPixelsBack) {
    Open(64, 48, 32);
    struct Load {
        int32_t number;
        int32_t mode;
        BmpLayout layout;
    };
    // The set mixes display memory, system memory, textures and alpha with odd sizes. Rows of 13
    // or 5 pixels at 24 bits need padding in the image, so a copy that mistakes the row length
    // would show.
    const Load loads[] = {
        {0, 0, {13, 7, 24}},
        {1, ModeSystemMemory, {5, 3, 24}},
        {2, ModeTexture, {16, 16, 24}},
        {3, ModeTexture | ModeAlpha, {3, 9, 32}},
        {4, 0, {64, 48, 16}},
    };
    std::vector<std::vector<uint32_t>> before;
    for (const Load& l : loads) {
        std::vector<uint8_t> image = MakeBmp(l.layout, [](int32_t x, int32_t y) {
            // The top byte varies as well, but just the 32-bit image stores it; the 24-bit ones
            // keep three bytes and the 16-bit one two.
            return Pattern(x, y) | uint32_t((x * 40 + y) & 0xFF) << 24;
        });
        ASSERT_NE(LoadSpriteWithMode(l.number, image.data(), image.size(), l.mode), nullptr);
        // Read back from the surface and not from the image, so the comparison includes any change
        // of format made while loading.
        before.push_back(SpritePixels(l.number));
    }
    int32_t frames = HeadlessPresentedFrames();

    HeadlessSwitchAway();
    FlipBuffers();  // deactivation: pixels saved, the screen no longer ours
    EXPECT_EQ(ScreenState.ScreenActive, 0);
    EXPECT_EQ(HeadlessPresentedFrames(), frames) << "nothing is flipped in the background";
    uint8_t* saved = Sprite(0)->SavedPixels;
    ASSERT_NE(saved, nullptr);
    // A second save must leave the first copy alone, since by then the surface may no longer hold
    // good pixels.
    SaveSpritePixels();
    EXPECT_EQ(Sprite(0)->SavedPixels, saved) << "copied once";
    ClearScreen(0xFFFFFF);
    DisplaySprite(0, 0, 0);  // skipped while inactive

    HeadlessSwitchBack();  // display memory is gone now
    // Shows that the pixels really were lost; without this the comparison after the recovery would
    // prove nothing.
    EXPECT_NE(SpritePixels(0), before[0]) << "scrambled";
    FlipBuffers();  // activation, a lost flip, the recovery
    EXPECT_EQ(ScreenState.ScreenActive, 1);
    EXPECT_EQ(HeadlessPresentedFrames(), frames) << "the lost frame is not shown";
    for (size_t i = 0; i < std::size(loads); ++i) {
        EXPECT_EQ(SpritePixels(loads[i].number), before[i]) << "sprite " << loads[i].number;
        // The recovery gives the saved copy up once it is written back, which lets the next loss
        // save a new one.
        EXPECT_EQ(Sprite(loads[i].number)->SavedPixels, nullptr);
    }
    FlipBuffers();
    EXPECT_EQ(HeadlessPresentedFrames(), frames + 1);
    ClearScreen(0);
    DisplaySprite(0, 0, 0);
    // Sprite 0 is 13 by 7, so this is its last pixel. Pattern gives 0x00FE3FB5 there: 510 & 255 =
    // 254, 63 and 181.
    EXPECT_EQ(BackPixel(12, 6), Pattern(12, 6));
}

// However the events of a switch come batched, the sprites' pixels are saved before display
// memory goes, and the recovery gives every sprite back byte for byte.
TEST_F(SwitchingAway, AQuickSwitchGivesEverySpriteItsPixelsBackToo) {
    struct Case {
        const char* what;
        bool tabReleased;  // with the switch, before it
        bool backLater;    // after a flip in the background
    };
    const Case cases[] = {
        {"away and back before the next flip", false, false},
        {"Tab released, away and back before the next flip", true, false},
        {"back after a flip in the background", false, true},
    };
    for (const Case& c : cases) {
        Open(64, 48, 32);
        std::vector<std::vector<uint32_t>> before;
        for (int32_t number : {0, 1, 2}) {
            // Widths of 8, 9 and 10 keep the three sprites distinct, so pixels given back to the
            // wrong one would be noticed.
            std::vector<uint8_t> image = MakeBmp({8 + number, 5, 24}, Pattern);
            ASSERT_NE(LoadSpriteWithMode(number, image.data(), image.size(),
                                         number == 2 ? ModeTexture : 0),
                      nullptr);
            before.push_back(SpritePixels(number));
        }
        HeadlessKey(0x0F, true);  // Tab held
        // Takes in the key press now, so that a release further down arrives in the same batch of
        // events as the switch.
        FlipBuffers();
        int32_t frames = HeadlessPresentedFrames();
        if (c.tabReleased) HeadlessKey(0x0F, false);
        HeadlessSwitchAway();
        if (c.backLater) {
            // The background flip handles the deactivation by itself. In the other two cases the
            // flip after the switch back gets both events at once and must still save before it
            // recovers.
            FlipBuffers();
            EXPECT_EQ(ScreenState.ScreenActive, 0) << c.what;
        }
        HeadlessSwitchBack();
        FlipBuffers();
        EXPECT_EQ(ScreenState.ScreenActive, 1) << c.what;
        EXPECT_EQ(HeadlessPresentedFrames(), frames) << c.what << ": the lost frame is not shown";
        for (int32_t number : {0, 1, 2}) {
            EXPECT_EQ(SpritePixels(number), before[static_cast<size_t>(number)])
                << c.what << ", sprite " << number;
            EXPECT_EQ(Sprite(number)->SavedPixels, nullptr) << c.what << ", sprite " << number;
        }
        // The flip before this one was spent on the recovery, so this is the first to present a
        // frame again.
        FlipBuffers();
        EXPECT_EQ(HeadlessPresentedFrames(), frames + 1) << c.what;
        // Lets go of Tab for the cases that kept it held, so the next case starts with the key up.
        HeadlessKey(0x0F, false);
        EndSpriteSystem();
    }
}

// A sprite whose surface cannot be locked at the recovery keeps its saved copy and stays
// scrambled; the next loss saves nothing new for it (it holds a copy), and the next recovery puts
// the pixels of before the first loss back. The other sprites are recovered each time.
TEST_F(SwitchingAway, ASpriteThatCannotBeLockedKeepsItsCopyForTheNextRecovery) {
    Open(64, 48, 32);
    std::vector<std::vector<uint32_t>> before;
    for (int32_t number : {0, 1}) {
        std::vector<uint8_t> image = MakeBmp({6 + number, 4, 24}, Pattern);
        ASSERT_NE(LoadSprite(number, image.data(), image.size()), nullptr);
        before.push_back(SpritePixels(number));
    }
    HeadlessSwitchAway();
    FlipBuffers();
    HeadlessSwitchBack();
    // The refusal covers one lock, so sprite 1, which comes next, is recovered as usual.
    HeadlessRefuseLocks(1);  // the first lock of the recovery: sprite 0's
    FlipBuffers();
    EXPECT_NE(Sprite(0)->SavedPixels, nullptr) << "kept for a later attempt";
    // The second round depends on this state: sprite 0 is scrambled but holds its good copy.
    // Saving it again at the next loss would replace the good pixels with scrambled ones.
    EXPECT_NE(SpritePixels(0), before[0]) << "still scrambled";
    EXPECT_EQ(Sprite(1)->SavedPixels, nullptr);
    EXPECT_EQ(SpritePixels(1), before[1]);

    HeadlessSwitchAway();
    FlipBuffers();
    HeadlessSwitchBack();
    FlipBuffers();
    for (int32_t number : {0, 1}) {
        EXPECT_EQ(SpritePixels(number), before[static_cast<size_t>(number)]) << number;
        EXPECT_EQ(Sprite(number)->SavedPixels, nullptr) << number;
    }
}

// On an 8-bit screen the display's colours go with its memory, and restoring the surfaces does
// not bring them back: the recovery sets the primary's palette on it again, so the first frame
// shown after it is in the palette's colours, and the palette keeps its count of references.
TEST_F(SwitchingAway, TheRecoverySetsTheEightBitScreensPaletteAgain) {
    // The process number keeps the captured frames of tests running side by side in separate
    // folders.
    std::string folder = ::testing::TempDir() + "palette-recovery-" + std::to_string(getpid());
    HeadlessSetCapture(folder.c_str(), 1);
    Open(16, 8, 8);
    PALETTEENTRY entries[256] = {};
    entries[5] = {0x12, 0x34, 0x56, 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(SharedDirectDraw->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
    ASSERT_EQ(ScreenState.Primary->SetPalette(palette), DD_OK);
    // AddRef returns the new count, and the release right after it undoes the step, so this reads
    // the count plus one. The check near the end reads it in the same way.
    ULONG references = palette->AddRef();
    palette->Release();
    // The colour of the middle of the frame last shown.
    auto shown = [&folder] {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", HeadlessPasses());
        // The captured frame has three bytes per pixel, 16 * 8 * 3 = 384 in all. Row 4, column 8
        // is pixel 72, so its colour is in bytes 216 to 218. A frame of another size gives an
        // empty result, which fails the comparison instead of reading out of range.
        std::vector<uint8_t> rgb = PngPixels(folder + name);
        return rgb.size() == 16u * 8 * 3 ? std::vector<uint8_t>(rgb.begin() + (4 * 16 + 8) * 3,
                                                               rgb.begin() + (4 * 16 + 9) * 3)
                                         : std::vector<uint8_t>{};
    };
    auto fill = [] {
        DDBLTFX fx = {};
        fx.dwSize = sizeof fx;
        // On an 8-bit surface the fill colour is a palette index, here entry 5. ClearScreen would
        // not do, because ConvertColor gives 0 for palette formats.
        fx.dwFillColor = 5;
        ScreenState.BackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    };
    const std::vector<uint8_t> entry5 = {0x12, 0x34, 0x56};
    fill();
    FlipBuffers();
    EXPECT_EQ(shown(), entry5);

    HeadlessSwitchAway();
    FlipBuffers();
    HeadlessSwitchBack();
    int32_t frames = HeadlessPresentedFrames();
    FlipBuffers();  // the recovery
    EXPECT_EQ(HeadlessPresentedFrames(), frames);
    // The back buffer lost its contents too, so it is filled again before the frame that is
    // compared.
    fill();
    FlipBuffers();
    EXPECT_EQ(HeadlessPresentedFrames(), frames + 1);
    EXPECT_EQ(shown(), entry5) << "in the palette's colours, not the display's own";
    IDirectDrawPalette* attached = nullptr;
    ASSERT_EQ(ScreenState.Primary->GetPalette(&attached), DD_OK);
    EXPECT_EQ(attached, palette);
    // GetPalette adds a reference for its caller; without this release the count below would be
    // one too high.
    attached->Release();
    EXPECT_EQ(palette->AddRef(), references) << "every reference taken was given back";
    // The first release undoes the AddRef of the check, the second gives up the reference from
    // CreatePalette. The primary surface still holds its own.
    palette->Release();
    palette->Release();
    // Capturing stops before the folder is removed, so no later flip writes into it.
    HeadlessSetCapture(nullptr, 0);
    std::filesystem::remove_all(folder);
}

TEST_F(SwitchingAway, TabReleaseSavesBeforeTheDeactivation) {
    Open(64, 48, 32);
    std::vector<uint8_t> image = MakeBmp({4, 4, 24}, Pattern);
    ASSERT_NE(LoadSprite(0, image.data(), image.size()), nullptr);
    HeadlessKey(0x0F, true);  // Tab
    HeadlessKey(0x0F, false);
    // Both key events are handled within this flip. The release of Tab saves the sprites while the
    // screen is still active and its memory intact.
    FlipBuffers();
    EXPECT_EQ(ScreenState.ScreenActive, 1);
    ASSERT_NE(Sprite(0)->SavedPixels, nullptr);
    uint8_t* saved = Sprite(0)->SavedPixels;
    HeadlessSwitchAway();
    FlipBuffers();
    // The same pointer shows that the deactivation did not save a second time, as the release of
    // Tab had already used the hook up.
    EXPECT_EQ(Sprite(0)->SavedPixels, saved);
    EXPECT_EQ(ScreenState.ScreenActive, 0);
}

}  // namespace

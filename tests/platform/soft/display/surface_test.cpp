/*
 * Drives the DirectDraw 7 interface of the soft platform against the headless display and checks
 * return codes, surface descriptions and pixels. Most tests open a screen through the fixture,
 * which gives them a display object, a flipping primary and its back buffer, and then make further
 * surfaces with MakeSurface. Pixels are written and read back around the call under test, so a
 * call that reports success but draws wrongly also fails. The headless functions stand in for
 * outside events: a withheld service, the clock, the monitor frequency. Settings made there
 * outlast a single call, so tests that reopen the screen for another format close it and reset the
 * headless state first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ddraw.h"
#include "platform/headless/headless.h"
#include "platform/library.h"
#include "platform/soft/window/switching.h"
#include "tests/platform/soft/display/display_fixture.h"

namespace {

// Both ways of getting the object are tried while the display service fails: the platform's own
// function answers with null, the DirectDraw entry point with an error code and a cleared pointer.
TEST_F(DisplayDeviceTest, TheDisplayObjectComesFromTheLibraryUnlessTheDisplayIsWithheld) {
    display = CreateDisplayObject();
    EXPECT_NE(display, nullptr);
    HeadlessSetServiceFailing("display", true);
    EXPECT_EQ(CreateDisplayObject(), nullptr);
    // The pointer starts out holding its own address, which is not null, so the null check below
    // proves that the failed call cleared it.
    void* object = &object;
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DDERR_NODIRECTDRAWHW);
    EXPECT_EQ(object, nullptr);
}

// Opens one screen per table row and compares the format reported by a lock of the primary with
// the row. The 8-bit row expects the palette flag and zero masks, since its pixels are palette
// indices and not colours.
TEST_F(DisplayDeviceTest, ModesHaveTheFormatsTheDisplayReports) {
    struct Case {
        DWORD depth;
        // In the 16-bit row the setting equals the expected green mask: 0x03E0 goes with five bits
        // per channel, while the default has six green bits, 0x07E0. In the 24 and 32-bit rows it
        // equals the red mask: 0xFF puts red in the low byte and blue in the high one.
        uint32_t maskSetting;  // 0: the default
        DWORD flags, red, green, blue;
    };
    const Case cases[] = {
        {8, 0, DDPF_PALETTEINDEXED8, 0, 0, 0},
        {16, 0, DDPF_RGB, 0xF800, 0x07E0, 0x001F},
        {16, 0x03E0, DDPF_RGB, 0x7C00, 0x03E0, 0x001F},
        {24, 0, DDPF_RGB, 0xFF0000, 0xFF00, 0xFF},
        {24, 0xFF, DDPF_RGB, 0xFF, 0xFF00, 0xFF0000},
        {32, 0, DDPF_RGB, 0xFF0000, 0xFF00, 0xFF},
        {32, 0xFF, DDPF_RGB, 0xFF, 0xFF00, 0xFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, mask setting " << c.maskSetting);
        // The order matters: the old screen is closed before the headless state is reset, and the
        // mask is set after the reset but before the new screen is opened, so that the mode opened
        // next reports it.
        CloseScreen();
        HeadlessReset();
        if (c.maskSetting) HeadlessSetModeMask(c.depth, c.maskSetting);
        OpenScreen(64, 32, c.depth);
        DDSURFACEDESC2 desc = LockWhole(primary);
        // The description is a local copy, so the surface can be unlocked before the fields are
        // checked, and a failing check leaves no lock behind.
        primary->Unlock(nullptr);
        EXPECT_EQ(desc.dwWidth, 64u);
        EXPECT_EQ(desc.dwHeight, 32u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, c.depth);
        EXPECT_EQ(desc.ddpfPixelFormat.dwFlags, c.flags);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, c.red);
        EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, c.green);
        EXPECT_EQ(desc.ddpfPixelFormat.dwBBitMask, c.blue);
        // Off-screen surfaces take the mode's format.
        IDirectDrawSurface7* sprite = MakeSurface(5, 3);
        DDSURFACEDESC2 spriteDesc = LockWhole(sprite);
        sprite->Unlock(nullptr);
        EXPECT_EQ(spriteDesc.ddpfPixelFormat.dwRBitMask, c.red);
        EXPECT_EQ(spriteDesc.ddpfPixelFormat.dwRGBBitCount, c.depth);
        sprite->Release();
    }
}

// Each refused call has one thing wrong with it, and the valid call comes last on the same object.
// A refusal must therefore leave the object able to set a mode later.
TEST_F(DisplayDeviceTest, TheModeNeedsTheExclusiveLevelAndADisplayThatOffersIt) {
    display = CreateDisplayObject();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->SetDisplayMode(800, 600, 32, 0, 0), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(display->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
              DDERR_INVALIDPARAMS);
    ASSERT_EQ(display->SetCooperativeLevel(TestWindow(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
              DD_OK);
    // A depth of 15 bits and a width of zero are both turned down as modes, although the exclusive
    // level is held by now.
    EXPECT_EQ(display->SetDisplayMode(800, 600, 15, 0, 0), DDERR_INVALIDMODE);
    EXPECT_EQ(display->SetDisplayMode(0, 600, 32, 0, 0), DDERR_INVALIDMODE);
    HeadlessSetServiceFailing("screen", true);
    // The same arguments succeed two lines further on, so the withheld screen is the only cause of
    // this failure. It is reported with the code for a mode that is not offered.
    EXPECT_EQ(display->SetDisplayMode(800, 600, 32, 0, 0), DDERR_INVALIDMODE);
    HeadlessSetServiceFailing("screen", false);
    EXPECT_EQ(display->SetDisplayMode(800, 600, 32, 0, 0), DD_OK);
    // Going back to the normal level works without a window, whereas the exclusive level refused a
    // null one above.
    EXPECT_EQ(display->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
}

TEST_F(DisplayDeviceTest, OnlyOneFlippingPrimaryWithOneBackBufferAndSurfacesOfUsableFormats) {
    OpenScreen(32, 16, 32);
    DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                      DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
    // OpenScreen has already made the flipping primary, so this description, correct in itself,
    // fails only because it asks for a second one.
    desc.dwBackBufferCount = 1;
    IDirectDrawSurface7* surface = nullptr;
    EXPECT_EQ(display->CreateSurface(&desc, &surface, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    // The primary still exists here, yet the answer is now about the capabilities: the back buffer
    // count is judged before the check for an existing primary.
    desc.dwBackBufferCount = 2;
    EXPECT_EQ(display->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDCAPS);

    DDSURFACEDESC2 plain = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                                       DDSCAPS_OFFSCREENPLAIN);
    plain.dwWidth = plain.dwHeight = 4;
    plain.dwSize = 0;  // forgotten
    EXPECT_EQ(display->CreateSurface(&plain, &surface, nullptr), DDERR_INVALIDPARAMS);
    // None of the three refused calls has stored anything in the pointer.
    EXPECT_EQ(surface, nullptr);

    // The explicit alpha format of alpha sprites.
    DDSURFACEDESC2 alpha = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                                       DDSCAPS_OFFSCREENPLAIN);
    alpha.dwWidth = alpha.dwHeight = 4;
    // The fields in order are size, flags, four-character code, bit count, and the masks for red,
    // green, blue and alpha. The four masks share no bit and together fill the 32 bits.
    alpha.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32,
                             0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    ASSERT_EQ(display->CreateSurface(&alpha, &surface, nullptr), DD_OK);
    DDSURFACEDESC2 locked = LockWhole(surface);
    surface->Unlock(nullptr);
    EXPECT_EQ(locked.ddpfPixelFormat.dwFlags, DDPF_RGB | DDPF_ALPHAPIXELS);
    EXPECT_EQ(locked.ddpfPixelFormat.dwRGBAlphaBitMask, 0xFF000000u);
    surface->Release();
    // Only the red mask changes. It now shares 0x000000FF with the blue mask, so the overlap alone
    // turns a format accepted before into an invalid one.
    alpha.ddpfPixelFormat.dwRBitMask = 0x00FF00FF;  // overlaps blue
    EXPECT_EQ(display->CreateSurface(&alpha, &surface, nullptr), DDERR_INVALIDPIXELFORMAT);
}

// A keyed sprite drawn cut at each edge of the target, the way the sprite drawing clips before
// it asks for a copy, at every depth; the result is checked against a model of the target.
TEST_F(DisplayDeviceTest, FillsAndKeyedCopiesAtEveryDepthCutAtAllFourEdges) {
    // The opaque sprite pixels run from pixelBase + 1 to pixelBase + 64. At 8 bits that is 0x41 to
    // 0x80, which still fits a byte and meets neither the fill 0x11 nor the key 0. The other
    // depths keep the three kinds of pixel apart in the same way.
    struct Depth {
        DWORD bits;
        uint32_t fill, key, pixelBase;
    };
    const Depth depths[] = {
        {8, 0x11, 0x00, 0x40},
        {16, 0x1234, 0x0000, 0x8000},
        {24, 0x123456, 0x000000, 0x800000},
        {32, 0x00123456, 0x00000000, 0x00800000},
    };
    constexpr int TW = 40, TH = 30, SW = 8, SH = 8;
    struct Place {
        int x, y;
    };
    // In order: cut at the left, right, top and bottom edge, at the upper left and the lower right
    // corner, and once not cut at all. The cut rectangles do not overlap on the 40 by 30 target.
    const Place places[] = {{-3, 5}, {36, 10}, {10, -2}, {20, 26}, {-5, -6}, {34, 25}, {16, 12}};
    for (const Depth& depth : depths) {
        SCOPED_TRACE(testing::Message() << depth.bits << " bits");
        CloseScreen();
        HeadlessReset();
        OpenScreen(TW, TH, depth.bits);
        IDirectDrawSurface7* sprite = MakeSurface(SW, SH);
        std::vector<uint32_t> source(SW * SH);
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                // Every third pixel is transparent; the others all differ.
                uint32_t value = (x + y) % 3 == 0 ? depth.key : depth.pixelBase + y * SW + x + 1;
                source[y * SW + x] = value;
                SetPixel(sprite, x, y, value);
            }
        DDCOLORKEY key = {depth.key, depth.key};
        ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        ASSERT_EQ(Fill(backBuffer, depth.fill), DD_OK);

        // The model covers the whole target and collects all the placements, so the comparison
        // after the loop also finds pixels written outside the rectangles that were asked for.
        std::vector<uint32_t> expected(TW * TH, depth.fill);
        for (const Place& place : places) {
            // w and h end up as the right and bottom edges of the source rectangle, not as its
            // size. At (36, 10) w becomes 40 - 36 = 4 and the rectangle is {0, 0, 4, 8}. At (-3,
            // 5) w stays 8 and sx is 3, which gives {3, 0, 8, 8}, five columns drawn at x = 0.
            int x = place.x, y = place.y, w = SW, h = SH;
            if (x + w > TW) w = TW - x;
            if (y + h > TH) h = TH - y;
            int sx = x < 0 ? -x : 0, sy = y < 0 ? -y : 0;
            // The position is clamped only after w, h, sx and sy have been taken from it. Clamping
            // first would turn -3 into 0 and lose the three columns to skip.
            x = std::max(x, 0);
            y = std::max(y, 0);
            RECT from = {sx, sy, w, h};
            ASSERT_EQ(backBuffer->BltFast(x, y, sprite, &from, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY),
                      DD_OK)
                << place.x << ", " << place.y;
            for (int row = sy; row < h; ++row)
                for (int column = sx; column < w; ++column) {
                    // Row and column count in the sprite, so sx and sy are subtracted to get the
                    // place in the target. For the sprite at (-3, 5), source column 3 lands at x =
                    // 0 + 3 - 3 = 0.
                    uint32_t value = source[row * SW + column];
                    if (value != depth.key)
                        expected[(y + row - sy) * TW + x + column - sx] = value;
                }
        }
        EXPECT_EQ(Pixels(backBuffer), expected);

        // Without the key every pixel is copied, the transparent ones too.
        ASSERT_EQ(backBuffer->BltFast(0, 0, sprite, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
        // Pixel (0, 0) is transparent because its sum 0 divides by three. The last pixel, (7, 7),
        // is opaque because 14 leaves 2. The two checks cover one of each kind.
        EXPECT_EQ(Pixel(backBuffer, 0, 0), depth.key);
        EXPECT_EQ(Pixel(backBuffer, SW - 1, SH - 1), source[SW * SH - 1]);
        sprite->Release();
    }
}

// As whole 32-bit words 0xAB000000 and the key 0 differ, but their low 24 bits agree, so the first
// pixel must count as transparent and leave the fill. The second differs from the key in its
// lowest bit alone and must be copied.
TEST_F(DisplayDeviceTest, TheKeyComparesOnlyTheColourBitsOfA32BitPixel) {
    OpenScreen(8, 8, 32);
    IDirectDrawSurface7* sprite = MakeSurface(2, 1);
    SetPixel(sprite, 0, 0, 0xAB000000);  // black with stray bits in the unused byte
    SetPixel(sprite, 1, 0, 0x00000001);
    DDCOLORKEY key = {0, 0};
    sprite->SetColorKey(DDCKEY_SRCBLT, &key);
    Fill(backBuffer, 0x00777777);
    ASSERT_EQ(backBuffer->BltFast(0, 0, sprite, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    EXPECT_EQ(Pixel(backBuffer, 0, 0), 0x00777777u);
    EXPECT_EQ(Pixel(backBuffer, 1, 0), 0x00000001u);
    sprite->Release();
}

// A copy that does not fit is refused whole and never clipped, so callers have to cut their
// rectangles first. The target is compared with its fill after all the cases, which shows that no
// refused copy wrote even part of its pixels.
TEST_F(DisplayDeviceTest, CopiesThatWouldLeaveEitherSurfaceAreRefusedAndChangeNothing) {
    OpenScreen(20, 10, 16);
    IDirectDrawSurface7* sprite = MakeSurface(8, 4);
    Fill(sprite, 0xFFFF);
    Fill(backBuffer, 0x0101);
    struct Case {
        DWORD x, y;
        RECT from;
    };
    // The target is 20 by 10 and the sprite 8 by 4, so x = 13 ends at 21 and y = 7 ends at 11,
    // each one pixel too far. The position -2 becomes 0xFFFFFFFE as a DWORD; adding the width 8
    // wraps round to 6, so a test of the sum alone would let it through.
    const Case cases[] = {
        {0, 0, {0, 0, 9, 4}},                      // right of the source
        {0, 0, {0, 0, 8, 5}},                      // below the source
        {0, 0, {-1, 0, 8, 4}},                     // left of the source
        {0, 0, {4, 0, 4, 4}},                      // empty
        {0, 0, {5, 0, 3, 4}},                      // turned round
        {13, 0, {0, 0, 8, 4}},                     // past the right edge of the target
        {0, 7, {0, 0, 8, 4}},                      // past the bottom
        {static_cast<DWORD>(-2), 0, {0, 0, 8, 4}}, // a negative position
    };
    for (const Case& c : cases) {
        // BltFast takes a pointer to a rectangle that is not const, so it gets a copy of the
        // table's entry.
        RECT from = c.from;
        EXPECT_EQ(backBuffer->BltFast(c.x, c.y, sprite, &from, DDBLTFAST_WAIT), DDERR_INVALIDRECT)
            << c.x << "," << c.y << " " << from.left << "," << from.top << "," << from.right
            << "," << from.bottom;
    }
    EXPECT_EQ(Pixels(backBuffer), std::vector<uint32_t>(20 * 10, 0x0101));
    // Fills follow the same rule: a right edge of 21 on a surface 20 wide is an error and is not
    // cut down to 20.
    RECT outside = {15, 0, 21, 10};
    EXPECT_EQ(Fill(backBuffer, 0, &outside), DDERR_INVALIDRECT);
    // The largest copy that fits still works.
    EXPECT_EQ(backBuffer->BltFast(12, 6, sprite, nullptr, DDBLTFAST_WAIT), DD_OK);
    // The copy ends at 12 + 8 = 20 and 6 + 4 = 10, exactly on both edges, so this is the last
    // pixel of sprite and target alike.
    EXPECT_EQ(Pixel(backBuffer, 19, 9), 0xFFFFu);
    sprite->Release();
}

TEST_F(DisplayDeviceTest, BltFillsRectanglesAndCopiesWholeSurfacesOfTheSameSizeAndDepth) {
    OpenScreen(16, 8, 32);
    IDirectDrawSurface7* sprite = MakeSurface(16, 8);
    // Right and bottom are exclusive: the fill covers columns 2 to 4 and rows 1 to 2. The checks
    // take the first and last pixel inside, then the first one beyond each of those two edges. The
    // outer ones read 0 because nothing has written to them since the surface was made.
    RECT part = {2, 1, 5, 3};
    ASSERT_EQ(Fill(sprite, 0x00ABCDEF, &part), DD_OK);
    EXPECT_EQ(Pixel(sprite, 2, 1), 0x00ABCDEFu);
    EXPECT_EQ(Pixel(sprite, 4, 2), 0x00ABCDEFu);
    EXPECT_EQ(Pixel(sprite, 5, 2), 0u);
    EXPECT_EQ(Pixel(sprite, 2, 3), 0u);

    // The copy lies in system memory and the sprite does not ask for it, so rows are copied
    // between surfaces whose pitches may differ.
    IDirectDrawSurface7* copy = MakeSurface(16, 8, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    ASSERT_EQ(copy->Blt(nullptr, sprite, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Pixels(copy), Pixels(sprite));
    // No stretching.
    IDirectDrawSurface7* small = MakeSurface(8, 8);
    // Height and depth agree here; the widths 8 and 16 alone make the copy impossible.
    EXPECT_EQ(small->Blt(nullptr, sprite, nullptr, DDBLT_WAIT, nullptr), DDERR_UNSUPPORTED);
    // The effects structure has to carry its own size. Here dwSize stays zero, so the fill is
    // refused although the colour is given.
    DDBLTFX noSize = {};
    noSize.dwFillColor = 1;
    EXPECT_EQ(small->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &noSize), DDERR_INVALIDPARAMS);
    small->Release();
    copy->Release();
    sprite->Release();
}

// Callers must step from row to row by lPitch and not by the width in bytes, as the two kinds of
// memory pad their rows differently. A locked surface refuses other use until it is unlocked.
TEST_F(DisplayDeviceTest, LocksGiveTheRowPitchAndKeepTheSurfaceBusy) {
    OpenScreen(20, 10, 24);
    IDirectDrawSurface7* video = MakeSurface(5, 3);
    IDirectDrawSurface7* system = MakeSurface(5, 3, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    DDSURFACEDESC2 desc = LockWhole(video);
    // Five pixels of three bytes need 15 bytes. Together with the next check the pitch has to be a
    // positive multiple of 64.
    EXPECT_GE(desc.lPitch, 15);
    EXPECT_EQ(desc.lPitch % 64, 0);  // display memory rows are aligned
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
    DDSURFACEDESC2 again = {};
    again.dwSize = sizeof again;
    // The wait flag does not make these calls wait for the lock to end; they return at once. That
    // holds for a second lock, for a fill, and for a copy that merely reads from the locked
    // surface.
    EXPECT_EQ(video->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(Fill(video, 1), DDERR_SURFACEBUSY);
    EXPECT_EQ(backBuffer->BltFast(0, 0, video, nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
    EXPECT_EQ(video->Unlock(nullptr), DD_OK);
    EXPECT_EQ(video->Unlock(nullptr), DDERR_NOTLOCKED);

    DDSURFACEDESC2 sysDesc = LockWhole(system);
    // The same 15 bytes of pixels are padded to only 16 in system memory.
    EXPECT_EQ(sysDesc.lPitch, 16);
    EXPECT_TRUE(sysDesc.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
    system->Unlock(nullptr);

    // A rectangle's lock points at its first pixel.
    RECT rect = {2, 1, 4, 3};
    DDSURFACEDESC2 part = {};
    part.dwSize = sizeof part;
    ASSERT_EQ(system->Lock(&rect, &part, DDLOCK_WAIT, nullptr), DD_OK);
    // The offset is one row of 16 bytes plus two pixels of three bytes. The address from the
    // earlier lock is only compared here, not used for access, and the check needs the pixels to
    // have stayed in the same place between the two locks.
    EXPECT_EQ(static_cast<uint8_t*>(part.lpSurface),
              static_cast<uint8_t*>(sysDesc.lpSurface) + 16 + 6);
    system->Unlock(nullptr);
    DDSURFACEDESC2 unsized = {};
    EXPECT_EQ(system->Lock(nullptr, &unsized, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    video->Release();
    system->Release();
}

TEST_F(DisplayDeviceTest, ColourKeysAreSetReadAndRemoved) {
    OpenScreen(8, 8, 16);
    IDirectDrawSurface7* sprite = MakeSurface(4, 4);
    // The values 7 and 9 are only there so that the structure holds something; a surface without a
    // key answers with an error.
    DDCOLORKEY key = {7, 9};
    EXPECT_EQ(sprite->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
    key = {0x1234, 0x5678};
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    DDCOLORKEY read = {};
    ASSERT_EQ(sprite->GetColorKey(DDCKEY_SRCBLT, &read), DD_OK);
    // Without DDCKEY_COLORSPACE the low value alone is the key.
    EXPECT_EQ(read.dwColorSpaceLowValue, 0x1234u);
    // The high value 0x5678 that was passed in has been dropped: a range is not stored, and both
    // ends read back as 0x1234.
    EXPECT_EQ(read.dwColorSpaceHighValue, 0x1234u);
    // Passing null removes the key, after which reading it fails as it did on the new surface.
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
    EXPECT_EQ(sprite->GetColorKey(DDCKEY_SRCBLT, &read), DDERR_NOCOLORKEY);
    sprite->Release();
}

TEST_F(DisplayDeviceTest, FlipShowsTheBackBufferAtTheNextRetrace) {
    OpenScreen(8, 4, 32);
    Fill(primary, 0x00000011);
    Fill(backBuffer, 0x00000022);
    HeadlessSetCounter(1000);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // The interface pointers keep their roles while the contents change places: primary still
    // names the visible page, which now holds what was drawn in the back buffer.
    EXPECT_EQ(Pixel(primary, 3, 2), 0x22u);
    EXPECT_EQ(Pixel(backBuffer, 3, 2), 0x11u);  // the pages were exchanged
    EXPECT_EQ(HeadlessPresentedFrames(), 1);
    // The clock stood at 1000, inside the first refresh period. The flip moves it to the end of
    // that period, not by a whole period, which would have given 1000 more.
    EXPECT_EQ(HeadlessCounter(), HeadlessDefaultFrequency / HeadlessRefreshRate);

    EXPECT_EQ(backBuffer->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    DDSURFACEDESC2 desc = LockWhole(backBuffer);
    // Both pages take part in a flip, so a lock on the back buffer blocks the flip of the primary.
    // The frame count below stays at 1, as refused flips present nothing.
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    backBuffer->Unlock(nullptr);
    EXPECT_EQ(HeadlessPresentedFrames(), 1);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(HeadlessPresentedFrames(), 2);
    (void)desc;
}

TEST_F(DisplayDeviceTest, TheMonitorFrequencyIsTheDisplaysUnlessItIsUnknown) {
    // The frequency can be asked for without a cooperative level or a mode, so the display object
    // alone is enough here.
    display = CreateDisplayObject();
    DWORD frequency = 0;
    EXPECT_EQ(display->GetMonitorFrequency(&frequency), DD_OK);
    EXPECT_EQ(frequency, HeadlessDefaultMonitorFrequency);
    // Zero stands for an unknown frequency. It is reported as an error, so a caller never gets it
    // as a usable number.
    HeadlessSetMonitorFrequency(0);
    EXPECT_EQ(display->GetMonitorFrequency(&frequency), DDERR_UNSUPPORTED);
}

TEST_F(DisplayDeviceTest, SwitchingAwayAndBackLosesDisplayMemoryUntilRestored) {
    OpenScreen(16, 8, 32);
    IDirectDrawSurface7* sprite = MakeSurface(4, 4);
    IDirectDrawSurface7* texture = MakeSurface(4, 4, DDSCAPS_TEXTURE);
    IDirectDrawSurface7* saved = MakeSurface(4, 4, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    // These four are expected to be lost together. The texture counts among them although its
    // capabilities name no kind of memory; saved, in system memory, is the one to survive.
    IDirectDrawSurface7* displayMemory[] = {primary, backBuffer, sprite, texture};
    for (IDirectDrawSurface7* surface : displayMemory) Fill(surface, 0x00345678);
    Fill(saved, 0x00ABCDEF);

    // Away: the pixels can still be saved, as the deactivation does.
    NotifySwitchedAway();
    // Leaving does not yet lose anything. The loss shows only after the return, which gives the
    // program time to copy its pictures to system memory.
    for (IDirectDrawSurface7* surface : displayMemory) EXPECT_EQ(surface->IsLost(), DD_OK);
    ASSERT_EQ(saved->Blt(nullptr, sprite, nullptr, DDBLT_WAIT, nullptr), DD_OK);

    NotifySwitchedBack();
    for (IDirectDrawSurface7* surface : displayMemory) EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(saved->IsLost(), DD_OK);
    // saved was filled with another colour beforehand, so finding the sprite's colour in all 4 * 4
    // = 16 pixels proves that the copy made while away took place and outlasted the return.
    EXPECT_EQ(Pixels(saved), std::vector<uint32_t>(16, 0x00345678));

    // Everything that touches a lost surface says so.
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    HDC dc = nullptr;
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(HeadlessPresentedFrames(), 0);
    EXPECT_EQ(backBuffer->BltFast(0, 0, saved, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
    // A lost source is enough for the refusal, even when the target is in system memory and
    // intact.
    EXPECT_EQ(saved->BltFast(0, 0, sprite, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(Fill(sprite, 0), DDERR_SURFACELOST);
    EXPECT_EQ(sprite->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(backBuffer->GetDC(&dc), DDERR_SURFACELOST);

    // Restoring the primary restores its back buffer; the others wait for their own restore.
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(backBuffer->IsLost(), DD_OK);
    EXPECT_EQ(sprite->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(display->RestoreAllSurfaces(), DD_OK);
    for (IDirectDrawSurface7* surface : displayMemory) {
        EXPECT_EQ(surface->IsLost(), DD_OK);
        // Back, but the picture is gone.
        std::vector<uint32_t> pixels = Pixels(surface);
        // The contents after a restore are not tied to one value. A single pixel may match the old
        // colour by chance, two may not, so programs have to draw their surfaces again.
        EXPECT_LT(std::count(pixels.begin(), pixels.end(), 0x00345678u), 2);
    }
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);

    // Coming back without having been away loses nothing.
    NotifySwitchedBack();
    EXPECT_EQ(sprite->IsLost(), DD_OK);
    sprite->Release();
    texture->Release();
    saved->Release();
}

TEST_F(DisplayDeviceTest, AnotherModeLosesDisplayMemoryForGood) {
    OpenScreen(16, 8, 32);
    IDirectDrawSurface7* sprite = MakeSurface(4, 4);
    EXPECT_EQ(display->SetDisplayMode(16, 8, 32, 0, 0), DD_OK);  // the same mode: nothing
    EXPECT_EQ(sprite->IsLost(), DD_OK);
    // A change of width alone, from 16 to 32, is already another mode and loses the sprite.
    EXPECT_EQ(display->SetDisplayMode(32, 8, 32, 0, 0), DD_OK);
    EXPECT_EQ(sprite->IsLost(), DDERR_SURFACELOST);
    // The sprite was made for a mode that is no longer set, so it cannot be restored, and the call
    // for all surfaces reports the same code. Such a surface can only be released and made anew.
    EXPECT_EQ(sprite->Restore(), DDERR_WRONGMODE);
    EXPECT_EQ(display->RestoreAllSurfaces(), DDERR_WRONGMODE);
    sprite->Release();
}

TEST_F(DisplayDeviceTest, PalettesAttachToEightBitSurfacesOnly) {
    OpenScreen(8, 8, 8);
    IDirectDrawPalette* none = nullptr;
    EXPECT_EQ(primary->GetPalette(&none), DDERR_NOPALETTEATTACHED);
    PALETTEENTRY entries[256] = {};
    // One entry with three different channel values shows below both that the right index is read
    // and that the channels are not mixed up.
    entries[5] = {10, 20, 30, 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(display->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr),
              DD_OK);
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
    IDirectDrawPalette* attached = nullptr;
    ASSERT_EQ(primary->GetPalette(&attached), DD_OK);
    EXPECT_EQ(attached, palette);
    PALETTEENTRY read[2] = {};
    // Two entries from index 4 on are read, so entry 5 arrives in read[1].
    ASSERT_EQ(attached->GetEntries(0, 4, 2, read), DD_OK);
    EXPECT_EQ(read[1].peGreen, 20);
    // Index 255 is the last one, and two entries from there would end at 257, past the 256 of the
    // table. The request is refused as a whole.
    EXPECT_EQ(attached->GetEntries(0, 255, 2, read), DDERR_INVALIDPARAMS);
    // The primary holds one reference, GetPalette gave another, creation the first.
    EXPECT_EQ(attached->Release(), 2u);
    EXPECT_EQ(palette->Release(), 1u);
    // Both references of the test are gone by now and the primary holds the last one. Detaching
    // gives that up too, so the pointer must not be used again before CreatePalette stores a new
    // one in it.
    EXPECT_EQ(primary->SetPalette(nullptr), DD_OK);
    CloseScreen();
    HeadlessReset();

    OpenScreen(8, 8, 32);
    ASSERT_EQ(display->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
    // Creating a palette works in a 32-bit mode as well; only attaching it fails, because the
    // primary's pixels are not indices.
    EXPECT_EQ(primary->SetPalette(palette), DDERR_INVALIDPIXELFORMAT);
    palette->Release();
}

}  // namespace

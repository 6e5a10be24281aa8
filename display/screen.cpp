/*
 * Drives an exclusive full-screen DirectDraw display. InitSpriteSystem must succeed before
 * OpenScreen, which builds a primary surface with one back buffer; sprites and fills go to
 * ScreenState.DrawTarget, and FlipBuffers shows them through PresentFrame.
 * ScreenState.BackBufferAccess is shared by the text access routines: 0 is free, BackBufferLocked
 * is a pixel lock, and other values are the device context held. CloseScreen undoes whatever part
 * of the screen exists, so it serves failed openings as well as normal ends.
 */
#include "display/screen.h"

#include <initializer_list>

#include "core/timing.h"
#include "core/display_state.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "display/main_window.h"
#include "display/sprite_store.h"
#include "platform/gdi.h"
#include "platform/system.h"

namespace {

constexpr DWORD ExclusiveFullScreen = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;

DrawingTarget Target = {};

DDSURFACEDESC2 EmptyDesc() {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    return desc;
}

bool SetWindowTitleAndSize(const char* title, int32_t width, int32_t height) {
    if (!MainWindow) return false;
    SetWindowTextA(MainWindow, title);
    MoveWindow(MainWindow, 0, 0, width, height, TRUE);
    return true;
}

// Creates the flip chain in one call, then asks it for its back buffer, which comes with a
// reference of its own that CloseScreen releases. DDSCAPS_3DDEVICE lets Begin3D make a device on
// that buffer. If only the second step fails, Primary stays set for the CloseScreen call in
// OpenScreen's failure path.
bool CreatePrimarySurfaces() {
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps =
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
    if (SharedDirectDraw->CreateSurface(&desc, &ScreenState.Primary, nullptr) != DD_OK) {
        ScreenState.Primary = nullptr;
        return false;
    }
    DDSCAPS2 caps = {DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE, 0, 0, 0};
    if (ScreenState.Primary->GetAttachedSurface(&caps, &ScreenState.BackBuffer) != DD_OK) {
        ScreenState.BackBuffer = nullptr;
        return false;
    }
    return true;
}

// Fills both surfaces, because new display memory can hold old pixels that a flip would show. GDI
// needs no colour conversion here, so this can run before DetectPixelFormat.
void BlackenSurfaces() {
    RECT whole = {0, 0, ScreenState.TargetWidth, ScreenState.TargetHeight};
    auto* black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (IDirectDrawSurface7* surface : {ScreenState.BackBuffer, ScreenState.Primary}) {
        HDC dc = nullptr;
        if (surface->GetDC(&dc) != DD_OK) continue;
        FillRect(dc, &whole, black);
        surface->ReleaseDC(dc);
    }
    ScreenState.DrawTarget = ScreenState.BackBuffer;
}

void DetectPixelFormat() {
    DDSURFACEDESC2 desc = EmptyDesc();
    // The lock is taken only to have desc filled in. If it fails, PixelFormatCode stays as it was.
    if (ScreenState.Primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return;
    ScreenState.Primary->Unlock(nullptr);
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    switch (ScreenState.ScreenDepth) {
    case 16:
        // The green mask tells the layouts apart: 0x07E0 covers bits 5 to 10, six bits, so it
        // gives Format565; a five-bit mask such as 0x03E0 gives Format555.
        ScreenState.PixelFormatCode = format.dwGBitMask == 0x07E0 ? Format565 : Format555;
        break;
    case 24:
        ScreenState.PixelFormatCode =
            format.dwRBitMask == 0x000000FF ? Format24RedLow : Format24RedHigh;
        break;
    case 32:
        ScreenState.PixelFormatCode =
            format.dwRBitMask == 0x000000FF ? Format32RedLow : Format32RedHigh;
        break;
    default: ScreenState.PixelFormatCode = FormatPalette;
    }
}

void CloseScreenIfOpen() {
    // A width of 0 means there is no earlier mode to close, and the zeroing below makes a repeated
    // call do nothing.
    if (ScreenState.ScreenWidth == 0) return;
    timeEndPeriod(1);
    CloseScreen();
    ScreenState.ScreenWidth = 0;
    ScreenState.ScreenHeight = 0;
}

void ReleaseBackBufferAccess() {
    IDirectDrawSurface7* back = ScreenState.BackBuffer;
    if (back && ScreenState.BackBufferAccess == BackBufferLocked)
        back->Unlock(nullptr);
    else if (back && ScreenState.BackBufferAccess != 0)
        back->ReleaseDC(reinterpret_cast<HDC>(ScreenState.BackBufferAccess));
    ScreenState.BackBufferAccess = 0;
}

// Turns a lock into a device context, as a locked surface gives none out. If GetDC fails,
// BackBufferAccess becomes 0 and the buffer counts as free. Without a lock it returns the context
// already held, or null when there is none.
HDC GetBackBufferDC() {
    if (ScreenState.BackBufferAccess == BackBufferLocked) {
        ScreenState.BackBuffer->Unlock(nullptr);
        HDC dc = nullptr;
        if (ScreenState.BackBuffer->GetDC(&dc) != DD_OK) dc = nullptr;
        ScreenState.BackBufferAccess = reinterpret_cast<intptr_t>(dc);
        return dc;
    }
    return reinterpret_cast<HDC>(ScreenState.BackBufferAccess);
}

// The lock of the back buffer's access routines; flags beyond DDLOCK_WAIT only say how the
// pixels will be used.
uint8_t* LockBackBufferWith(DWORD flags) {
    IDirectDrawSurface7* back = ScreenState.BackBuffer;
    // GetDC keeps the surface locked until ReleaseDC, so a context must go back before Lock can
    // succeed.
    if (ScreenState.BackBufferAccess != 0 && ScreenState.BackBufferAccess != BackBufferLocked)
        back->ReleaseDC(reinterpret_cast<HDC>(ScreenState.BackBufferAccess));
    DDSURFACEDESC2 desc = EmptyDesc();
    HRESULT locked = back->Lock(nullptr, &desc, DDLOCK_WAIT | flags, nullptr);
    ScreenState.BackBufferAccess = BackBufferLocked;
    if (locked != DD_OK) return nullptr;
    Target.Pixels = static_cast<uint8_t*>(desc.lpSurface);
    Target.Pitch = desc.lPitch;
    Target.SurfaceWidth = static_cast<int32_t>(desc.dwWidth);
    Target.SurfaceHeight = static_cast<int32_t>(desc.dwHeight);
    return Target.Pixels;
}

uint8_t* LockBackBuffer() { return LockBackBufferWith(0); }

// The order matters: surfaces can be restored only in the display mode they were created in, and
// RestoreAllSurfaces brings back memory without its contents, so RestoreSpritePixels has to follow
// it.
void RecoverLostScreen() {
    SharedDirectDraw->SetCooperativeLevel(MainWindow, ExclusiveFullScreen);
    SharedDirectDraw->SetDisplayMode(static_cast<DWORD>(ScreenState.ScreenWidth),
                                     static_cast<DWORD>(ScreenState.ScreenHeight),
                                     static_cast<DWORD>(ScreenState.ScreenDepth),
                                     static_cast<DWORD>(ScreenState.RefreshRate), 0);
    SharedDirectDraw->RestoreAllSurfaces();
    ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
    RestoreSpritePixels();
    ArmDeactivationHook();
    if (ScreenState.ScreenDepth == 8) {
        IDirectDrawPalette* palette = nullptr;
        if (ScreenState.Primary->GetPalette(&palette) == DD_OK && palette) {
            ScreenState.Primary->SetPalette(palette);
            palette->Release();
        }
    }
}

}  // namespace

ObjectTable* InitSpriteSystem() {
    DefaultTransparentColor = {0, 0};
    ScreenState.RefreshRate = 0;
    ScreenState.BackBufferAccess = 0;
    ResetFrameRate();
    SpriteTable = CreateObjectTable(sizeof(SpriteRecord), 64, FreeSprite);
    if (!CreateMainWindow()) return nullptr;
    if (!InitKeyboard()) return nullptr;
    // Set before AcquireDirectDraw, so that EndSpriteSystem still cleans up when that last step
    // fails.
    ScreenState.SpriteSystemStarted = 1;
    if (!AcquireDirectDraw()) return nullptr;
    return SpriteTable;
}

void EndSpriteSystem() {
    if (!ScreenState.SpriteSystemStarted) return;
    // CloseScreen uses SharedDirectDraw to leave exclusive mode, so it must run before
    // ReleaseDirectDraw.
    CloseScreen();
    ReleaseDirectDraw();
}

int32_t OpenScreen(int32_t width, int32_t height, int32_t depth, const char* title) {
    // The mode's numbers are 16-bit values.
    width = static_cast<int16_t>(width);
    height = static_cast<int16_t>(height);
    depth = static_cast<int16_t>(depth);
    CloseScreenIfOpen();
    DeactivationHook = SaveSpritePixels;
    bool opened = false;
    if (SetWindowTitleAndSize(title, width, height)) {
        ScreenState.TargetWidth = ScreenState.ScreenWidth = width;
        ScreenState.TargetHeight = ScreenState.ScreenHeight = height;
        ScreenState.ScreenDepth = depth;
        ShowCursor(FALSE);
        // Stops at the first failure. The exclusive level comes before the mode change, and the
        // surfaces come last so that they take the new mode's format. A RefreshRate of 0, as
        // InitSpriteSystem leaves it, lets the driver choose.
        opened = SharedDirectDraw &&
                 SharedDirectDraw->SetCooperativeLevel(MainWindow, ExclusiveFullScreen) == DD_OK &&
                 SharedDirectDraw->SetDisplayMode(static_cast<DWORD>(width),
                                                  static_cast<DWORD>(height),
                                                  static_cast<DWORD>(depth),
                                                  static_cast<DWORD>(ScreenState.RefreshRate),
                                                  0) == DD_OK &&
                 CreatePrimarySurfaces();
    }
    if (!opened) {
        CloseScreen();
        return 0;
    }
    ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
    BlackenSurfaces();
    DWORD frequency = 0;
    if (SharedDirectDraw->GetMonitorFrequency(&frequency) != DD_OK) frequency = 0;
    ScreenState.MonitorFrequency = static_cast<int32_t>(frequency);
    DetectPixelFormat();
    ScreenState.ScreenActive = 1;
    timeBeginPeriod(1);
    return 1;
}

void CloseScreen() {
    // The 3D device renders into the back buffer, so it goes before the surfaces.
    if (Device3D) {
        Device3D->Release();
        Device3D = nullptr;
    }
    StartObjectScan(SpriteTable);
    // The loop frees the entry the scan has just reported, so the scan must keep working when its
    // current entry is removed.
    int32_t number = 0;
    while (NextScannedObject(SpriteTable, &number)) FreeSprite(number);
    if (SharedDirectDraw) SharedDirectDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    // Whatever the text drawing still holds goes with the surfaces.
    ScreenState.BackBufferAccess = 0;
    if (ScreenState.BackBuffer) ScreenState.BackBuffer->Release();
    if (ScreenState.Primary) ScreenState.Primary->Release();
    ScreenState.BackBuffer = ScreenState.Primary = nullptr;
    ScreenState.DrawTarget = nullptr;
    // ShowCursor changes a counter, not a switch, so this call balances the ShowCursor(FALSE) in
    // OpenScreen, which likewise runs only with a window.
    if (MainWindow) ShowCursor(TRUE);
    ShowWindow(MainWindow, SW_HIDE);
}

void ClearScreen(uint32_t color) {
    if (!ScreenState.DrawTarget) return;
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = ConvertColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    ScreenState.DrawTarget->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
}

// Surface and size change together, because sprite drawing cuts against TargetWidth and
// TargetHeight.
IDirectDrawSurface7* SelectDrawBuffer(int32_t number) {
    if (number == -1) {
        ScreenState.DrawTarget = ScreenState.BackBuffer;
        ScreenState.TargetWidth = ScreenState.ScreenWidth;
        ScreenState.TargetHeight = ScreenState.ScreenHeight;
    } else if (auto* record = static_cast<SpriteRecord*>(FindObject(SpriteTable, number));
               record && record->Depth != MemorySpriteDepth) {
        ScreenState.DrawTarget = record->Surface;
        ScreenState.TargetWidth = record->FullWidth;
        ScreenState.TargetHeight = record->FullHeight;
    }
    return ScreenState.DrawTarget;
}

void FlipBuffers() {
    if (!ScreenState.Primary) return;
    // A surface cannot be flipped while it is locked or has a context out, so text access ends
    // first.
    ReleaseBackBufferAccess();
    SelectDrawBuffer(-1);
    PresentFrame();
    ScreenState.DrawTarget = ScreenState.BackBuffer;
}

// Passes through three states: a first context shows that one can be had, LockBackBufferWith
// trades it for a lock that fills in pixels, pitch and size, and GetBackBufferDC trades the lock
// for the context handed out. Pixels therefore comes from a lock that has ended, so call
// AcquirePixels before touching it. Until ReleaseAccess or FlipBuffers runs, further calls return
// null.
DrawingTarget* BackBufferTarget() {
    if (ScreenState.BackBufferAccess != 0 || !ScreenState.BackBuffer) return nullptr;
    HDC dc = nullptr;
    if (ScreenState.BackBuffer->GetDC(&dc) != DD_OK || !dc) return nullptr;
    ScreenState.BackBufferAccess = reinterpret_cast<intptr_t>(dc);
    // Locked only to describe the back buffer: nothing is written under this lock, and saying
    // so lets the display keep what it knows of the pixels.
    LockBackBufferWith(DDLOCK_READONLY);
    ScreenState.BackBufferAccess = reinterpret_cast<intptr_t>(GetBackBufferDC());
    Target.Kind = BackBufferTargetKind;
    Target.DC = reinterpret_cast<HDC>(ScreenState.BackBufferAccess);
    Target.ReleaseAccess = ReleaseBackBufferAccess;
    Target.SurfaceDepth = ScreenState.ScreenDepth;
    Target.SurfaceFormat = ScreenState.PixelFormatCode;
    Target.AcquireDC = GetBackBufferDC;
    Target.AcquirePixels = LockBackBuffer;
    return &Target;
}

void PresentFrame() {
    MSG message;
    // Handlers run before ScreenActive is read, so a change they make to it already counts for
    // this frame.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (ScreenState.ScreenActive && ScreenState.Primary) {
        if (ScreenState.Primary->Flip(nullptr, DDFLIP_WAIT) == DDERR_SURFACELOST)
            RecoverLostScreen();
    }
    // With RefreshRate 0 and a monitor at 60, the values differ and a set frame rate is paced by
    // WaitFrame; with both at 60, the flip alone sets the pace.
    if (FrameRateSetting() != 0 && ScreenState.MonitorFrequency != ScreenState.RefreshRate)
        WaitFrame();
}

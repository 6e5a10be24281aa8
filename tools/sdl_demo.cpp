// A look at the play backend under a real display: the full-screen window with the 800 x 600
// picture, a sprite that bounces across it, a marker that follows the mouse (built from its
// relative motion, as the game builds its pointer), a sound at the start and at every click.
// Escape ends it; so does the time limit, in seconds. With --ask it first asks the game's sound
// question in a message box.
//
//   build/release/sdl_demo [SECONDS] [--ask]
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/ddraw.h"
#include "platform/dinput.h"
#include "platform/dsound.h"
#include "platform/gdi.h"
#include "platform/library.h"
#include "platform/sdl/sdl.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

constexpr int32_t Width = 800, Height = 600, SpriteSize = 32;
// Ball never sets blue and Crosshair paints white, so no visible pixel can equal this colour and
// vanish by accident.
constexpr DWORD Key = 0x00FF00FF;  // the sprites' transparent colour

// Written by DemoProc, read by the loop in main: while false, the mouse is released and no frame
// is drawn.
bool Active = true;
bool CloseAsked = false;

// WM_CLOSE is answered here and not passed on, because the default handling would destroy the
// window while the loop still draws to it. The loop sees CloseAsked after its message pump and
// leaves by the normal way out.
LRESULT DemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The low word holds the activation state and the high word the minimized flag, so the mask
    // keeps a minimized window's flag from counting as activation.
    if (message == WM_ACTIVATE) Active = (wParam & 0xFFFF) != WA_INACTIVE;
    if (message == WM_CLOSE) {
        CloseAsked = true;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Never returns, so callers can use what they have just tested without a further check.
[[noreturn]] void Fail(const char* what) {
    MessageBoxA(nullptr, what, "Fehler", MB_OK);
    ExitProcess(1);
}

// Null stands for a missing library as well as a missing function, so callers test one pointer.
// The library is not freed here, as the returned function lives in it.
template <typename Function>
Function Entry(const char* library, const char* name) {
    HMODULE module = LoadLibraryA(library);
    return module ? reinterpret_cast<Function>(GetProcAddress(module, name)) : nullptr;
}

// The flags name the fields that DirectDraw is to read; a caller that fills in a further field
// must also pass that field's flag.
DDSURFACEDESC2 SurfaceDesc(DWORD flags, DWORD caps) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

// Paints a sprite: shape(x, y) gives the pixel, Key where it is transparent.
template <typename Shape>
void Paint(IDirectDrawSurface7* surface, Shape shape) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return;
    for (int32_t y = 0; y < SpriteSize; ++y) {
        // Rows lie lPitch bytes apart, which may be more than the 128 bytes of 32 pixels, so the
        // step is taken in bytes before the cast. Writing uint32_t pixels relies on the 32-bit
        // display mode set in main.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) +
                                                y * desc.lPitch);
        for (int32_t x = 0; x < SpriteSize; ++x) row[x] = shape(x, y);
    }
    surface->Unlock(nullptr);
}

// Coordinates are doubled so that the centre can lie between pixels 15 and 16: x from 0 to 31
// gives dx from -31 to 31. A corner has distance 1922, over 1024, and is transparent. The pixel
// (31, 16) has 31 * 31 + 1 = 962, so its shade is 255 - 150 = 105, against 255 in the middle.
uint32_t Ball(int32_t x, int32_t y) {
    int32_t dx = 2 * x - SpriteSize + 1, dy = 2 * y - SpriteSize + 1;
    int32_t distance = dx * dx + dy * dy;
    if (distance > SpriteSize * SpriteSize) return Key;
    uint32_t shade = static_cast<uint32_t>(255 - distance * 160 / (SpriteSize * SpriteSize));
    return shade << 16 | (shade / 2) << 8;
}

// Column 16 and row 16 form the cross. As 16 % 4 is 0, only the other coordinate opens gaps: three
// pixels drawn, one left out.
uint32_t Crosshair(int32_t x, int32_t y) {
    bool line = (x == SpriteSize / 2 || y == SpriteSize / 2) && (x % 4 != 3 && y % 4 != 3);
    return line ? 0x00FFFFFF : Key;
}

// The result is never null, but its pixels are undefined until Paint fills them. Call it after the
// display mode is set, since the surface names no pixel format and takes the display's.
IDirectDrawSurface7* MakeSprite(IDirectDraw7* display) {
    DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_CKSRCBLT,
                                      DDSCAPS_OFFSCREENPLAIN);
    desc.dwWidth = desc.dwHeight = SpriteSize;
    // The key is a range from low to high; equal ends make it one colour. Blits with
    // DDBLTFAST_SRCCOLORKEY skip the pixels that match it.
    desc.ddckCKSrcBlt = {Key, Key};
    IDirectDrawSurface7* surface = nullptr;
    if (display->CreateSurface(&desc, &surface, nullptr) != DD_OK) Fail("Kein Sprite");
    return surface;
}

// A falling chirp of a fifth of a second, 22050 Hz mono 16-bit.
IDirectSoundBuffer* MakeChirp(IDirectSound* sound) {
    // 4410 frames, or 8820 bytes at two bytes each.
    constexpr DWORD Rate = 22050, Frames = Rate / 5;
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, Rate, Rate * 2, 2, 16, 0};
    DSBUFFERDESC desc = {SoundBufferDescSize, DSBCAPS_STATIC | DSBCAPS_GLOBALFOCUS, Frames * 2, 0,
                         &format};
    IDirectSoundBuffer* buffer = nullptr;
    if (sound->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) return nullptr;
    void* bytes = nullptr;
    DWORD length = 0;
    if (buffer->Lock(0, Frames * 2, &bytes, &length, nullptr, nullptr, 0) != DS_OK) return buffer;
    auto* samples = static_cast<int16_t*>(bytes);
    uint32_t phase = 0;
    for (DWORD i = 0; i < Frames; ++i) {
        // Falls evenly from 1600 Hz: 1000 Hz at frame 2205 and 401 Hz at the last one.
        uint32_t pitch = 1600 - 1200 * i / Frames;  // Hz
        // One period is 65536 phase units, so at 1600 Hz each sample adds 4755 and a period lasts
        // about 14 samples. Adding up steps, rather than computing phase from i, keeps the wave
        // unbroken while the pitch changes.
        phase += pitch * 65536 / Rate;
        int32_t wave = (phase & 0x8000) ? 1 : -1;  // square wave
        int32_t fade = static_cast<int32_t>(Frames - i);
        // The volume falls in a line from 6000 to 1, so the sound ends without a click. Frames is
        // cast because dividing by an unsigned value would turn the negative half of the wave into
        // large positive numbers.
        samples[i] = static_cast<int16_t>(wave * 6000 * fade / static_cast<int32_t>(Frames));
    }
    buffer->Unlock(bytes, length, nullptr, 0);
    return buffer;
}

// There is one buffer, so a click during a chirp has to stop and rewind it to be heard as a new
// start. A null chirp means there is no sound, and nothing happens.
void PlayChirp(IDirectSoundBuffer* chirp) {
    if (!chirp) return;
    chirp->Stop();
    chirp->SetCurrentPosition(0);
    chirp->Play(0, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
    // Zero means no time limit; atof also gives zero for text that is not a number.
    double seconds = 0;
    bool ask = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ask") == 0) ask = true;
        else seconds = std::atof(argv[i]);
    }

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DemoProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "SDL Demo Class";
    if (!RegisterClassExA(&windowClass)) Fail("Keine Fensterklasse");
    HWND window = CreateWindowExA(0, "SDL Demo Class", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) Fail("Kein Fenster");

    auto createDisplay = Entry<HRESULT (*)(GUID*, void**, REFIID, IUnknown*)>(
        "DDRAW.DLL", "DirectDrawCreateEx");
    void* object = nullptr;
    if (!createDisplay || createDisplay(nullptr, &object, IID_IDirectDraw7, nullptr) != DD_OK)
        Fail("DirectX 7 oder h\xF6her nicht installiert");
    auto* display = static_cast<IDirectDraw7*>(object);

    auto createInput = Entry<HRESULT (*)(HINSTANCE, DWORD, REFIID, void**, IUnknown*)>(
        "DINPUT.DLL", "DirectInputCreateEx");
    // Cleared so that the test for null below judges this call and not the display object left
    // from the last one.
    object = nullptr;
    if (!createInput || createInput(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION,
                                    IID_IDirectInput7A, &object, nullptr) != DI_OK || !object)
        Fail("Keine Eingabeger\xE4te");
    auto* input = static_cast<IDirectInput7*>(object);

    DIOBJECTDATAFORMAT keyObjects[256];
    // Key i reports into byte i of the state, which lets the loop index it by DIK code. The key
    // number sits above the low type byte: key 1 gets 0x8000010C.
    for (DWORD i = 0; i < 256; ++i) keyObjects[i] = {&GUID_Key, i, 0x8000000C + i * 256, 0};
    DIDATAFORMAT keyFormat = {24, 16, DIDF_RELAXIS, 256, 256, keyObjects};
    // The second value of each row is the offset that comes back in an event's dwOfs, so these
    // must agree with the DIMOFS constants tested in the loop. The third button is optional, so a
    // mouse with two is accepted.
    const DIOBJECTDATAFORMAT mouseObjects[] = {
        {&GUID_XAxis, 0, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
        {&GUID_YAxis, 4, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
        {nullptr, 12, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
        {nullptr, 13, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
        {nullptr, 14, DIDFT_BUTTON | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},
    };
    DIDATAFORMAT mouseFormat = {24, 16, DIDF_RELAXIS, 16, 5, mouseObjects};
    void* device = nullptr;
    IDirectInputDevice7* keyboard = nullptr;
    IDirectInputDevice7* mouse = nullptr;
    if (input->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, &device, nullptr) ==
        DI_OK)
        keyboard = static_cast<IDirectInputDevice7*>(device);
    device = nullptr;
    if (input->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, &device, nullptr) == DI_OK)
        mouse = static_cast<IDirectInputDevice7*>(device);
    // A device needs its data format before it can be acquired, which the loop does later.
    if (!keyboard || !mouse || keyboard->SetDataFormat(&keyFormat) != DI_OK ||
        mouse->SetDataFormat(&mouseFormat) != DI_OK)
        Fail("Keine Maus gefunden");

    // Asked while the window is still hidden and the display mode unchanged. The answer is only
    // printed; sound is set up either way.
    if (ask) {
        int32_t answer = MessageBoxA(nullptr, "Mit Sound spielen?", "Soundkarte gefunden", MB_YESNO);
        std::printf("sdl_demo: answer %d\n", static_cast<int>(answer));
    }

    // Sound is optional, unlike display and input: if it cannot be created, chirp stays null and
    // the demo runs silently.
    IDirectSound* sound = nullptr;
    auto createSound = Entry<HRESULT (*)(const GUID*, IDirectSound**, void*)>(
        "DSOUND.DLL", "DirectSoundCreate");
    if (!createSound || createSound(nullptr, &sound, nullptr) != DS_OK ||
        sound->SetCooperativeLevel(window, DSSCL_PRIORITY) != DS_OK)
        std::fprintf(stderr, "sdl_demo: no sound\n");
    IDirectSoundBuffer* chirp = sound ? MakeChirp(sound) : nullptr;

    SetWindowTextA(window, "SDL-Demo");
    MoveWindow(window, 0, 0, Width, Height, TRUE);
    ShowCursor(FALSE);
    // The mode change needs the exclusive level first, and every surface is created after both so
    // that it gets 32-bit pixels.
    if (display->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK ||
        display->SetDisplayMode(Width, Height, 32, 0, 0) != DD_OK)
        Fail("Bildschirmmodus nicht verf\xFCgbar");
    DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                      DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
    desc.dwBackBufferCount = 1;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* back = nullptr;
    DDSCAPS2 backCaps = {DDSCAPS_BACKBUFFER, 0, 0, 0};
    if (display->CreateSurface(&desc, &primary, nullptr) != DD_OK ||
        primary->GetAttachedSurface(&backCaps, &back) != DD_OK)
        Fail("Keine Bildschirmfl\xE4" "che");
    ShowWindow(window, SW_SHOWMAXIMIZED);

    IDirectDrawSurface7* ball = MakeSprite(display);
    IDirectDrawSurface7* crosshair = MakeSprite(display);
    Paint(ball, Ball);
    Paint(crosshair, Crosshair);
    PlayChirp(chirp);

    bool mouseReady = false;
    int32_t pointerX = Width / 2, pointerY = Height / 2;
    int32_t ballX = 100, ballY = 80, stepX = 5, stepY = 3;
    int32_t clicks = 0, frames = 0;
    // Taken after all setup, so time spent in the message box does not count towards the limit.
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        // The queue is emptied before each frame; DemoProc runs from here and may change Active
        // and CloseAsked, which are tested just below.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (CloseAsked) break;
        // The unsigned difference stays right when the tick count wraps round to zero.
        if (seconds > 0 && (GetTickCount() - start) / 1000.0 >= seconds) break;

        uint8_t keys[256];
        // The first pass always lands here, since the keyboard has not been acquired yet, and so
        // does a pass after the device was lost. The keys are looked at only when the read
        // succeeded, from a later pass on.
        if (keyboard->GetDeviceState(256, keys) != DI_OK) {
            keyboard->SetCooperativeLevel(window, 0x16);
            keyboard->Acquire();
        } else if (keys[DIK_ESCAPE] & 0x80) {
            break;
        }
        // Foreground access is granted only to the active window, so this is tried again each pass
        // until all three calls succeed. The buffer size has to be set before Acquire; its 24
        // events match the events array below.
        if (Active && !mouseReady) {
            DIPROPDWORD size = {{20, 16, 0, DIPH_DEVICE}, 24};
            mouseReady = mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND) ==
                             DI_OK &&
                         mouse->SetProperty(DIPROP_BUFFERSIZE, &size.diph) == DI_OK &&
                         mouse->Acquire() == DI_OK;
        }
        if (!Active) {
            mouse->Unacquire();
        } else if (mouseReady) {
            DIDEVICEOBJECTDATA events[24];
            DWORD count = 24;
            HRESULT read = mouse->GetDeviceData(sizeof events[0], events, &count, 0);
            // After a spell in the background the mouse comes back here; its events are read again
            // from the next pass.
            if (read == DIERR_INPUTLOST || read == DIERR_NOTACQUIRED) mouse->Acquire();
            if (read == DI_OK) {
                int32_t dx = 0, dy = 0;
                for (DWORD i = 0; i < count; ++i) {
                    // dwData is unsigned but carries signed motion: 0xFFFFFFFD is a move of -3.
                    if (events[i].dwOfs == DIMOFS_X) dx += static_cast<int32_t>(events[i].dwData);
                    if (events[i].dwOfs == DIMOFS_Y) dy += static_cast<int32_t>(events[i].dwData);
                    // Press and release both arrive as events; bit 0x80 is set only for the press,
                    // so a click counts once.
                    if (events[i].dwOfs >= DIMOFS_BUTTON0 && events[i].dwOfs <= DIMOFS_BUTTON2 &&
                        (events[i].dwData & 0x80)) {
                        ++clicks;
                        PlayChirp(chirp);
                    }
                }
                // Clamped once per frame, after the motions are summed: 790 with dx 25 gives 815,
                // held at 799.
                pointerX = std::min(std::max(pointerX + dx, 0), Width - 1);
                pointerY = std::min(std::max(pointerY + dy, 0), Height - 1);
            }
        }

        ballX += stepX;
        ballY += stepY;
        if (ballX < 0 || ballX > Width - SpriteSize) stepX = -stepX;
        if (ballY < 0 || ballY > Height - SpriteSize) stepY = -stepY;

        if (!Active) {
            // Nothing is shown in the background; do not spin meanwhile.
            timespec pause = {0, 16000000};
            nanosleep(&pause, nullptr);
            continue;
        }
        {
            DDBLTFX fill = {sizeof(DDBLTFX), 0x00102040};
            // After a flip the back buffer holds an older picture, so all of it is painted over
            // before the sprites are drawn.
            back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill);
            back->BltFast(static_cast<DWORD>(ballX), static_cast<DWORD>(ballY), ball, nullptr,
                          DDBLTFAST_SRCCOLORKEY);
            // Half a sprite is taken off so that the cross, at pixel 16, lies on the pointer. The
            // whole sprite is kept inside the picture, so near an edge the marker stops first:
            // pointer 799 gives 783, held at 768.
            int32_t markX = std::min(std::max(pointerX - SpriteSize / 2, 0), Width - SpriteSize);
            int32_t markY = std::min(std::max(pointerY - SpriteSize / 2, 0), Height - SpriteSize);
            back->BltFast(static_cast<DWORD>(markX), static_cast<DWORD>(markY), crosshair,
                          nullptr, DDBLTFAST_SRCCOLORKEY);
            HDC dc = nullptr;
            if (back->GetDC(&dc) == DD_OK) {
                char line[96];
                std::snprintf(line, sizeof line, "SDL-Demo  Maus %d, %d  Klicks %d  Esc beendet",
                              static_cast<int>(pointerX), static_cast<int>(pointerY),
                              static_cast<int>(clicks));
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, 0x00FFFFFF);
                TextOutA(dc, 8, 8, line, static_cast<int>(std::strlen(line)));
                // The device context must be given back before the flip, as the surface stays
                // locked while it is held.
                back->ReleaseDC(dc);
            }
        }
        ++frames;
        // Restored surfaces come back with undefined contents, so both sprites are painted again.
        // The back buffer needs no such care, being redrawn in full each frame.
        if (primary->Flip(nullptr, DDFLIP_WAIT) == DDERR_SURFACELOST &&
            display->RestoreAllSurfaces() == DD_OK) {
            // Back from the background: display memory was lost.
            Paint(ball, Ball);
            Paint(crosshair, Crosshair);
        }
    }
    double elapsed = (GetTickCount() - start) / 1000.0;
    DWORD hertz = 0;
    display->GetMonitorFrequency(&hertz);
    std::printf("sdl_demo: pointer %d, %d, %d clicks, %d frames in %.1f s, monitor %u Hz, %s\n",
                static_cast<int>(pointerX), static_cast<int>(pointerY), static_cast<int>(clicks),
                static_cast<int>(frames), elapsed, static_cast<unsigned>(hertz),
                SdlSelfPaced() ? "paced by the backend's 60 Hz clock" : "paced by vertical sync");
    ExitProcess(0);
}

// The screen: the sprite system as a whole, the exclusive full-screen display with a flipping
// primary surface and one back buffer, its pixel format, clearing the draw target, drawing into
// the back buffer or into a sprite, presenting each frame (window messages, the flip with the
// vertical retrace, recovery after the display memory was lost, frame pacing), and handing the
// back buffer to the text drawing.
//
// ClearScreen, FlipBuffers and BackBufferTarget do nothing before a screen is open.
#pragma once

#include <cstdint>

#include "core/object_table.h"
#include "platform/ddraw.h"
#include "platform/window.h"

// Kind of a DrawingTarget that is the screen's back buffer.
constexpr int32_t BackBufferTargetKind = 7;

// The back buffer as the text drawing sees it; one record, filled anew by BackBufferTarget.
struct DrawingTarget {
    int32_t Kind;                 // BackBufferTargetKind
    HWND Window;                  // used by other kinds only
    HDC DC;                       // the back buffer's device context
    void (*ReleaseAccess)();      // ends any access to the back buffer
    uint8_t* Pixels;              // from the last lock of the back buffer
    int32_t Pitch;
    int32_t SurfaceWidth;
    int32_t SurfaceHeight;
    int32_t SurfaceDepth;         // ScreenDepth
    int32_t SurfaceFormat;        // PixelFormatCode
    HDC (*AcquireDC)();           // a device context of the back buffer (ends a lock)
    uint8_t* (*AcquirePixels)();  // locks the back buffer (ends a context); null on failure
};

// Resets the default key and frame pacing, makes the sprite table, the main window, the
// keyboard and the display object. The sprite table, or null on failure.
ObjectTable* InitSpriteSystem();

// Closes the screen and ends the use of the display object, if the sprite system started.
void EndSpriteSystem();

// Closes any open screen and opens width x height x depth in exclusive full screen, titled,
// with a black primary surface and back buffer. 1 on success; 0 on failure, with the screen
// closed again, the cursor shown and the window hidden.
int32_t OpenScreen(int32_t width, int32_t height, int32_t depth, const char* title);

// Releases the 3D device, frees every sprite, gives up exclusive mode, releases the surfaces,
// shows the cursor and hides the window.
void CloseScreen();

// Fills the whole draw target with the colour (red in bits 0-7), converted to the screen's.
void ClearScreen(uint32_t color);

// Drawing goes to the sprite (its whole image) or, for -1, to the back buffer; a number that
// holds no surface sprite changes nothing. The surface drawing now goes to.
IDirectDrawSurface7* SelectDrawBuffer(int32_t number);

// Ends the text drawing's access to the back buffer, presents the frame and draws into the back
// buffer again.
void FlipBuffers();

// The back buffer for the text drawing, with a device context out; null while it is already
// handed out or no context can be had.
DrawingTarget* BackBufferTarget();

// Dispatches the pending window messages, flips while the screen is the program's (recovering
// a lost display) and waits out the frame when a frame rate is set and the monitor runs at
// another rate than the mode was set with.
void PresentFrame();

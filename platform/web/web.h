// Shared between the files of the web backend; not for the system. The backend's JavaScript
// side lives in each file's EM_JS functions and keeps its state in Module.web, made by StartWeb.
#pragma once

#include <cstdint>

#include "platform/backend_calls.h"

// The page's side of the backend, set up once: the canvas that the page gave (Module.canvas),
// the clock of animation frames, the listeners, the audio helpers. Every entry of the backend
// goes through it.
void StartWeb();

// Each file's part of StartWeb, in this order.
void StartCanvas();
void StartEvents();
void StartAudio();

// The program has ended (BackendCloseDown): nothing is shown, heard or read any more.
bool WebEnded();

// Milliseconds of the page's monotonic clock (performance.now()).
double NowMs();

// Lets the browser run until the next animation frame, or timeoutMs at most: a hidden page has
// no animation frames.
void WaitForAnimationFrame(double timeoutMs);

// When the last of those waits ended.
double LastFrameWaitMs();

// The canvas's drawing buffer made the size the canvas takes on the page times the device's
// pixel ratio; that size.
void FitCanvas(int32_t* width, int32_t* height);

// Where the game's picture of pictureWidth x pictureHeight lies in the canvas, so that a
// pointer over the canvas can be placed on the picture.
void SetPictureFit(const PictureRect& to, int32_t pictureWidth, int32_t pictureHeight);

// Shows 0x00RRGGBB pixels that cover the canvas's drawing buffer 1:1 (a message box).
void ShowCanvasPicture(const uint32_t* pixels, int32_t width, int32_t height);

// One event of the page, as the listeners queued it. Keep the kinds in step with the
// JavaScript of platform/web/events.cpp and gamepad.cpp.
enum class WebEventKind : int32_t {
    None = 0,
    Key = 1,          // a: down; b: the box's key + 1 (0: none); name: KeyboardEvent.code
    Motion = 2,       // a, b: relative motion
    Button = 3,       // a: the mouse's button 1-3; b: down; c, d: where, in canvas pixels
    PointerAt = 4,    // a, b: where the pointer is, in canvas pixels
    PointerLeft = 5,  // the pointer left the canvas
    Focus = 6,        // a: gained
    Resize = 7,       // the canvas may have another size
    FullScreen = 8,   // a: full screen now
    PadButton = 9,    // a: pad; b: button of the standard mapping; c: down
    PadAxis = 10,     // a: pad; b: axis (0 across, 1 down); c: -32768 to 32767
    PadTrigger = 11,  // a: pad; b: 0 left, 1 right; c: pressed
    PadGone = 12,     // a: pad
    RecordChanged = 13,  // another tab of the page wrote the record
};

struct WebEvent {
    WebEventKind kind;
    int32_t a, b, c, d;
    char name[32];
};

// The next queued event; false when none is queued.
bool NextWebEvent(WebEvent* event);

// Delivers the event into the window system and the input devices, as a pump does.
void DeliverToGame(const WebEvent& event);

// A message box is up (the pointer is shown and free, clicks ask for no pointer lock, the
// page's title is the caption) or over again (all of that as it was).
void EnterBoxPage(const char* caption);
void LeaveBoxPage();

// Looks at the gamepads and queues what changed since the last look.
void PollPads();

// Takes a gamepad event; false for any other.
bool DeliverPadEvent(const WebEvent& event);

// Stops pulling the mix while a box is up, until ResumeAudioOutput; false when no output was
// open.
bool SuspendAudioOutput();
void ResumeAudioOutput();

// The page's side ends: listeners, pointer lock and animation frames (process exit).
void CloseWebPage();

// All that a backend supplies: the thin end below the portable platform (platform/soft/, the
// devices, and platform/additions/, what the program adds beyond them), which calls these.
// Three backends supply it: platform/sdl/ for play, platform/headless/ for tests and tools,
// platform/web/ for the browser. What a backend may call in turn is platform/backend_calls.h.
// The system itself never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Whether the backend offers a service: "display" (the display library), "3d", "input" (the
// input library), "mouse", "sound", "screen" (display modes). Unknown names are offered.
bool BackendHasService(const char* service);

// The sound library ("sound") can be there while its device is not: "sound-device" is asked
// each time a device is created, "sound-level" each time its cooperative level is set and
// "sound-primary" each time its primary buffer is asked for.

// Opens the audio output, which from then on pulls the sound device's mix (MixAudio) in its own
// time. The output rate in frames per second, or 0 when there is no output.
int32_t BackendOpenAudio();

// Lets an output that mixes in the program's own time catch up to now. The sound device calls it
// before every change to a voice.
void BackendCatchUpAudio();

// Closes the audio output and writes out whatever the backend keeps of it. Process exit calls it.
void BackendCloseAudio();

// Delivers the events that have arrived since the last call (focus, keys, mouse motion and
// buttons, the desktop's close request) into the window system and the input devices, through
// platform/soft/window/window_system.h. Called whenever the program looks for messages or reads an
// input device.
void BackendPumpEvents();

// For a program with nothing new to show until something happens: waits until an event arrives
// or the milliseconds have passed, leaving the event for the next BackendPumpEvents. True at
// once, without waiting, when the picture last presented must be presented again (its window
// was uncovered or changed its size since the last call). The headless backend waits for
// nothing: each call ends the pass under way unshown and moves the clock to the next refresh,
// as the frame it stands for would.
bool BackendAwaitEvents(int32_t milliseconds);

// Shows a modal box with the caption and the text (UTF-8) and OK (MB_OK) or Yes and No
// (MB_YESNO); answers IDOK, IDYES or IDNO, or 0 when no box can be shown.
int32_t BackendMessageBox(const char* caption, const char* text, uint32_t buttons);

// The program's window as the desktop should show it: its title, and whether it is visible.
void BackendShowWindow(const char* title, bool visible);

// Shows or hides the cursor.
void BackendShowCursor(bool visible);

// Captures the mouse (relative motion only, cursor hidden and held) while the mouse device is
// acquired exclusively; releases it when the device is unacquired, lost or released, or the
// cursor confinement is lifted.
void BackendCaptureMouse(bool captured);

// The process is about to end: close the window, audio and mouse capture, and write out what
// is still held. False when something the backend writes could not be written (it has said
// what); the process then does not end with a success.
bool BackendCloseDown();

// One picture of the display as the flip presents it: the primary surface's pixels in the
// mode's format. palette holds 256 colours as 0x00RRGGBB for 8-bit modes, else it is null.
struct PresentedFrame {
    const uint8_t* pixels;
    int32_t pitch;
    int32_t width;
    int32_t height;
    uint32_t bitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    const uint32_t* palette;
};

// Shows the picture and returns at the next vertical retrace. The frame is valid only during
// the call.
void BackendPresentFrame(const PresentedFrame& frame);

// The display's refresh rate in Hz, 0 when it is not known.
uint32_t BackendMonitorFrequency();

// The colour masks of the display's mode of 16, 24 or 32 bits per pixel.
void BackendDisplayMasks(uint32_t bitCount, uint32_t* redMask, uint32_t* greenMask,
                         uint32_t* blueMask);

// The clock: nanoseconds of a monotonic clock (any start). The millisecond tick count and the
// performance counter of platform/clock.h are derived from it once, in
// platform/soft/kernel/real_clock.cpp, which the play and web backends link. The headless
// backend instead supplies those two itself, from a virtual clock that moves only when the
// program reads the counter or presents a frame.
int64_t BackendMonotonicNanoseconds();

// Where the record (platform/record.h) is kept: a file of the user's on the desktop
// (platform/additions/record_file.cpp, which the play and headless backends link), the
// browser's local storage on the web (platform/web/record_storage.cpp). The record names its
// place by a path; what the path means is the store's.

// A record larger than this is damaged.
constexpr size_t LargestRecord = 4096;

// The whole record at path; false with an errno value in *reason (ENOENT: nothing kept there,
// EFBIG: larger than LargestRecord, EISDIR: a folder, EINVAL: not a regular file, ENOLINK: a
// symbolic link to nothing).
bool ReadRecordText(const std::string& path, std::string* text, int* reason);

// Keeps text as the record at path, replacing what was there whole or not at all; false with
// the reason in words in *why. A store that other programs share merges what it holds then
// (RecordTextToWrite, platform/record.h) and replaces only a record.
bool WriteRecordText(const std::string& path, const std::string& text, std::string* why);

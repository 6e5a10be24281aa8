// Controls of the headless backend, for tests and the headless runner. Nothing of the system
// calls these; a program that links the headless backend and never calls them runs with the
// defaults below.
//
// The virtual clock holds one count of performance-counter ticks. The tick count is derived
// from it (count / (frequency / 1000)), so both clocks always agree. It moves only when the
// program reads the performance counter (by the counter step) or when a frame is presented (to
// the next refresh boundary of a 60 Hz display), never with real time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Defaults of the virtual clock.
constexpr uint32_t HeadlessDefaultStartMs = 1000000;
constexpr int64_t HeadlessDefaultFrequency = 10000000;  // 100 ns per tick
constexpr int64_t HeadlessDefaultCounterStep = 1000;    // 100 us per counter read
constexpr int64_t HeadlessRefreshRate = 60;

// Back to the defaults: clock at the default start, default frequency and step, no service
// failing, no frame presented, no sound playing or kept, no sound call counted; no window, class
// or queued message, the program in the foreground, the cursor shown and free, no key or button
// down, no input script, Yes to every question, no message box recorded; the display's defaults
// and no capture.
void HeadlessReset();

// Sets the clock so that the tick count reads ms.
void HeadlessSetStartMs(uint32_t ms);

// Sets the counter to an exact value (the tick count follows).
void HeadlessSetCounter(int64_t count);

// The counter as it stands, without advancing it.
int64_t HeadlessCounter();

// Ticks per second of the counter; also the unit of the step. Must be 1000 or more.
void HeadlessSetFrequency(int64_t ticksPerSecond);

// How far each read of the performance counter advances the clock, in ticks (0 or more).
void HeadlessSetCounterStep(int64_t ticks);

// Moves the clock forward by a number of ticks.
void HeadlessAdvanceClock(int64_t ticks);

// Moves the clock to the next refresh boundary of the 60 Hz display, as a presented frame does.
void HeadlessAdvanceToNextRefresh();

// Makes a named service fail (failing = true) or work again. Names: "counter" (the performance
// counter cannot be read), "frequency" (there is no high-resolution counter), and the services
// of platform/backend.h ("display", "3d", "input", "mouse", "sound", "screen"), which the
// backend then does not offer. Unknown names are kept and simply never asked.
// "sound-device" lets the sound library load while creating its device fails; "sound-level"
// makes the device refuse its cooperative level, and "sound-primary" its primary buffer, both
// after the device was made.
void HeadlessSetServiceFailing(const char* service, bool failing);

// Whether a named service was made to fail.
bool HeadlessServiceFails(const char* service);

// The number of frames presented so far; frame 1 is the first presentation of the run.
int32_t HeadlessPresentedFrames();

// The audio output: 16-bit stereo frames at this rate, mixed in virtual time. It opens with the
// first sound device; from then on every change to a voice and every look at the output first
// mixes up to the clock as it stands, so the same calls at the same clock give the same sound.
constexpr int32_t HeadlessAudioRate = 44100;

// Keeps the output from now on, for a WAV file at path that HeadlessFlushAudio writes; null
// stops keeping it and forgets what was kept.
void HeadlessSetAudioCapture(const char* path);

// Mixes up to now and writes all the output kept so far as a WAV file (PCM, 2 channels, 16-bit,
// HeadlessAudioRate). True when written, or when nothing is being kept; false when the file
// cannot be written. Process exit calls it too.
bool HeadlessFlushAudio();

// Mixes up to now and gives all the output kept so far: left and right samples in turn.
std::vector<int16_t> HeadlessCapturedAudio();

// Calls that the sound device and its buffers received, by method name ("DirectSoundCreate",
// "SetCooperativeLevel", "CreateSoundBuffer", "Lock", "Unlock", "Play", "Stop",
// "SetCurrentPosition", "Release"), failed ones included; null counts all of them.
int32_t HeadlessSoundCallCount(const char* method);

// The dwFlags of the last CreateSoundBuffer call that passed a description (the device accepts
// any subset of the capabilities it knows, so only this shows which were asked for); 0 when
// there was none since the reset.
uint32_t HeadlessLastSoundBufferFlags();

// ----- Message boxes -----------------------------------------------------------------------
// Boxes are answered at once: OK with IDOK, Yes/No with the answer set here (Yes by default).

void HeadlessSetMessageBoxAnswer(bool yes);

struct HeadlessMessageBox {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
    uint32_t buttons;     // MB_OK or MB_YESNO
    int32_t answer;
};

// Every box shown since the last reset, in order.
const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes();

// ----- Switching away and back -------------------------------------------------------------

// The program goes to the background (its active window is deactivated, foreground input
// devices are lost) or comes back, now.
void HeadlessSwitchAway();
void HeadlessSwitchBack();

// ----- Input ---------------------------------------------------------------------------------
// Input reaches the window system and the input devices exactly as a desktop's events would.

// Now: relative mouse motion; the motion that brings the pointer (below) to x, y; mouse
// button 1, 2 or 3 down or up; a key by scan code down or up; the desktop's close request.
void HeadlessMouseMotion(int32_t dx, int32_t dy);
void HeadlessMouseMoveTo(int32_t x, int32_t y);
void HeadlessMouseButton(int32_t button, bool down);
void HeadlessKey(uint8_t scanCode, bool down);
void HeadlessRequestClose();

// The pointer that a reader of the mouse device builds: it starts at (0, 0), and after each
// read that returned its events with DI_OK, it moves by their summed motion and is clamped to
// the size of the device's window (0 .. width - 1, 0 .. height - 1).
void HeadlessPointer(int32_t* x, int32_t* y);

// Scripted input: one event per line, "FRAME COMMAND ARGS", '#' starts a comment. Commands:
// move DX DY, moveto X Y, press B, release B (B 1..3), keydown CODE, keyup CODE (scan code
// 0..255, decimal or 0x hex), focus lost, focus gained. The events of frame F are delivered
// once F - 1 frames have been presented (frame 1's from the start), when the program next looks
// for messages or reads an input device; events of one frame in the order of the lines. While
// the program is switched away it presents nothing, so there each look for messages lets the
// next scripted frame's events arrive at once (a script that never brings the program back
// leaves it waiting in the background for ever, as a desktop would).
// Replaces any earlier script. On a malformed line the script stays as it was, and false is
// answered with "line N: what is wrong" in *error (when not null).
bool HeadlessSetInputScript(const char* text, std::string* error);

// The same from a file; false also when the file cannot be read.
bool HeadlessLoadInputScript(const char* path, std::string* error);

// Adds the events of a script text to the script in play, after its pending events of the same
// frames; events already delivered are forgotten. Events for frames whose turn has passed arrive
// at the next look. On a malformed line nothing is added (false, as above).
bool HeadlessAddInputEvents(const char* text, std::string* error);

// Events of the script not yet delivered.
int32_t HeadlessPendingInputEvents();

// ----- The desktop -------------------------------------------------------------------------

// Whether the program's window is shown, and its title.
bool HeadlessWindowShown();
std::string HeadlessWindowTitle();

bool HeadlessCursorVisible();

// Whether the mouse is captured (acquired exclusively, confinement not lifted).
bool HeadlessMouseCaptured();

// The timeBeginPeriod requests not yet given back.
int32_t HeadlessTimerPeriods();

// How often the process exit has closed the backend down (0 or 1 in a real run).
int32_t HeadlessCloseDowns();
// The display: a 60 Hz monitor whose 24- and 32-bit modes have red in the high byte
// (red mask 0x00FF0000) and whose 16-bit mode is 5-6-5 (green mask 0x07E0).
constexpr uint32_t HeadlessDefaultMonitorFrequency = 60;

// The red mask of the 24- or 32-bit mode (0x00FF0000 or 0x000000FF; blue takes the other end)
// or the green mask of the 16-bit mode (0x07E0 for 5-6-5, 0x03E0 for 5-5-5). Other depths or
// masks are ignored.
void HeadlessSetModeMask(uint32_t bitCount, uint32_t mask);

// The refresh rate the display reports; 0 makes it unknown, so the monitor frequency query
// fails. The presentation's pacing stays at 60 Hz either way.
void HeadlessSetMonitorFrequency(uint32_t hertz);

// Writes every every-th presented frame (frames every, 2 * every, ...) as dir/frame-NNNNNN.png,
// NNNNNN the presented-frame number, converted from the mode's format to 8-bit RGB. The folder
// is made if missing. A null dir or every below 1 ends the capture.
void HeadlessSetCapture(const char* dir, int32_t every);

// Called after each presented frame (counted, captured, clock moved on) with its number; the
// headless runner writes its trace and ends the run there. Null for none.
using HeadlessPresentHook = void (*)(int32_t frame);
void HeadlessSetPresentHook(HeadlessPresentHook hook);

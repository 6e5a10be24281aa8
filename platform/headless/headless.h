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
#include <string_view>
#include <vector>

// Defaults of the virtual clock.
constexpr uint32_t HeadlessDefaultStartMs = 1000000;
constexpr int64_t HeadlessDefaultFrequency = 10000000;  // 100 ns per tick
constexpr int64_t HeadlessDefaultCounterStep = 1000;    // 100 us per counter read
constexpr int64_t HeadlessRefreshRate = 60;

// Back to the defaults: clock at the default start, default frequency and step, no service
// failing, no frame presented, no pass and no pass hooks, no sound playing or kept (a WAV
// file being written is closed as it stands; the output held, at the file's own limit), no
// sound call counted; no window, class or queued message, the program in the foreground, the cursor
// shown and free, no key or button down, no input script, Yes to every question, no message box
// recorded; the display's defaults, no lock refused and no capture; every output written, no
// close hook.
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

// The first time the program asks for one of the services of platform/backend.h that was made
// to fail, standard error says so in one line ("headless: no mouse (made to fail)").

// Whether a named service was made to fail.
bool HeadlessServiceFails(const char* service);

// The number of frames presented so far.
int32_t HeadlessPresentedFrames();

// ----- Passes --------------------------------------------------------------------------------
// A pass is one run of a loop of the program that presents frames (the frame loop, the title,
// its screens, the intro): its message loop, which takes every message (PeekMessageA for any
// window and message with PM_REMOVE until none is left), then its flip. It ends with its frame
// presented, or, when none is (the program is switched away, or the flip found display memory
// lost), at the program's next look for messages or input; while the pause waits
// (BackendAwaitEvents), each wait ends a pass. A frame presented without a message
// loop before it is a pass of its own. Pass 1 is the first of the run. Scripted input and
// captures are keyed by pass, so time goes on in passes while the program is in the background.

// The passes ended so far.
int32_t HeadlessPasses();

// Called when the message loop of a pass has found the queue empty (drained, with the pass's
// number; not for a pass of a frame presented alone) and when the pass ends (ended, with its
// number and whether its frame was presented). What the program holds at the drain is what it
// holds at the end of its pass: the flip changes nothing of it. Either may be null.
struct HeadlessPassHooks {
    void (*drained)(int32_t pass);
    void (*ended)(int32_t pass, bool presented);
};
void HeadlessSetPassHooks(const HeadlessPassHooks& hooks);

// The audio output: 16-bit stereo frames at this rate, mixed in virtual time. It opens with the
// first sound device; from then on every change to a voice and every look at the output first
// mixes up to the clock as it stands, so the same calls at the same clock give the same sound.
constexpr int32_t HeadlessAudioRate = 44100;

// Keeps the output from now on, in a WAV file at path (PCM, 2 channels, 16-bit,
// HeadlessAudioRate) that is written as the sound is mixed, in memory of a constant size; a
// file kept before gets its sizes and is closed. Null stops keeping and forgets what was kept.
// The file is made at once, so that a place where it cannot be written (or not at any place: a
// pipe) shows before the run rather than at its end: false then, reported as an output failure
// (below); the output is held all the same. The first write that fails is reported and ends
// the file; what was written stays.
bool HeadlessSetAudioCapture(const char* path);

// Mixes up to now and writes all the output kept so far, with the file's sizes set for it.
// True when written, or when nothing is being kept; false when the file cannot be written
// whole (what was written stays, with its sizes), reported as an output failure. Process exit
// calls it too and closes the file.
bool HeadlessFlushAudio();

// The most sample bytes a WAV file takes, rounded down to whole frames: by default what its
// 32-bit sizes can count (4 GiB less the header); tests ask for less. The output beyond it is
// left out of the file, reported once as an output failure.
void HeadlessSetAudioFileLimit(uint32_t sampleBytes);

// Whether the output kept is also held in memory for HeadlessCapturedAudio: yes by default;
// the runner says no, so that a long run's sound takes no memory.
void HeadlessHoldCapturedAudio(bool hold);

// Mixes up to now and gives all the output held so far: left and right samples in turn.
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

// With closed set, every box is met by the desktop's close request while it is up: the program
// is asked to close (as HeadlessRequestClose) and the box answers as one closed without a
// button, IDOK or IDNO.
void HeadlessSetMessageBoxClosed(bool closed);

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

// Where "moveto" reads the pointer it aims from, as the program's reader of the mouse device
// keeps it (the runner: the mouse module's MouseX and MouseY), so that nobody keeps a copy of
// how the reader moves and clamps it. (0, 0) until one is named; null names none. Kept across
// resets.
void HeadlessSetPointerSource(void (*pointer)(int32_t* x, int32_t* y));

// Scripted input: one event per line, "FRAME COMMAND ARGS", '#' starts a comment. Commands:
// move DX DY, moveto X Y, press B, release B (B 1..3), keydown CODE, keyup CODE (scan code
// 0..255, decimal or 0x hex), focus lost, focus gained, close (the desktop's close request). FRAME is a pass (above): the events of
// pass F are delivered once F - 1 passes have ended (pass 1's from the start), when the program
// next looks for messages or reads an input device; events of one pass in the order of the
// lines. Passes go on while the program is switched away, so a script keeps its time there.
// Replaces any earlier script. On a malformed line (a NUL byte anywhere in it is one, and so is a
// line of more than 4096 bytes) the script stays as it was, and false is answered with "line N:
// what is wrong" in *error (when not null); the words of the line it shows are escaped.
bool HeadlessSetInputScript(std::string_view text, std::string* error);

// The same from a file; false also when the file cannot be read ("cannot read PATH: REASON") or
// holds more than 64 MiB ("larger than 64 MiB, ..."), found before more of it is read.
bool HeadlessLoadInputScript(const char* path, std::string* error);

// Adds the events of a script text to the script in play, after its pending events of the same
// frames; events already delivered are forgotten. Events for frames whose turn has passed arrive
// at the next look. On a malformed line nothing is added (false, as above).
bool HeadlessAddInputEvents(std::string_view text, std::string* error);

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

// ----- Outputs and process exit --------------------------------------------------------------
// An output failure is a file that the backend, or the program through the close hook, could
// not write. The backend reports each of its own on standard error when it finds it, as
// "capture: cannot write FILE: REASON" or "audio: cannot write FILE: REASON". Process exit
// writes the audio out and calls the close hook; when some output failed since the reset, a
// process exit with code 0 ends with status 1 instead.

// Whether no output has failed since the reset.
bool HeadlessOutputsWritten();

// Marks an output as failed, for what the program writes beside the backend (already reported).
void HeadlessOutputFailed();

// Called once at process exit, after the audio is written out and before the process ends, to
// finish what the program writes; it marks its own failures. Null for none.
void HeadlessSetCloseHook(void (*close)());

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

// The next count locks of any surface fail with DDERR_SURFACEBUSY, as while someone else holds
// the surface; 0 ends a refusal still pending. For tests of what a failed lock leaves behind.
void HeadlessRefuseLocks(int32_t count);

// Writes the frame of every every-th pass (passes every, 2 * every, ...), when it is presented, as
// dir/frame-NNNNNN.png, NNNNNN the pass, converted from the mode's format to 8-bit RGB. The
// folder is made if missing; false, with no capture, when it cannot be. Each frame is written
// aside and renamed into place (platform/additions/file_output.h), so a link, a folder or a
// device under its name is left as it is and not written through. The first frame that cannot
// be written ends the capture; the frames before it stay. Both are output failures (above). A null dir or every below 1 ends the capture (true).
bool HeadlessSetCapture(const char* dir, int32_t every);

// Called after each presented frame (captured, clock moved on, counted, its pass ended) with the
// count of presented frames. Null for none.
using HeadlessPresentHook = void (*)(int32_t frame);
void HeadlessSetPresentHook(HeadlessPresentHook hook);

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

// Defaults of the virtual clock.
constexpr uint32_t HeadlessDefaultStartMs = 1000000;
constexpr int64_t HeadlessDefaultFrequency = 10000000;  // 100 ns per tick
constexpr int64_t HeadlessDefaultCounterStep = 1000;    // 100 us per counter read
constexpr int64_t HeadlessRefreshRate = 60;

// Back to the defaults: clock at the default start, default frequency and step, no service
// failing, no frame presented, the display's defaults and no capture.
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
void HeadlessSetServiceFailing(const char* service, bool failing);

// Whether a named service was made to fail.
bool HeadlessServiceFails(const char* service);

// The number of frames presented so far; frame 1 is the first presentation of the run.
int32_t HeadlessPresentedFrames();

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

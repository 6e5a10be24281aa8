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
#include <vector>

// Defaults of the virtual clock.
constexpr uint32_t HeadlessDefaultStartMs = 1000000;
constexpr int64_t HeadlessDefaultFrequency = 10000000;  // 100 ns per tick
constexpr int64_t HeadlessDefaultCounterStep = 1000;    // 100 us per counter read
constexpr int64_t HeadlessRefreshRate = 60;

// Back to the defaults: clock at the default start, default frequency and step, no service
// failing, no frame presented, no sound playing or kept, no sound call counted.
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
// "sound-device" lets the sound library load while creating its device fails.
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

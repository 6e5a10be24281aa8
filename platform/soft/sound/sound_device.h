// The sound device's bookkeeping that the backends see: how many calls the device and its
// buffers received, by method, so that a test can tell that a program made no sound call, and
// the capabilities that the last buffer was asked for (the device takes any subset of those it
// knows, so nothing else shows them).
#pragma once

#include <cstdint>

// Calls received so far of one method ("DirectSoundCreate", "SetCooperativeLevel",
// "CreateSoundBuffer", "Lock", "Unlock", "Play", "Stop", "SetCurrentPosition", "Release"),
// failed ones included; of all of them for null; 0 for an unknown name.
int32_t SoundCallCount(const char* method);

// The dwFlags of the last CreateSoundBuffer call that passed a description, refused or not;
// 0 when there was none.
uint32_t LastSoundBufferFlags();

// Back to no call received.
void ResetSoundCallCounts();

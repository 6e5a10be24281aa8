// The sound device's bookkeeping that the backends see: how many calls the device and its
// buffers received, by method, so that a test can tell that a program made no sound call.
#pragma once

#include <cstdint>

// Calls received so far of one method ("DirectSoundCreate", "SetCooperativeLevel",
// "CreateSoundBuffer", "Lock", "Unlock", "Play", "Stop", "SetCurrentPosition", "Release"),
// failed ones included; of all of them for null; 0 for an unknown name.
int32_t SoundCallCount(const char* method);

// Back to no call received.
void ResetSoundCallCounts();

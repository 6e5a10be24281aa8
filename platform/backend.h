// The thin end that each backend supplies (platform/sdl/ for play, platform/headless/ for tests
// and tools). Everything else of the platform is portable code in platform/soft/ that calls
// these. The system itself never includes this header.
#pragma once

#include <cstdint>

// Whether the backend offers a service: "display" (the display library), "3d", "input" (the
// input library), "mouse", "sound", "screen" (display modes). Unknown names are offered.
bool BackendHasService(const char* service);

// The sound library ("sound") can be there while its device is not: "sound-device" is asked
// each time a device is created.

// Opens the audio output, which from then on pulls the sound device's mix (MixAudio) in its own
// time. The output rate in frames per second, or 0 when there is no output.
int32_t BackendOpenAudio();

// Lets an output that mixes in the program's own time catch up to now. The sound device calls it
// before every change to a voice.
void BackendCatchUpAudio();

// Closes the audio output and writes out whatever the backend keeps of it. Process exit calls it.
void BackendCloseAudio();

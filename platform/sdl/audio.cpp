// The play backend's audio output. Until SDL's audio device is opened here, there is no output:
// the sound device cannot be created and the game runs without sound.
#include "platform/backend.h"

int32_t BackendOpenAudio() { return 0; }

void BackendCatchUpAudio() {}

void BackendCloseAudio() {}

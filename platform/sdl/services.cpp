// Which services the play backend offers.
#include "platform/backend.h"

// Every service, until the window, audio and input subsystems report what they could open.
bool BackendHasService(const char* /*service*/) { return true; }

// The thin end that each backend supplies (platform/sdl/ for play, platform/headless/ for tests
// and tools). Everything else of the platform is portable code in platform/soft/ that calls
// these. The system itself never includes this header.
#pragma once

// Whether the backend offers a service: "display" (the display library), "3d", "input" (the
// input library), "mouse", "sound", "screen" (display modes). Unknown names are offered.
bool BackendHasService(const char* service);

// Shared between the files of the headless backend; not for tests or the system.
#pragma once

#include <cstdint>

// Puts the virtual clock back to its defaults.
void ResetHeadlessClock();

// Counts one presented frame; the presentation calls it once per frame shown.
void CountPresentedFrame();

// Back to no frame presented.
void ResetPresentedFrames();

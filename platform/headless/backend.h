// Shared between the files of the headless backend; not for tests or the system.
#pragma once

// Puts the virtual clock back to its defaults.
void ResetHeadlessClock();

#include "platform/soft/switching.h"

// The display and input devices hook in here as they arrive.
void NotifySwitchedAway() {}

void NotifySwitchedBack() {}

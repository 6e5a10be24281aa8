#include "platform/soft/switching.h"

#include "platform/soft/display.h"

// The display and input devices hook in here as they arrive.
void NotifySwitchedAway() {
    DisplaySwitchedAway();
}

void NotifySwitchedBack() {
    DisplaySwitchedBack();
}

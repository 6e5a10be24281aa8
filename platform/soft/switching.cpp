#include "platform/soft/switching.h"

#include "platform/soft/input_device.h"

// The display and input devices hook in here as they arrive.
void NotifySwitchedAway() {
    InputDevicesForegroundChanged();  // foreground keyboard and mouse devices are lost
}

void NotifySwitchedBack() {}

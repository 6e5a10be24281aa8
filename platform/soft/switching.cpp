#include "platform/soft/switching.h"

#include "platform/soft/display.h"
#include "platform/soft/input_device.h"

void NotifySwitchedAway() {
    InputDevicesForegroundChanged();  // foreground keyboard and mouse devices are lost
    DisplaySwitchedAway();
}

void NotifySwitchedBack() { DisplaySwitchedBack(); }

#include "platform/soft/window/switching.h"

#include "platform/soft/display/display.h"
#include "platform/soft/input/input_device.h"

void NotifySwitchedAway() {
    InputDevicesForegroundChanged();  // foreground keyboard and mouse devices are lost
    DisplaySwitchedAway();
}

void NotifySwitchedBack() { DisplaySwitchedBack(); }

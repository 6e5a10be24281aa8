// The keyboard: 256 keys by scan code, the state of the physical keyboard as the backend
// reports it. Every keyboard device reads the same keys.
#pragma once

#include <cstdint>

#include "platform/soft/input/input_device.h"

// A new keyboard device, or null when out of memory.
InputDevice* CreateKeyboardDevice();

// A key went down or up; false (and nothing reported) when it already was so.
bool KeyboardKeyChanged(uint8_t scanCode, bool down);

bool KeyboardKeyDown(uint8_t scanCode);

// Every key up.
void ResetKeyboard();

// Key codes between the worlds: the keyboard's scan codes (DIK_*), the USB HID usages that
// backends such as SDL report, the names that browsers give keys (KeyboardEvent.code), and the
// virtual keys of the window system's key messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/backend_calls.h"

// The virtual key of a scan code for the key messages, 0 for keys that send none.
uint32_t VirtualKeyFromDik(uint8_t scanCode);

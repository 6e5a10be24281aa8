// Key codes between the worlds: the keyboard's scan codes (DIK_*), the USB HID usages that
// backends such as SDL report, the names that browsers give keys (KeyboardEvent.code), and the
// virtual keys of the window system's key messages.
#pragma once

#include <cstdint>
#include <string_view>

// The scan code of a key given by its USB HID usage (keyboard page), 0 for keys without one.
uint8_t DikFromUsbHidUsage(uint32_t usage);

// The USB HID usage (keyboard page) of a key given by its browser name ("KeyA", "ArrowLeft",
// "ControlLeft", ...), 0 for names without one.
uint32_t UsbHidUsageFromKeyName(std::string_view name);

// The virtual key of a scan code for the key messages, 0 for keys that send none.
uint32_t VirtualKeyFromDik(uint8_t scanCode);

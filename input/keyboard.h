// The keyboard: a snapshot of all 256 key states by scan code (DIK_ESCAPE 1, DIK_SPACE 57, ...),
// read once per frame through a shared keyboard device that works only while the program's
// window is in the foreground. Also the one input object that the keyboard and the mouse share,
// counted by its users.
//
// The device is set up on its first poll, so it may be made before MainWindow exists. A read
// that fails (the program is in the background) sets the device up again on the next poll;
// until a read succeeds every key reads as up. Used from the program's thread only.
#pragma once

#include <cstdint>

#include "platform/dinput.h"

// The shared input object, made from "DINPUT.DLL" on first demand; null when there is none.
// Counts one use whether or not it succeeds.
IDirectInput7* AcquireDirectInput();

// Ends one use; the last one releases the object and the library.
void ReleaseDirectInput();

// Makes the keyboard device with the standard keyboard format. Non-zero on success (at once
// when the device exists already), 0 on failure; counts one use of the input object either way.
int32_t InitKeyboard();

// Reads the 256 key states, setting the device up first where needed. 1 when they were read,
// 0 when the read failed (every key then reads as up until a later poll succeeds).
int32_t PollKeyboard();

// 128 while the key of that scan code was down at the last successful poll, else 0.
int32_t IsKeyDown(int32_t code);

// Gives the device and the use of the input object back, if InitKeyboard was called.
void ReleaseKeyboard();

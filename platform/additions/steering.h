// Keys and a gamepad stand in for the mouse: they move the pointer and hold its buttons through
// the window system's mouse delivery, so the game reads them exactly as it reads the mouse,
// which stays first (a button is down while the mouse or a stand-in holds it).
//
// Keys: the arrows and W, A, S, D move the pointer, starting slowly and speeding up to cross the
// screen's width in about a second; Left Ctrl holds button 1, Left Shift button 2; P and Pause
// pause (platform/additions/pause.h). The keys still reach the keyboard as every key does. On a
// gamepad the d-pad moves as the arrows do, the left stick at a speed that follows how far it
// is pushed; A, B and X or either trigger hold buttons 1, 2 and 3, Start pauses, Back is
// Escape. Motion is made once a flip, for the time since the last one on the millisecond clock.
// A stand-in let go before the game has read its press holds the button until the first flip
// after that read, so that a tap shorter than a frame is still a click.
#pragma once

#include <cstdint>

#include "platform/backend_calls.h"

// A key went down or up (the window system tells every change).
void SteeringKey(uint8_t scanCode, bool down);

// Called once a flip: the releases held back for presses read since are made, and the pointer
// moves by what the held directions and the stick make of the time since the last call (a long
// gap counts as a short one, so a stall does not throw it).
void SteerPointer();

// Nothing held, nothing moving.
void ResetSteering();

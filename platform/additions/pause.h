// The player's pause. P, Pause or the gamepad's Start asks for it; the next flip then holds the
// program: no pass of the game runs, the sound fades out and stays where it was, mouse motion is
// dropped, the mouse is let go, and the frozen picture is shown dimmed with "PAUSE" over it
// until the key comes again; in between the program presents nothing (unless the window asks
// for its picture again) and sleeps until an event. Keys, buttons and focus changes still
// arrive and wait for the game, so a switch away while paused stays paused; the desktop's
// close request ends the program as it would in play. On resume the mouse is captured again
// if its device still holds it.
#pragma once

#include "platform/backend.h"

// P or Pause went down: pauses at the next flip, or ends the pause.
void TogglePause();

bool Paused();

// Called after each flip with the frame it presented: while a pause is asked for, shows the
// pause over that frame and returns only when the pause ends.
void HoldWhilePaused(const PresentedFrame& shown);

// No pause.
void ResetPause();

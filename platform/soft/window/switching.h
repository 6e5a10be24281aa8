// What the devices do when the program is switched away and back. The window system calls
// these as it delivers deactivation and activation; the devices that care act on them (display
// memory is lost, input devices lose their acquisition).
#pragma once

// The program's window was deactivated: it is in the background now.
void NotifySwitchedAway();

// The program is in the foreground again after a switch away, and has handled the deactivation
// that the switch away brought.
void NotifySwitchedBack();

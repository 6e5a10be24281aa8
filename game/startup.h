// The program's entry and its one exit path.
//
// The entry brings every subsystem up in a fixed order, stops with a German message box when a
// required service is missing, asks whether to play with sound, opens the screen, loads the
// eighteen pack entries, shows the title and runs the frame loop for ever. The exit path is the
// only way the process ends, always with exit code 0.
#pragma once

// The entry: never returns.
[[noreturn]] void GameMain();

// Releases every subsystem in order; each step does nothing for a subsystem that never started.
void ShutDown();

// The exit path: ShutDown, destroy AppHeap, end the process with exit code 0.
[[noreturn]] void ExitGame();

// The program's entry and its one exit path.
//
// The entry brings every subsystem up in a fixed order, stops with a German message box when a
// required service is missing, asks whether to play with sound, opens the screen, loads the
// eighteen pack entries, shows the title and runs the frame loop for ever. The exit path is the
// only way the process ends: with exit code 0 when the player ends the game (the menu's
// "Beenden" or the desktop's close request), with 1 after a failed start.
#pragma once

#include <cstdint>
#include <vector>

// What the program tells the start-up before the entry; the defaults are the game's own.
struct StartOptions {
    // The data pack to read; null for none (the game runs without its pictures and sounds).
    const char* packPath = "shooter.pak";
    // With no pack: the box "Die Datei shooter.pak wurde nicht gefunden" and a failed start.
    bool packRequired = false;
    // IDYES or IDNO answers the sound question without asking it; 0 asks.
    int32_t soundAnswer = 0;
    // Told after loading which entries (1 = the first) failed their check; null for nobody.
    void (*damagedEntries)(const char* packPath, const std::vector<int32_t>& entries) = nullptr;
};

// Takes the options for the next GameMain.
void SetStartOptions(const StartOptions& options);

// The entry: never returns.
[[noreturn]] void GameMain();

// Releases every subsystem in order; each step does nothing for a subsystem that never started.
void ShutDown();

// The exit path: ShutDown, destroy AppHeap, end the process: exit code 0, or 1 once the start
// has failed.
[[noreturn]] void ExitGame();

// Between games: the title menu with its enemy and fireworks screens, the intro zoom of the
// first entry, and the game-over letters of the frame loop.
//
// Entering the title is what starts a new game: it resets the counters (shots, particles and
// backdrop items in flight, and the banner, carry over) and returns once item 1 is chosen.
#pragma once

// Which screen the program shows, for the headless runner's trace: set before each flip.
enum class Screen { Intro, Title, Enemies, Fireworks, Play };
extern Screen CurrentScreen;

// The title routine: new-game values, the intro on the first entry, then one menu pass per frame
// until item 1 is chosen. Item 4 ends the program through the exit path.
void RunTitleScreen();

// The intro: the picture grows from the centre to 598 x 598 and then fades; 553 frames.
void PlayIntro();

// Lowers the game-over letters by one pixel, down to 300, and draws them.
void DrawGameOver();

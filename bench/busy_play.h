// The game in busy play, for the benchmarks of the native and the web build: the game entered up
// to its first frame on the headless backend (the real pack), then set to play with a full
// wave, the ship's burst, 300 enemy particles and 100 backdrop items before every frame.
#pragma once

// GameMain up to the first frame it presents (the intro's first); false if it never got there.
// The sound question's box, which the platform notes on standard error, is not shown.
bool EnterGame();

// The game up to its first frame (once a process), then in play as EnterPlay leaves it, with
// no refresh rate reported, so that the presentation does not pace; false when it did not start.
bool StartGameHere();
bool GameStartedHere();

// The game, entered, put in play as the title routine leaves it: new-game values, no loop
// sounding; false without the pack's cell sheet.
bool EnterPlay();

// The same busy state before every frame: a wave in full, the ship just lost (its burst of
// 108), 30 enemies just burst (300 particles) and 100 backdrop items down the screen.
void SetUpBusyFrame();

// The frame loop: one pass is one frame of play, in a fixed order of 31 steps, from the wave
// banner to the flip. It keeps no state of its own; everything is in GameState.
#pragma once

#include "core/list.h"

// The animation tick: TickFlag = 1 when more than TickInterval milliseconds have passed since
// LastTickTime (which then becomes now), else 0.
void UpdateTick();

// One frame of play, steps 1 to 31.
void RunFrame();

// The frame loop: RunFrame for ever.
[[noreturn]] void RunFrameLoop();

// Moves, draws and removes the particles of a list: x by cos(angle) * stepX, y by
// sin(angle) * stepY, drawn as cell at the rounded position, removed when outside 0 .. 800
// across or topLimit .. 600 down. Shared by the frame loop and the fireworks screen.
void MoveParticles(ListVariable& list, float stepX, float stepY, int32_t cell, float topLimit);

// Plays or stops a sound unless the game runs without sound.
void PlayEffect(int32_t number, int32_t mode = 0);
void StopEffect(int32_t number);

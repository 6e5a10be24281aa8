// The eight enemy kinds of the cell sheet, each in 20 animation frames.
//
// Every kind has its own shape, colour and motion: a jellyfish, a crab, an eye orb, a saucer, a
// wasp, a spiked mine, a manta and a crystal. A frame is a phase of one loop, so frame 19 leads
// smoothly back into frame 0.
#pragma once

#include "tools/make_assets/canvas.h"

constexpr int EnemyKinds = 8;
constexpr int AnimationFrames = 20;

// Paints enemy kind 0..7 in animation frame 0..19 into a 32 x 32 cell (canvas (0, 0) is the
// cell's corner), on a transparent canvas.
void PaintEnemy(Canvas& cell, int kind, int frame);

// The full pictures of the game: the title, the enemy screen, the fireworks panel, the wave
// banner and the playfield backdrop.
//
// Each leaves room where the game draws over it: the menu buttons and the high score on the
// title, the enemies in the frames of the enemy screen, the HUD on the backdrop's top band.
#pragma once

#include "tools/make_assets/canvas.h"

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;
constexpr int FireworksPanelWidth = 300;
constexpr int FireworksPanelHeight = 110;
constexpr int BannerWidth = 400;
constexpr int BannerHeight = 90;

// Title: the game's name over a space scene, a quiet panel behind the menu buttons
// (x 325-475, y 220-480) and a plate for the high score digits at (350, 560).
Canvas DrawTitle();

// Enemy screen: heading, a frame under each of the eight enemy positions with its points, and
// the hint to click.
Canvas DrawEnemyScreen();

// The panel drawn at (100, 100) over the fireworks.
Canvas DrawFireworksPanel();

// The wave banner on a transparent canvas; at most 100 high, so that it hides above the screen
// while it waits at y -100.
Canvas DrawWaveBanner();

// Playfield backdrop: deep space, with the light HUD band at the top.
Canvas DrawBackdrop();

// Positions of the eight enemies on the enemy screen (top-left corners of their cells).
struct EnemySlot {
    int x, y;
};
EnemySlot EnemyScreenSlot(int kind);

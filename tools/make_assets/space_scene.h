// Painters for deep space: background gradients, nebulae, star fields and planets.
//
// Shared by the title, the enemy screen, the playfield backdrop and the intro picture, so that
// they look like one universe. Each painter takes a seed; the same seed gives the same sky.
#pragma once

#include <cstdint>

#include "tools/make_assets/canvas.h"

// Vertical gradient from top to bottom colour over the whole canvas (opaque).
void PaintSkyGradient(Canvas& canvas, Color top, Color bottom);

struct NebulaLook {
    double scale = 220.0;    // size of the largest clouds in pixels
    double density = 0.55;   // noise level where clouds begin (higher: fewer clouds)
    double strength = 0.5;   // brightness of the clouds
    Color inner{0.9, 0.3, 0.8};
    Color outer{0.2, 0.3, 0.9};
    double dust = 0.4;       // strength of dark lanes
    uint32_t seed = 1;
};
// Adds glowing clouds of gas as light, with darker dust lanes through them.
void PaintNebula(Canvas& canvas, const NebulaLook& look);

struct StarFieldLook {
    int count = 600;         // stars per 800 x 600 pixels
    double brightness = 1.0;
    int sparkles = 6;        // brightest stars that get spikes
    uint32_t seed = 2;
};
// Stars of many sizes and temperatures inside box.
void PaintStars(Canvas& canvas, Box box, const StarFieldLook& look);

struct PlanetLook {
    double cx = 0, cy = 0, radius = 100;
    double lightX = -0.6, lightY = -0.5;  // direction towards the sun on the screen plane
    Color light{0.4, 0.7, 0.9};           // colours of the lit surface, from bright to dark
    Color dark{0.1, 0.2, 0.4};
    Color atmosphere{0.4, 0.7, 1.0};
    double atmosphereStrength = 0.8;
    double bands = 0.0;                   // > 0: gas giant bands of this many stripes
    double roughness = 1.0;               // strength of the surface pattern
    uint32_t seed = 3;
};
// A shaded planet with its surface pattern, night side and atmosphere.
void PaintPlanet(Canvas& canvas, const PlanetLook& look);

struct RingLook {
    double inner = 1.3, outer = 2.1;  // in planet radii
    double tilt = 0.28;               // ratio of the ring ellipse's height to its width
    double angle = -12;               // degrees, turn of the ring on screen
    Color color{0.85, 0.75, 0.6};
    double opacity = 0.75;
};
// The half of a planet's ring that lies behind it (front false) or in front of it (front true).
void PaintRing(Canvas& canvas, const PlanetLook& planet, const RingLook& ring, bool front);

// A little streak of light: a comet or a shooting star, from head (hx, hy) trailing towards
// (tx, ty).
void PaintComet(Canvas& canvas, double hx, double hy, double tx, double ty, Color c, double strength);

// Maths that gives the same bits on every machine.
//
// The asset generator must produce identical bytes wherever it is built, and the game the same
// frames on every build (native or WebAssembly), so neither calls the C library's sin, cos, exp
// or pow, whose last bits differ between library versions. These are
// written with + - * / and floor only, which IEEE arithmetic rounds the same everywhere. They are
// accurate to about 1e-12, far below what a picture or a 16-bit sample can show.
#pragma once

#include <cstdint>

constexpr double Pi = 3.14159265358979323846;

// Sine and cosine of an angle in turns (1.0 is a full circle).
double SineTurns(double turns);
double CosineTurns(double turns);

// Sine and cosine of an angle in degrees.
double SineDegrees(double degrees);
double CosineDegrees(double degrees);

// 2 to the power x, and e to the power x.
double Exp2(double x);
double Exp(double x);

// Base-2 logarithm of a positive x; -1000 for x <= 0.
double Log2(double x);

// Decibels relative to full scale of an amplitude (1.0 is 0 dB); -1000 for silence.
double Decibels(double amplitude);

// A smooth saturation curve: about x for small x, approaching +-1 for large x.
double SoftClip(double x);

double Clamp(double x, double low, double high);
double Lerp(double a, double b, double t);
// 0 below edge0, 1 above edge1, a smooth S between.
double SmoothStep(double edge0, double edge1, double x);
// Rounds to the nearest integer, halves away from zero.
int32_t RoundToInt(double x);

// A small seeded generator (SplitMix32): the same sequence on every machine.
class SeededRandom {
public:
    explicit SeededRandom(uint32_t seed) : state_(seed) {}
    uint32_t Next();
    // A number in [0, 1).
    double Unit();
    // A number in [low, high).
    double Range(double low, double high);
    // An integer in [0, count).
    int32_t Below(int32_t count);

private:
    uint32_t state_;
};

// A well-mixed hash of integer coordinates and a seed, for noise fields.
uint32_t HashPoint(int32_t x, int32_t y, uint32_t seed);
// The same hash as a number in [0, 1).
double HashUnit(int32_t x, int32_t y, uint32_t seed);

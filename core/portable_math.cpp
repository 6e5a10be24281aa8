// Maths that gives the same bits on every machine (see portable_math.h).
#include "core/portable_math.h"

#include <cmath>

namespace {

// sin(x) for x in [-pi/4, pi/4], Taylor series to x^15.
double SinePoly(double x) {
    // Each term is made from the one before, so no power or factorial is computed: n = 1 divides
    // by 6, n = 2 by a further 20, which gives x^5/120.
    double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 7; ++n) {
        term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// cos(x) for x in [-pi/4, pi/4], Taylor series to x^16.
double CosinePoly(double x) {
    double x2 = x * x;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 8; ++n) {
        term = -term * x2 / static_cast<double>((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

}  // namespace

double SineTurns(double turns) {
    // Reduce to the nearest quarter turn, so that the polynomials only see |y| <= pi/4.
    double t = turns - std::floor(turns);
    double q = t * 4.0;
    // For 0.3 turns q is 1.2, k is 1 and y is 0.2 quarter turns (0.314 rad), so the cosine branch
    // returns 0.951, the sine of 108 degrees.
    double k = std::floor(q + 0.5);
    double y = (q - k) * (Pi / 2.0);
    // From t = 0.875 up, k rounds to 4; the mask folds it back to quarter 0, with y zero or
    // negative.
    switch (static_cast<int>(k) & 3) {
    case 0: return SinePoly(y);
    case 1: return CosinePoly(y);
    case 2: return -SinePoly(y);
    default: return -CosinePoly(y);
    }
}

double CosineTurns(double turns) { return SineTurns(turns + 0.25); }

double SineDegrees(double degrees) { return SineTurns(degrees / 360.0); }

double CosineDegrees(double degrees) { return SineTurns(degrees / 360.0 + 0.25); }

double Exp2(double x) {
    // The limits keep the power within a double's normal range and k small enough for the cast.
    if (x > 1000.0) x = 1000.0;
    if (x < -1000.0) return 0.0;
    double k = std::floor(x);
    double f = x - k;  // [0, 1)
    // e^(f ln 2) by its Taylor series; f ln 2 < 0.7, so 18 terms are plenty.
    double z = f * 0.69314718055994530942;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 18; ++n) {
        term = term * z / static_cast<double>(n);
        sum += term;
    }
    // Scaling by a power of two changes only the exponent. For x = -1.5, k is -2 and f is 0.5, so
    // 1.41421 becomes 0.35355.
    return std::ldexp(sum, static_cast<int>(k));
}

double Exp(double x) { return Exp2(x * 1.44269504088896340736); }

double Log2(double x) {
    // Written as a negated test so that NaN takes this exit too.
    if (!(x > 0.0)) return -1000.0;
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // m in [0.5, 1)
    m *= 2.0;
    exponent -= 1;  // x = m * 2^exponent, m in [1, 2)
    // Centring m around 1 keeps s small enough for 14 terms. For x = 6, m = 1.5 with exponent 2
    // becomes 0.75 with exponent 3, and the result is 3 - 0.415 = 2.585.
    if (m > 1.41421356237309504880) {
        m *= 0.5;
        exponent += 1;
    }
    // ln(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
    double s = (m - 1.0) / (m + 1.0);
    double s2 = s * s;
    double term = s;
    double sum = 0.0;
    for (int n = 0; n < 14; ++n) {
        sum += term / static_cast<double>(2 * n + 1);
        term *= s2;
    }
    return static_cast<double>(exponent) + 2.0 * sum * 1.44269504088896340736;
}

double Decibels(double amplitude) {
    if (!(amplitude > 0.0)) return -1000.0;
    // 20 log10(a) = 20 log2(a) / log2(10)
    return 20.0 * Log2(amplitude) / 3.32192809488736234787;
}

double SoftClip(double x) {
    // The curve reaches exactly 1 at x = 3 (3 * 36 / 108), so the cut-off joins it without a step.
    if (x > 3.0) return 1.0;
    if (x < -3.0) return -1.0;
    double x2 = x * x;
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

double Clamp(double x, double low, double high) { return x < low ? low : (x > high ? high : x); }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

double SmoothStep(double edge0, double edge1, double x) {
    // The edges must differ, because their distance is the divisor.
    double t = Clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

int32_t RoundToInt(double x) {
    // Negative values are mirrored first, so -2.5 gives -3, where floor(x + 0.5) alone would give
    // -2.
    return static_cast<int32_t>(x < 0.0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5));
}

uint32_t SeededRandom::Next() {
    // The step is odd, so the state passes through all 2^32 values before repeating; the mixing
    // below never feeds back into it.
    state_ += 0x9E3779B9u;
    uint32_t z = state_;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

// 24 bits fit a double exactly, so the largest result is 1 - 2^-24 and 1.0 is never reached.
double SeededRandom::Unit() { return static_cast<double>(Next() >> 8) / 16777216.0; }

double SeededRandom::Range(double low, double high) { return low + (high - low) * Unit(); }

int32_t SeededRandom::Below(int32_t count) {
    // The high half of the 64-bit product scales the draw without a remainder: 0x80000000 with
    // count 6 gives 3. A count of 0 gives 0.
    return static_cast<int32_t>((static_cast<uint64_t>(Next()) * static_cast<uint32_t>(count)) >> 32);
}

uint32_t HashPoint(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    h = (h ^ (h >> 12)) * 0x297A2D39u;
    return h ^ (h >> 15);
}

double HashUnit(int32_t x, int32_t y, uint32_t seed) {
    return static_cast<double>(HashPoint(x, y, seed) >> 8) / 16777216.0;
}

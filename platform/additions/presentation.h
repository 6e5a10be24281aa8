// The presentation that the play and web backends share: how large a window opens, where the
// picture lies in it and by which steps it is scaled there, and how long a flip waits for its
// retrace when the display does not pace it.
#pragma once

#include <cstdint>

// A rectangle in the window's drawable pixels.
struct PictureRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    bool operator==(const PictureRect&) const = default;
};

// The largest rectangle of the picture's aspect that fits the output, centred: black bars fill
// the rest. An empty output or picture gives an empty rectangle.
PictureRect FitPicture(int32_t outputWidth, int32_t outputHeight, int32_t pictureWidth,
                       int32_t pictureHeight);

// How the picture reaches the output: first magnified by a whole factor with nearest sampling,
// then, where that does not fill its place yet, filtered linearly to the final size ("sharp
// bilinear"). Every picture pixel so becomes a block of equal size with soft edges at most a
// pixel wide, and strokes of the same width stay of the same weight at any scale.
struct PictureScaling {
    PictureRect to;  // where the picture lies in the output; black elsewhere
    int32_t factor;  // of the nearest step, at least 1
    bool linear;     // whether a linear step from factor times the picture to `to` follows
    bool operator==(const PictureScaling&) const = default;
};

// The picture fitted to the output with its aspect kept (FitPicture), factor the largest whole
// one that the fit holds. With wholeFactorsOnly the picture is shown at the largest whole factor
// that fits, centred, with borders, and never filtered; where not even factor 1 fits, it is
// fitted as without. An empty output or picture gives an empty rectangle and factor 1.
PictureScaling ScalePicture(int32_t outputWidth, int32_t outputHeight, int32_t pictureWidth,
                            int32_t pictureHeight, bool wholeFactorsOnly);

// The whole factor of a window's first size: the largest that keeps picture times factor within
// 90 % of the desktop in both directions, at least 1.
int32_t WindowFactor(int32_t desktopWidth, int32_t desktopHeight, int32_t pictureWidth,
                     int32_t pictureHeight);

// Paces the flips. With vertical sync in effect the present itself waits for the retrace; where
// the display reports no refresh rate, or the renderer does not sync, or presents keep
// returning faster than the display refreshes (some compositors, Xvfb), each flip waits for the
// next boundary of a 60 Hz clock instead. Times are nanoseconds of a monotonic clock.
class RetracePacer {
public:
    static constexpr int64_t SelfPacedHz = 60;
    // Presents looked at before deciding that vertical sync is not in effect.
    static constexpr int32_t Window = 30;

    // The display's refresh rate (0: unknown) and whether the renderer syncs its presents.
    // Starts the judgement anew.
    void Configure(uint32_t refreshHz, bool vsync);

    // A present returned at now: the moment until which the flip must still wait (now when it
    // need not wait).
    int64_t AfterPresent(int64_t now);

    // Whether flips are paced by the 60 Hz clock rather than by the display.
    bool SelfPaced() const { return selfPaced_; }

private:
    bool selfPaced_ = true;
    int64_t refreshPeriod_ = 0;  // ns, of the display
    int32_t counted_ = 0;        // presents in the current window
    int64_t windowStart_ = 0;    // when the window's first present returned
    bool gridStarted_ = false;
    int64_t gridOrigin_ = 0;
};

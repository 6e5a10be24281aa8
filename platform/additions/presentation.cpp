/*
 * Works out in integer arithmetic where a picture lies in its output, how far it is magnified, and
 * until when a flip waits. ScalePicture starts from the rectangle of FitPicture, while
 * WindowFactor stands alone. RetracePacer carries state from one present to the next; once it has
 * switched to its own clock, only Configure can bring it back to the display's pace.
 */
#include "platform/additions/presentation.h"

#include <algorithm>

PictureRect FitPicture(int32_t outputWidth, int32_t outputHeight, int32_t pictureWidth,
                       int32_t pictureHeight) {
    if (outputWidth <= 0 || outputHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {0, 0, 0, 0};
    // Compare the aspects in 64 bits: width-bound when output w / h < picture w / h.
    int64_t width = outputWidth, height = outputHeight;
    // Output 1920x1080 with picture 640x480: 921600 is not below 691200, so the height binds, the
    // width is 1080 * 640 / 480 = 1440 and x is 240. Rounding down keeps the result inside the
    // output.
    if (int64_t{outputWidth} * pictureHeight < int64_t{outputHeight} * pictureWidth)
        height = int64_t{outputWidth} * pictureHeight / pictureWidth;
    else
        width = int64_t{outputHeight} * pictureWidth / pictureHeight;
    return {static_cast<int32_t>((outputWidth - width) / 2),
            static_cast<int32_t>((outputHeight - height) / 2), static_cast<int32_t>(width),
            static_cast<int32_t>(height)};
}

PictureScaling ScalePicture(int32_t outputWidth, int32_t outputHeight, int32_t pictureWidth,
                            int32_t pictureHeight, bool wholeFactorsOnly) {
    PictureRect fit = FitPicture(outputWidth, outputHeight, pictureWidth, pictureHeight);
    // A very narrow output can round a side to zero: 1x1000 with picture 640x480 gives height 0.
    if (fit.width <= 0 || fit.height <= 0) return {fit, 1, false};
    if (wholeFactorsOnly) {
        // For the same 1920x1080 output, min(3, 2) = 2 places 1280x960 at (320, 60). Factor 0
        // means the picture is larger than the output, and the fitted path below takes over.
        int32_t factor = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
        if (factor >= 1) {
            int64_t width = int64_t{pictureWidth} * factor, height = int64_t{pictureHeight} * factor;
            return {{static_cast<int32_t>((outputWidth - width) / 2),
                     static_cast<int32_t>((outputHeight - height) / 2),
                     static_cast<int32_t>(width), static_cast<int32_t>(height)},
                    factor,
                    false};
        }
    }
    // The fit of 1440x1080 holds factor 2, but 1280x960 does not fill it, so a linear step
    // follows. A fit smaller than the picture keeps factor 1 and is shrunk linearly.
    int32_t factor = std::max(1, std::min(fit.width / pictureWidth, fit.height / pictureHeight));
    bool exact = int64_t{pictureWidth} * factor == fit.width &&
                 int64_t{pictureHeight} * factor == fit.height;
    return {fit, factor, !exact};
}

int32_t WindowFactor(int32_t desktopWidth, int32_t desktopHeight, int32_t pictureWidth,
                     int32_t pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
    // picture * factor <= desktop * 9 / 10, in whole numbers.
    int64_t byWidth = int64_t{desktopWidth} * 9 / (int64_t{pictureWidth} * 10);
    // Desktop 1920x1080 and picture 640x480: 17280 / 6400 and 9720 / 4800 both round down to 2.
    int64_t byHeight = int64_t{desktopHeight} * 9 / (int64_t{pictureHeight} * 10);
    return static_cast<int32_t>(std::max<int64_t>(1, std::min(byWidth, byHeight)));
}

void RetracePacer::Configure(uint32_t refreshHz, bool vsync) {
    selfPaced_ = refreshHz == 0 || !vsync;
    refreshPeriod_ = refreshHz ? 1000000000 / int64_t{refreshHz} : 0;
    counted_ = 0;
    gridStarted_ = false;
}

int64_t RetracePacer::AfterPresent(int64_t now) {
    if (!selfPaced_) {
        // A synced present cannot return faster than the display refreshes, on average; a
        // margin keeps the odd early return of a queued frame from counting.
        if (counted_ == 0) windowStart_ = now;
        if (++counted_ <= Window) return now;
        // The 31st present closes 30 intervals. At 60 Hz they should last about 500 ms; under 425
        // ms counts as unsynced. Otherwise this present also opens the next window, so the
        // judgement goes on.
        if ((now - windowStart_) * 100 < refreshPeriod_ * Window * 85) selfPaced_ = true;
        counted_ = 1;
        windowStart_ = now;
        if (!selfPaced_) return now;
    }
    if (!gridStarted_) {
        gridStarted_ = true;
        gridOrigin_ = now;
    }
    // Boundaries at origin + k / 60 s, k counted from the origin so that they never drift.
    int64_t since = now - gridOrigin_;
    // A time before the origin restarts the grid, as k would otherwise be computed from a negative
    // span.
    if (since < 0) {
        gridOrigin_ = now;
        since = 0;
    }
    // 20 ms after the origin, k is 1 + 1 = 2 and the wait ends at 33.3 ms. A late present skips
    // the boundaries it missed.
    int64_t k = since * SelfPacedHz / 1000000000 + 1;
    return gridOrigin_ + k * 1000000000 / SelfPacedHz;
}

#include <gtest/gtest.h>

#include <vector>

#include "platform/additions/presentation.h"

namespace {

TEST(FitPicture, KeepsTheAspectWithBarsCentred) {
    struct Case {
        int32_t outputWidth, outputHeight;
        PictureRect expected;
    };
    const Case cases[] = {
        {800, 600, {0, 0, 800, 600}},        // the picture's own size
        {1024, 768, {0, 0, 1024, 768}},      // same aspect, larger
        {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
        {1280, 1024, {0, 32, 1280, 960}},    // tall: bars above and below
        {3840, 2160, {480, 0, 2880, 2160}},  // a high-DPI drawable
        {2560, 1080, {560, 0, 1440, 1080}},
        {801, 600, {0, 0, 800, 600}},        // odd leftover: the bar on the right is wider
        {640, 480, {0, 0, 640, 480}},        // smaller than the picture
        {1, 1, {0, 0, 1, 0}},                // degenerate, but inside the output
        {0, 600, {0, 0, 0, 0}},
        {800, -1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPicture(c.outputWidth, c.outputHeight, 800, 600), c.expected)
            << c.outputWidth << " x " << c.outputHeight;
    EXPECT_EQ(FitPicture(1920, 1080, 0, 600), (PictureRect{0, 0, 0, 0}));
    // The aspect comparison must not overflow on the largest sizes.
    EXPECT_EQ(FitPicture(INT32_MAX, INT32_MAX, 800, 600),
              (PictureRect{0, 268435456, INT32_MAX, 1610612735}));
}

// Sharp scaling: the nearest step's whole factor is the largest the fit holds, and the linear
// step follows only where the fit is not the picture times that factor.
TEST(ScalePicture, MagnifiesByTheWholeFactorThenFiltersToTheFit) {
    struct Case {
        int32_t outputWidth, outputHeight;
        PictureScaling expected;
    };
    const Case cases[] = {
        {800, 600, {{0, 0, 800, 600}, 1, false}},            // 1:1
        {960, 720, {{0, 0, 960, 720}, 1, true}},             // 1.2
        {1440, 1080, {{0, 0, 1440, 1080}, 1, true}},         // 1.8
        {1920, 1440, {{0, 0, 1920, 1440}, 2, true}},         // 2.4
        {1920, 1080, {{240, 0, 1440, 1080}, 1, true}},       // 1.8 with bars
        {2560, 1440, {{320, 0, 1920, 1440}, 2, true}},       // 2.4 with bars
        {1600, 1200, {{0, 0, 1600, 1200}, 2, false}},        // exactly 2: nearest alone
        {2400, 1801, {{0, 0, 2400, 1800}, 3, false}},        // exactly 3, a row to spare
        {3840, 2160, {{480, 0, 2880, 2160}, 3, true}},       // 3.6
        {1601, 1201, {{0, 0, 1601, 1200}, 2, true}},         // odd: a column more than 2
        {1599, 1199, {{0, 0, 1598, 1199}, 1, true}},         // a pixel short of 2
        {799, 599, {{0, 0, 798, 599}, 1, true}},             // smaller than the picture
        {1366, 768, {{171, 0, 1024, 768}, 1, true}},
        {0, 600, {{0, 0, 0, 0}, 1, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScalePicture(c.outputWidth, c.outputHeight, 800, 600, false), c.expected)
            << c.outputWidth << " x " << c.outputHeight;
    EXPECT_EQ(ScalePicture(1920, 1080, 800, 0, false), (PictureScaling{{0, 0, 0, 0}, 1, false}));
}

// Whole factors only: the picture times the largest whole factor that fits, centred, never
// filtered; where not even 1 fits, the fit as with sharp scaling.
TEST(ScalePicture, WholeFactorsOnlyLeaveBorders) {
    struct Case {
        int32_t outputWidth, outputHeight;
        PictureScaling expected;
    };
    const Case cases[] = {
        {800, 600, {{0, 0, 800, 600}, 1, false}},
        {960, 720, {{80, 60, 800, 600}, 1, false}},         // 1.2
        {1440, 1080, {{320, 240, 800, 600}, 1, false}},     // 1.8
        {1920, 1440, {{160, 120, 1600, 1200}, 2, false}},   // 2.4
        {1920, 1080, {{560, 240, 800, 600}, 1, false}},
        {3840, 2160, {{720, 180, 2400, 1800}, 3, false}},
        {1601, 1201, {{0, 0, 1600, 1200}, 2, false}},       // odd leftover: the wider border right
        {1603, 1203, {{1, 1, 1600, 1200}, 2, false}},
        {1599, 1200, {{399, 300, 800, 600}, 1, false}},
        {799, 599, {{0, 0, 798, 599}, 1, true}},            // too small for 1: fitted
        {0, 0, {{0, 0, 0, 0}, 1, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScalePicture(c.outputWidth, c.outputHeight, 800, 600, true), c.expected)
            << c.outputWidth << " x " << c.outputHeight;
}

TEST(WindowFactor, TheLargestWholeFactorWithin90PercentOfTheDesktop) {
    struct Case {
        int32_t desktopWidth, desktopHeight, factor;
    };
    const Case cases[] = {
        {1920, 1080, 1},  // 1200 rows would need 1334
        {1920, 1440, 2},  // 1728 x 1296 holds 1600 x 1200
        {2560, 1440, 2},
        {3840, 2160, 3},  // 3456 x 1944 holds 2400 x 1800
        {1778, 1334, 2},  // 1600.2 x 1200.6: just
        {1777, 1334, 1},  // 1599.3 wide: just not
        {1778, 1333, 1},  // 1199.7 high: just not
        {800, 600, 1},    // not even factor 1 fits: 1 all the same
        {0, 0, 1},
        {7680, 4320, 6},  // wide: the height decides
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowFactor(c.desktopWidth, c.desktopHeight, 800, 600), c.factor)
            << c.desktopWidth << " x " << c.desktopHeight;
}

constexpr int64_t Second = 1000000000;
constexpr int64_t Tick60 = Second / 60;

// Presents returning at the given moments; the moments each flip was let go.
std::vector<int64_t> Releases(RetracePacer& pacer, const std::vector<int64_t>& returns) {
    std::vector<int64_t> released;
    for (int64_t at : returns) released.push_back(pacer.AfterPresent(at));
    return released;
}

TEST(RetracePacer, WaitsForA60HzClockWhenTheDisplayDoesNotPace) {
    for (auto [refresh, vsync] : {std::pair{0u, true}, std::pair{60u, false},
                                  std::pair{0u, false}}) {
        RetracePacer pacer;
        pacer.Configure(refresh, vsync);
        EXPECT_TRUE(pacer.SelfPaced());
        // Boundaries from the first flip on, whatever the flips' own rhythm; a late flip
        // waits for the next boundary after it, and the boundaries never drift.
        std::vector<int64_t> released =
            Releases(pacer, {5000, 5000 + Tick60 + 10, 5000 + 2 * Tick60 + 20,
                        5000 + 5 * Tick60 + Tick60 / 2, 5000 + 600 * Second / 60 - 1});
        EXPECT_EQ(released, (std::vector<int64_t>{5000 + Second / 60, 5000 + 2 * Second / 60,
                                                  5000 + 3 * Second / 60, 5000 + 6 * Second / 60,
                                                  5000 + 600 * Second / 60}))
            << refresh << " Hz, vsync " << vsync;
    }
}

TEST(RetracePacer, TrustsVerticalSyncThatHoldsTheRate) {
    RetracePacer pacer;
    pacer.Configure(60, true);
    std::vector<int64_t> returns;
    // Synced presents, with the jitter of a queued frame now and then.
    for (int i = 0; i < 100; ++i) returns.push_back(i * Tick60 + (i % 7 == 3 ? -Tick60 / 2 : 0));
    EXPECT_EQ(Releases(pacer, returns), returns);
    EXPECT_FALSE(pacer.SelfPaced());
}

TEST(RetracePacer, PacesItselfOnceSyncedPresentsRunFasterThanTheDisplay) {
    RetracePacer pacer;
    pacer.Configure(60, true);
    // A compositor that reports vertical sync but lets presents through every 10 ms.
    constexpr int64_t Fast = Second / 100;
    std::vector<int64_t> released;
    int64_t now = 0;
    for (int i = 0; i <= RetracePacer::Window; ++i) {
        released.push_back(pacer.AfterPresent(now));
        now += Fast;
    }
    for (int i = 0; i < RetracePacer::Window; ++i) EXPECT_EQ(released[i], i * Fast) << i;
    EXPECT_TRUE(pacer.SelfPaced());
    int64_t decided = RetracePacer::Window * Fast;
    EXPECT_EQ(released.back(), decided + Tick60);
    // From then on it stays paced, however the presents return.
    EXPECT_EQ(pacer.AfterPresent(decided + Tick60 + Fast), decided + 2 * Second / 60);
    EXPECT_TRUE(pacer.SelfPaced());
    // Configuring starts the judgement again.
    pacer.Configure(60, true);
    EXPECT_FALSE(pacer.SelfPaced());
    EXPECT_EQ(pacer.AfterPresent(123), 123);
}

TEST(RetracePacer, AClockSetBackStartsTheBoundariesAgain) {
    RetracePacer pacer;
    EXPECT_EQ(pacer.AfterPresent(Second), Second + Tick60);
    EXPECT_EQ(pacer.AfterPresent(Second / 2), Second / 2 + Tick60);
}

}  // namespace

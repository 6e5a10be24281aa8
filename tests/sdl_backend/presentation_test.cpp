#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/presentation.h"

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

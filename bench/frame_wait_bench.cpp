// The frame wait on the play backend's real clock: the longest of 6 000 waits at the game's rate
// (an interval of 1/101 s, 9.9 ms), measured on the monotonic clock, against the interval. The
// wait restarts its measurement when the low 32 bits of the counter change sign, which costs one
// wait of up to two intervals; the same run measures the counter as it was (1 GHz, a change every
// 2.1 s) and as it is (10 MHz, a change every 215 s). Needs an idle machine: each half busy-waits
// a core for a minute. --waits=N measures N waits.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/timing.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/soft/kernel/real_clock.h"

namespace {

constexpr int32_t Rate = 100;

int32_t Low32Sign(int64_t count) { return static_cast<int32_t>(static_cast<uint32_t>(count)) < 0; }

void Measure(const char* name, int64_t frequency, int waits) {
    SetRealCounterFrequency(frequency);
    if (!SetFrameRate(Rate)) {
        std::fprintf(stderr, "frame_wait_bench: no counter\n");
        std::exit(1);
    }
    double interval =
        1e9 * static_cast<double>(frequency / (Rate + 1)) / static_cast<double>(frequency);
    std::vector<int64_t> lengths;
    lengths.reserve(static_cast<size_t>(waits));
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    int32_t sign = Low32Sign(count.QuadPart), changes = 0;
    WaitFrame();  // sets the reference
    for (int i = 0; i < waits; ++i) {
        int64_t start = BackendMonotonicNanoseconds();
        WaitFrame();
        lengths.push_back(BackendMonotonicNanoseconds() - start);
        QueryPerformanceCounter(&count);
        if (Low32Sign(count.QuadPart) != sign) {
            sign = Low32Sign(count.QuadPart);
            ++changes;
        }
    }
    int64_t longest = 0;
    int over = 0;
    for (int64_t length : lengths) {
        if (length > longest) longest = length;
        if (static_cast<double>(length) > 1.1 * interval) ++over;
    }
    std::printf("%-22s interval %.3f ms, longest of %d waits %.3f ms = %.2f x the interval, "
                "%d waits over 1.1 x, %d sign changes of the low 32 bits\n",
                name, interval / 1e6, waits, static_cast<double>(longest) / 1e6,
                static_cast<double>(longest) / interval, over, changes);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int waits = 6000;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--waits=", 8) == 0) waits = std::atoi(argv[i] + 8);
    if (waits < 1) waits = 1;
    Measure("counter at 1 GHz", 1000000000, waits);
    Measure("counter at 10 MHz", RealCounterFrequency, waits);
    SetRealCounterFrequency(RealCounterFrequency);
    return 0;
}

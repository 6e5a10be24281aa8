// Allocations in the frame loop. The game runs in-process (in a child, since it ends only by
// ending the process) with the autopilot playing, and over a long stretch of busy play every
// block asked for is counted: HeapAlloc and HeapReAlloc on every heap with their caller,
// operator new, and under AddressSanitizer every malloc of the process. The only ones may be
// the elements that InsertElement adds to the entity lists. The autopilot's own work after each
// frame is not counted; switching away is left out, since saving the sprites' pixels then takes
// memory by design.
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "core/list.h"
#include "game/game_state.h"
#include "game/startup.h"
#include "game/title.h"
#include "platform/headless/headless.h"
#include "platform/soft/kernel/system_services.h"
#include "tools/shooter_headless/autopilot.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hooks on every allocation (GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));
#endif

namespace {

// Counting starts this many frames into the first game, once the first wave is up and every
// buffer of the platform has reached its working size, and goes on while the game is in play.
constexpr int32_t WarmUpFrames = 1000;
constexpr int32_t StretchFrames = 4000;

struct Tally {
    bool counting = false;
    long listElements = 0;
    long otherHeap = 0;
    long news = 0;
    long mallocs = 0;
    // The callers of the first other heap blocks and of the first news.
    const void* heapCallers[4] = {};
    int heapCallersKept = 0;
    const void* newCallers[4] = {};
    int newCallersKept = 0;
};

Tally Counts;

void KeepCaller(const void* caller, const void** callers, int* kept) {
    if (*kept < 4) callers[(*kept)++] = caller;
}

// Whether a heap call returns into InsertElement. The few callers seen are remembered, since
// looking a symbol up is slow.
bool FromInsertElement(const void* caller) {
    static const void* known[16];
    static bool answers[16];
    static int kept = 0;
    for (int i = 0; i < kept; ++i)
        if (known[i] == caller) return answers[i];
    Dl_info info;
    bool answer =
        dladdr(caller, &info) && info.dli_saddr == reinterpret_cast<void*>(&InsertElement);
    if (kept < 16) {
        known[kept] = caller;
        answers[kept++] = answer;
    }
    return answer;
}

void CountHeapBlock(HANDLE, size_t, const void* caller) {
    if (!Counts.counting) return;
    if (FromInsertElement(caller)) {
        ++Counts.listElements;
    } else {
        ++Counts.otherHeap;
        KeepCaller(caller, Counts.heapCallers, &Counts.heapCallersKept);
    }
}

#if defined(__SANITIZE_ADDRESS__)
void CountMalloc(const volatile void*, size_t) {
    if (Counts.counting) ++Counts.mallocs;
}
void IgnoreFree(const volatile void*) {}
#endif

std::string CallerName(const void* caller) {
    Dl_info info;
    if (!dladdr(caller, &info)) return "?";
    if (!info.dli_sname) {
        // A function of a file's own: its offset in the program, for addr2line.
        char offset[64];
        std::snprintf(offset, sizeof offset, "%s+0x%zx", info.dli_fname ? info.dli_fname : "?",
                      static_cast<size_t>(static_cast<const char*>(caller) -
                                          static_cast<const char*>(info.dli_fbase)));
        return offset;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.dli_sname;
    std::free(demangled);
    return name;
}

// What the stretch was like, so that the test can tell it was busy.
struct Stretch {
    int32_t first = 0;
    int32_t frames = 0;
    int32_t killFrames = 0;
    int32_t livesLost = 0;
    int32_t shieldFrames = 0;
    int32_t triplesFired = 0;
    int32_t enemyFireFrames = 0;
    int32_t lastScore = 0;
    int32_t lastLives = 0;
    int32_t lastTriples = 0;
    int32_t lastEnemyShotCount = 0;
};

Stretch Seen;
std::string ResultPath;

[[noreturn]] void Report() {
    Counts.counting = false;
    std::FILE* out = std::fopen(ResultPath.c_str(), "w");
    if (out) {
        std::fprintf(out, "%d %d %d %d %d %d %d %ld %ld %ld %ld\n", Seen.first, Seen.frames,
                     Seen.killFrames, Seen.livesLost, Seen.shieldFrames, Seen.triplesFired,
                     Seen.enemyFireFrames, Counts.listElements, Counts.otherHeap, Counts.news,
                     Counts.mallocs);
        for (int i = 0; i < Counts.heapCallersKept; ++i)
            std::fprintf(out, "heap block for %s\n", CallerName(Counts.heapCallers[i]).c_str());
        for (int i = 0; i < Counts.newCallersKept; ++i)
            std::fprintf(out, "operator new for %s\n", CallerName(Counts.newCallers[i]).c_str());
        std::fclose(out);
    }
    _exit(0);
}

int32_t EnemyShotCount() {
    LinkedList* header = GameState.EnemyShots.Header;
    return header ? header->Count : 0;
}

void FramePresented(int32_t frame) {
    bool counting = Counts.counting;
    Counts.counting = false;
    if (counting) {
        // The frame just presented was counted.
        ++Seen.frames;
        if (CurrentScreen != Screen::Play || Seen.frames == StretchFrames) Report();
        Seen.killFrames += GameState.Score != Seen.lastScore;
        Seen.livesLost += GameState.Lives < Seen.lastLives;
        Seen.shieldFrames += GameState.ShieldUp;
        Seen.triplesFired += GameState.TripleShots < Seen.lastTriples;
        Seen.enemyFireFrames += EnemyShotCount() > Seen.lastEnemyShotCount;
    } else if (CurrentScreen == Screen::Play && GameState.Lives > 0 && !Seen.first) {
        static int32_t playFrames = 0;
        if (++playFrames == WarmUpFrames) Seen.first = frame + 1;
    }
    Seen.lastScore = GameState.Score;
    Seen.lastLives = GameState.Lives;
    Seen.lastTriples = GameState.TripleShots;
    Seen.lastEnemyShotCount = EnemyShotCount();
    AutopilotPassEnded(frame);
    if (frame > 200000) Report();  // the game never got going
    Counts.counting = Seen.first != 0 && frame + 1 >= Seen.first;
}

}  // namespace

// Counted only while the game plays, and only in the child; the default forms otherwise.
void* operator new(size_t size) {
    if (Counts.counting) {
        ++Counts.news;
        KeepCaller(__builtin_return_address(0), Counts.newCallers, &Counts.newCallersKept);
    }
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (Counts.counting) {
        ++Counts.news;
        KeepCaller(__builtin_return_address(0), Counts.newCallers, &Counts.newCallersKept);
    }
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }

namespace {

TEST(FrameLoop, AllocatesNothingButListElementsInBusyPlay) {
    ResultPath = ::testing::TempDir() + "frame-allocations-" + std::to_string(getpid()) + ".txt";
    std::filesystem::remove(ResultPath);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::filesystem::current_path(std::filesystem::path(SHOOTER_PAK).parent_path());
        SetHeapObserver(CountHeapBlock);
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree);
#endif
        HeadlessSetPresentHook(FramePresented);
        AutopilotSettings settings;
        settings.seed = 3;
        settings.switchAway = false;
        StartAutopilot(settings);
        GameMain();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    std::FILE* in = std::fopen(ResultPath.c_str(), "r");
    ASSERT_NE(in, nullptr) << "no result from the game";
    Stretch s;
    Tally t;
    ASSERT_EQ(std::fscanf(in, "%d %d %d %d %d %d %d %ld %ld %ld %ld\n", &s.first, &s.frames,
                          &s.killFrames, &s.livesLost, &s.shieldFrames, &s.triplesFired,
                          &s.enemyFireFrames, &t.listElements, &t.otherHeap, &t.news,
                          &t.mallocs),
              11);
    std::string callers;
    char line[512];
    while (std::fgets(line, sizeof line, in)) callers += line;
    std::fclose(in);
    std::filesystem::remove(ResultPath);

    // Busy: a long stretch of play with kills, lost lives, the shield, triple shots and fire.
    ASSERT_NE(s.first, 0) << "the game never reached play";
    EXPECT_GE(s.frames, 3000) << "from frame " << s.first;
    EXPECT_GE(s.killFrames, 50);
    EXPECT_GE(s.livesLost, 1);
    EXPECT_GT(s.shieldFrames, 0);
    EXPECT_GT(s.triplesFired, 0);
    EXPECT_GT(s.enemyFireFrames, 20);
    EXPECT_GT(t.listElements, s.frames) << "a backdrop item per frame, shots, debris";

    EXPECT_EQ(t.otherHeap, 0) << callers;
    EXPECT_EQ(t.news, 0) << callers;
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(t.mallocs, t.listElements + t.otherHeap + t.news)
        << "malloc called besides the heaps and operator new";
#endif
}

}  // namespace

// The game's own costs, on the headless backend with the real pack:
// - start-up: real time from the program's entry (GameMain) to its first presented frame, with
//   the pack read, decoded and converted into sprites and sounds; each run in a fresh process
//   (a fork taken before this process starts the game), so every run starts from nothing;
// - a busy frame of play: one RunFrame with a full enemy wave, the ship's burst, 300 enemy
//   particles and 100 backdrop items, set up through the game's spawners, without the pacing
//   wait (the display reports no refresh rate, so the presentation does not wait);
// - the same frame's blits, recorded on the way to the back buffer and replayed on SDL2's
//   software blitter (surfaces of the same format, colour key with and without RLE) and on our
//   display device alone. The replays must give our frame's pixels, except where the HUD texts
//   are (SDL has no text);
// - the intro's 553 frames as the title draws them (clear, zoom, one 3D sprite with its alpha;
//   no polls, no flips), the zoom's and the fade's frames apart, against a plain scalar loop
//   that clears an 800 x 600 screen and blends a 598 x 598 picture onto it with one alpha.
// Prints the frame as a share of its budget of 1/101 s and against SDL's blitter, the intro
// against the loop, and the start-up time, with their goals.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/busy_play.h"
#include "bench/median_reporter.h"
#include "core/list.h"
#include "core/random.h"
#include "display/screen.h"
#include "display/sprite3d.h"
#include "core/display_state.h"
#include "display/sprite_store.h"
#include "game/frame_loop.h"
#include "game/game_state.h"
#include "game/startup.h"
#include "game/title.h"
#include "platform/headless/headless.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double FrameBudgetUs = 1e6 / 101;
constexpr int ScreenWidth = 800, ScreenHeight = 600;

// The HUD's two numbers (shield and triple shots): where text may differ from a blit replay.
struct Box {
    int left, top, right, bottom;
};
constexpr Box TextBoxes[] = {{340, 20, 340 + 8 * 8, 36}, {540, 20, 540 + 8 * 8, 36}};

// One start-up in a child process; the child sends its time in seconds, or -1.
double TimedStartUpInChild() {
    int channel[2];
    if (pipe(channel) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Clock::time_point start = Clock::now();
        bool presented = EnterGame();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!presented) seconds = -1;
        ssize_t written = write(channel[1], &seconds, sizeof seconds);
        _exit(written == sizeof seconds ? 0 : 1);
    }
    close(channel[1]);
    double seconds = -1;
    if (child < 0 || read(channel[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(channel[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return seconds;
}

void StartUp(benchmark::State& state) {
    if (GameStartedHere()) {
        state.SkipWithError("the game runs in this process already; start-up must come first");
        return;
    }
    for (auto _ : state) {
        double seconds = TimedStartUpInChild();
        if (seconds < 0) {
            state.SkipWithError("the game presented no frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// ----- the busy frame ----------------------------------------------------------------------

void BusyFrame(benchmark::State& state) {
    if (!StartGameHere()) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (auto _ : state) {
        SetUpBusyFrame();
        Clock::time_point start = Clock::now();
        RunFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// ----- the intro ---------------------------------------------------------------------------

constexpr int IntroFrames = 553, IntroZoomFrames = 299;

// Frames first .. last (counted from 1) of the intro, drawn as the title draws them, with the
// polls and flips left out; false if a scene could not be opened.
bool DrawIntro(int first, int last) {
    int32_t size = 0, alpha = 255;
    int frame = 0;
    do {
        ++frame;
        bool drawn = frame >= first && frame <= last;
        if (drawn) ClearScreen(MakeRGB(0, 0, 0));
        if (drawn && size < 600) ZoomSprite3D(Sprite3DIntro, size, size);
        if (size >= 600) size = 600;
        size += 2;
        if (size >= 600) alpha -= 1;
        if (alpha <= 1) alpha = 1;
        if (!drawn) continue;
        if (!Begin3D()) return false;
        DisplaySprite3D(Sprite3DIntro, 400 - size / 2, 300 - size / 2, alpha);
        End3D();
    } while (alpha != 1);
    return frame == IntroFrames;
}

void IntroPart(benchmark::State& state, int first, int last) {
    if (!StartGameHere()) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (auto _ : state) {
        if (!DrawIntro(first, last)) {
            state.SkipWithError("no 3D scene");
            return;
        }
        benchmark::ClobberMemory();
    }
}

void Intro(benchmark::State& state) { IntroPart(state, 1, IntroFrames); }
void IntroZoom(benchmark::State& state) { IntroPart(state, 1, IntroZoomFrames); }
void IntroFade(benchmark::State& state) { IntroPart(state, IntroZoomFrames + 1, IntroFrames); }

// The yardstick: one frame of a plain loop, pixel by pixel and channel by channel, that clears
// the screen and blends a picture of the faded intro's size onto it with a constant alpha.
constexpr int PictureSize = 598;

__attribute__((noinline)) void ClearAndBlend(uint32_t* screen, const uint32_t* picture,
                                             uint32_t alpha) {
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) screen[i] = 0;
    for (int y = 0; y < PictureSize; ++y)
        for (int x = 0; x < PictureSize; ++x) {
            uint32_t source = picture[y * PictureSize + x];
            uint32_t& dest = screen[(y + 1) * ScreenWidth + 101 + x];
            uint32_t blended = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t s = (source >> shift) & 0xFF, d = (dest >> shift) & 0xFF;
                blended |= (s * alpha + d * (255 - alpha) + 127) / 255 << shift;
            }
            dest = blended;
        }
}

void ClearAndBlendLoop(benchmark::State& state) {
    std::vector<uint32_t> screen(size_t(ScreenWidth) * ScreenHeight);
    std::vector<uint32_t> picture(size_t(PictureSize) * PictureSize);
    uint32_t seed = 1;
    for (uint32_t& pixel : picture) pixel = (seed = seed * 1664525 + 1013904223) >> 8;
    uint32_t alpha = 254;
    for (auto _ : state) {
        ClearAndBlend(screen.data(), picture.data(), alpha);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
        alpha = alpha > 1 ? alpha - 1 : 254;
    }
}

// ----- recording the frame's blits ---------------------------------------------------------

struct Blit {
    bool fill;
    RECT dest;  // fills: the rectangle; copies: left and top only
    uint32_t color;
    IDirectDrawSurface7* source;
    RECT from;
    bool keyed;
};

// Stands in for the back buffer during one frame: notes every fill and copy, and passes every
// call on to the real back buffer.
class RecordingSurface final : public IDirectDrawSurface7 {
public:
    RecordingSurface(IDirectDrawSurface7* surface, std::vector<Blit>* notes)
        : real(surface), blits(notes) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return real->QueryInterface(iid, object); }
    ULONG AddRef() override { return real->AddRef(); }
    ULONG Release() override { return real->Release(); }
    HRESULT Blt(RECT* dest, IDirectDrawSurface7* source, RECT* from, DWORD flags,
                DDBLTFX* fx) override {
        HRESULT result = real->Blt(dest, source, from, flags, fx);
        if (result == DD_OK && (flags & DDBLT_COLORFILL))
            blits->push_back({true, dest ? *dest : RECT{0, 0, ScreenWidth, ScreenHeight},
                              fx->dwFillColor, nullptr, {}, false});
        else if (result == DD_OK)
            std::fprintf(stderr, "game_bench: a stretching Blt is not replayed\n");
        return result;
    }
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* from,
                    DWORD trans) override {
        HRESULT result = real->BltFast(x, y, source, from, trans);
        DDCOLORKEY key;
        bool keyed = (trans & DDBLTFAST_SRCCOLORKEY) && source->GetColorKey(DDCKEY_SRCBLT, &key) == DD_OK;
        if (result == DD_OK)
            blits->push_back({false, {LONG(x), LONG(y), 0, 0}, 0, source, *from, keyed});
        return result;
    }
    HRESULT Flip(IDirectDrawSurface7* over, DWORD flags) override { return real->Flip(over, flags); }
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) override {
        return real->GetAttachedSurface(caps, attached);
    }
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override {
        return real->Lock(rect, desc, flags, event);
    }
    HRESULT Unlock(RECT* rect) override { return real->Unlock(rect); }
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override { return real->SetColorKey(flags, key); }
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override { return real->GetColorKey(flags, key); }
    HRESULT GetDC(HDC* dc) override { return real->GetDC(dc); }
    HRESULT ReleaseDC(HDC dc) override { return real->ReleaseDC(dc); }
    HRESULT IsLost() override { return real->IsLost(); }
    HRESULT Restore() override { return real->Restore(); }
    HRESULT GetPalette(IDirectDrawPalette** palette) override { return real->GetPalette(palette); }
    HRESULT SetPalette(IDirectDrawPalette* palette) override { return real->SetPalette(palette); }

private:
    IDirectDrawSurface7* real;
    std::vector<Blit>* blits;
};

std::vector<uint32_t> PixelsOf(IDirectDrawSurface7* surface, int* width = nullptr,
                               int* height = nullptr) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    std::vector<uint32_t> pixels;
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return pixels;
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                            y * desc.lPitch);
        pixels.insert(pixels.end(), row, row + desc.dwWidth);
    }
    surface->Unlock(nullptr);
    if (width) *width = int(desc.dwWidth);
    if (height) *height = int(desc.dwHeight);
    return pixels;
}

struct Recording {
    std::vector<Blit> blits;
    std::vector<uint32_t> frame;  // what the game presented
    int32_t counts[6];            // the lists after the frame
};

Recording Recorded;

bool RecordBusyFrame() {
    if (!StartGameHere()) return false;
    SetUpBusyFrame();
    IDirectDrawSurface7* back = ScreenState.BackBuffer;
    RecordingSurface recorder(back, &Recorded.blits);
    ScreenState.BackBuffer = ScreenState.DrawTarget = &recorder;
    RunFrame();
    ScreenState.BackBuffer = ScreenState.DrawTarget = back;
    Recorded.frame = PixelsOf(ScreenState.Primary);
    const ListVariable* lists[6] = {&GameState.PlayerShots,  &GameState.EnemyShots,
                                    &GameState.Enemies,      &GameState.EnemyDebris,
                                    &GameState.PlayerDebris, &GameState.BackdropItems};
    for (int i = 0; i < 6; ++i) Recorded.counts[i] = CountElements(*lists[i]);
    return Recorded.frame.size() == size_t(ScreenWidth) * ScreenHeight;
}

// ----- replays -----------------------------------------------------------------------------

// The frame's blits on SDL2's software blitter, from copies of the sprites' surfaces in the same
// format (XRGB, red high); each source twice, with and without its colour key.
struct SdlReplay {
    SDL_Surface* screen = nullptr;
    std::map<IDirectDrawSurface7*, std::pair<SDL_Surface*, SDL_Surface*>> sources;  // opaque, keyed

    static SDL_Surface* Copy(const std::vector<uint32_t>& pixels, int width, int height) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                        &pixels[size_t(y) * width], size_t(width) * 4);
        return surface;
    }

    explicit SdlReplay(bool rle) {
        screen = SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32,
                                                SDL_PIXELFORMAT_RGB888);
        for (const Blit& blit : Recorded.blits) {
            if (blit.fill || sources.count(blit.source)) continue;
            int width = 0, height = 0;
            std::vector<uint32_t> pixels = PixelsOf(blit.source, &width, &height);
            SDL_Surface* opaque = Copy(pixels, width, height);
            SDL_Surface* keyed = Copy(pixels, width, height);
            DDCOLORKEY key = {0, 0};
            if (blit.source->GetColorKey(DDCKEY_SRCBLT, &key) == DD_OK) {
                SDL_SetColorKey(keyed, SDL_TRUE, key.dwColorSpaceLowValue);
                SDL_SetSurfaceRLE(keyed, rle ? 1 : 0);
            }
            sources[blit.source] = {opaque, keyed};
        }
    }

    ~SdlReplay() {
        for (auto& [source, copies] : sources) {
            SDL_FreeSurface(copies.first);
            SDL_FreeSurface(copies.second);
        }
        SDL_FreeSurface(screen);
    }

    void Draw() {
        for (const Blit& blit : Recorded.blits) {
            if (blit.fill) {
                SDL_Rect rect = {blit.dest.left, blit.dest.top, blit.dest.right - blit.dest.left,
                                 blit.dest.bottom - blit.dest.top};
                SDL_FillRect(screen, &rect, blit.color);
                continue;
            }
            const auto& copies = sources[blit.source];
            SDL_Rect from = {blit.from.left, blit.from.top, blit.from.right - blit.from.left,
                             blit.from.bottom - blit.from.top};
            SDL_Rect to = {blit.dest.left, blit.dest.top, from.w, from.h};
            SDL_BlitSurface(blit.keyed ? copies.second : copies.first, &from, screen, &to);
        }
    }

    std::vector<uint32_t> Frame() const {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < ScreenHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch);
            pixels.insert(pixels.end(), row, row + ScreenWidth);
        }
        return pixels;
    }
};

// The same blits on our display device alone, into an off-screen surface like the back buffer.
struct OurReplay {
    IDirectDrawSurface7* target = nullptr;

    OurReplay() {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth = ScreenWidth;
        desc.dwHeight = ScreenHeight;
        SharedDirectDraw->CreateSurface(&desc, &target, nullptr);
    }
    ~OurReplay() {
        if (target) target->Release();
    }

    void Draw() {
        for (const Blit& blit : Recorded.blits) {
            if (blit.fill) {
                DDBLTFX fx = {};
                fx.dwSize = sizeof fx;
                fx.dwFillColor = blit.color;
                RECT dest = blit.dest;
                target->Blt(&dest, nullptr, nullptr, DDBLT_COLORFILL, &fx);
            } else {
                RECT from = blit.from;
                target->BltFast(DWORD(blit.dest.left), DWORD(blit.dest.top), blit.source, &from,
                                DDBLTFAST_WAIT |
                                    (blit.keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY));
            }
        }
    }
};

void SdlBlitReplay(benchmark::State& state, bool rle) {
    if (Recorded.blits.empty()) {
        state.SkipWithError("no frame recorded");
        return;
    }
    SdlReplay replay(rle);
    for (auto _ : state) {
        replay.Draw();
        benchmark::ClobberMemory();
    }
}

void SdlColorKey(benchmark::State& state) { SdlBlitReplay(state, false); }
void SdlColorKeyRle(benchmark::State& state) { SdlBlitReplay(state, true); }

void OurBlitsAlone(benchmark::State& state) {
    OurReplay replay;
    if (Recorded.blits.empty() || !replay.target) {
        state.SkipWithError("no frame recorded");
        return;
    }
    for (auto _ : state) {
        replay.Draw();
        benchmark::ClobberMemory();
    }
}

bool InTextBox(int x, int y) {
    for (const Box& box : TextBoxes)
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return true;
    return false;
}

// The replays against each other and against the game's frame; false on a mismatch.
bool CheckReplays() {
    SdlReplay sdl(false);
    sdl.Draw();
    std::vector<uint32_t> sdlFrame = sdl.Frame();
    SdlReplay sdlRle(true);
    sdlRle.Draw();
    OurReplay ours;
    ours.Draw();
    std::vector<uint32_t> ourFrame = PixelsOf(ours.target);
    if (sdlFrame != ourFrame || sdlRle.Frame() != sdlFrame) {
        std::fprintf(stderr, "game_bench: the replays of the frame's blits differ\n");
        return false;
    }
    int differing = 0, outside = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (Recorded.frame[size_t(y) * ScreenWidth + x] != sdlFrame[size_t(y) * ScreenWidth + x]) {
                ++differing;
                if (!InTextBox(x, y)) ++outside;
            }
    if (outside != 0 || differing == 0) {
        std::fprintf(stderr,
                     "game_bench: the replay differs from the game's frame in %d pixels, %d of "
                     "them outside the HUD texts\n",
                     differing, outside);
        return false;
    }
    int fills = 0, keyed = 0;
    for (const Blit& blit : Recorded.blits) {
        fills += blit.fill;
        keyed += !blit.fill && blit.keyed;
    }
    std::printf("busy frame: %d enemies, %d + %d particles, %d backdrop items after the frame; "
                "%zu blits (%d fills, %d keyed copies, %zu opaque copies)\n",
                Recorded.counts[2], Recorded.counts[3], Recorded.counts[4], Recorded.counts[5],
                Recorded.blits.size(), fills, keyed, Recorded.blits.size() - fills - keyed);
    std::printf("replays: SDL (with and without RLE) and our device alone give the same "
                "pixels; the game's frame differs from them only in the HUD texts (%d pixels)\n\n",
                differing);
    return true;
}

// The pack as shooter.pak in a folder of its own, which becomes the working directory.
bool EnterPackFolder(const char* pack) {
    char* full = realpath(pack, nullptr);
    if (!full) return false;
    char folder[] = "/tmp/game_bench.XXXXXX";
    bool ok = mkdtemp(folder) && symlink(full, (std::string(folder) + "/shooter.pak").c_str()) == 0 &&
              chdir(folder) == 0;
    std::free(full);
    return ok;
}

void LeavePackFolder() {
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return;
    unlink("shooter.pak");
    if (chdir("/") == 0) rmdir(folder);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    std::string pack;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pack=", 7) == 0)
            pack = argv[i] + 7;
        else
            args.push_back(argv[i]);
    }
    if (pack.empty()) {
        // The pack that the build makes beside the programs.
        std::string self = argv[0];
        size_t slash = self.rfind('/');
        pack = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/shooter.pak";
    }
    if (!EnterPackFolder(pack.c_str())) {
        std::fprintf(stderr, "game_bench: %s: no pack there\n", pack.c_str());
        return 1;
    }
    std::printf("pack: %s\n", pack.c_str());

    constexpr int Repetitions = 9;
    // Start-up first: its runs fork this process before it has started the game itself.
    benchmark::RegisterBenchmark("StartUp", StartUp)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(Repetitions)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BusyFrame", BusyFrame)
        ->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions)
        ->ReportAggregatesOnly(true);
    for (auto* b : {benchmark::RegisterBenchmark("OurBlitsAlone", OurBlitsAlone),
                    benchmark::RegisterBenchmark("SdlColorKey", SdlColorKey),
                    benchmark::RegisterBenchmark("SdlColorKeyRle", SdlColorKeyRle)})
        b->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
    for (auto* b : {benchmark::RegisterBenchmark("Intro", Intro),
                    benchmark::RegisterBenchmark("IntroZoom", IntroZoom),
                    benchmark::RegisterBenchmark("IntroFade", IntroFade),
                    benchmark::RegisterBenchmark("ClearAndBlendLoop", ClearAndBlendLoop)})
        b->Unit(benchmark::kMillisecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);

    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    // The start-up runs go first, in processes of their own; then the game starts here.
    benchmark::RunSpecifiedBenchmarks(&reporter, "^StartUp/");
    if (!RecordBusyFrame() || !CheckReplays()) {
        LeavePackFolder();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter,
                                      "^(BusyFrame|OurBlitsAlone|SdlColorKey|Intro|ClearAndBlend)");
    benchmark::Shutdown();
    LeavePackFolder();

    auto& m = reporter.medians;
    if (m.count("StartUp"))
        std::printf("\nstart-up to the first presented frame: %.1f ms (goal: under 50 ms)\n",
                    m["StartUp"]);
    if (m.count("BusyFrame") && m.count("SdlColorKey") && m.count("SdlColorKeyRle") &&
        m.count("OurBlitsAlone")) {
        double frame = m["BusyFrame"], best = std::min(m["SdlColorKey"], m["SdlColorKeyRle"]);
        std::printf("busy frame: %.1f us = %.2f %% of the frame budget of 1/101 s "
                    "(goal: under 2 %%)\n",
                    frame, 100 * frame / FrameBudgetUs);
        std::printf("SDL's blitter on the same blits: colour key %.1f us, with RLE %.1f us; "
                    "our device alone %.1f us\n",
                    m["SdlColorKey"], m["SdlColorKeyRle"], m["OurBlitsAlone"]);
        std::printf("busy frame / SDL best:        %.2f (goal: under 1.00)\n", frame / best);
        std::printf("our blits alone / SDL best:   %.2f\n", m["OurBlitsAlone"] / best);
    }
    if (m.count("Intro") && m.count("IntroZoom") && m.count("IntroFade") &&
        m.count("ClearAndBlendLoop")) {
        double frame = m["Intro"] / IntroFrames, loop = m["ClearAndBlendLoop"];
        std::printf("\nintro: %.3f ms per frame over its %d frames (zoom %.3f ms, fade %.3f ms)\n",
                    frame, IntroFrames, m["IntroZoom"] / IntroZoomFrames,
                    m["IntroFade"] / (IntroFrames - IntroZoomFrames));
        std::printf("plain loop, clear and blend: %.3f ms per frame\n", loop);
        std::printf("intro frame / plain loop:     %.3f (goal: at most 0.5)\n", frame / loop);
    }
    return 0;
}

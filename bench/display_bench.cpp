// A busy frame as the game draws it, on the 800 x 600 x 32 mode: clear, an opaque backdrop
// copy, and 400 keyed 32 x 32 cells from a 640 x 640 sheet, about a tenth of them cut at the
// screen's edges. Measured on our display device, on SDL2's software blitter (colour key with
// and without RLE acceleration) and against the memory floor (memset and memcpy of the same
// bytes). Prints the ratios of the medians at the end.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/headless/headless.h"
#include "bench/median_reporter.h"

namespace {

// The sheet holds 20 x 20 = 400 cells. CellCount is the number of draws per frame and only happens
// to equal that figure, so the two can change apart.
constexpr int ScreenWidth = 800, ScreenHeight = 600;
constexpr int SheetSize = 640, Cell = 32, CellsPerRow = SheetSize / Cell;
constexpr int CellCount = 400;

struct Placement {
    int x, y, cell;
};

// The same scene for every contender: positions from a fixed linear congruential sequence.
const std::vector<Placement>& Placements() {
    // Built once, at the first call, and then shared by reference. The picture check in main draws
    // first, so building the list falls outside the measured loops.
    static const std::vector<Placement> placements = [] {
        std::vector<Placement> result;
        uint32_t state = 12345;
        // The low bits of a sequence modulo 2^32 repeat after short periods, so the lowest 8 are
        // dropped. The remaining 24 bits always fit an int. A range of 0 would divide by zero.
        auto next = [&state](uint32_t range) {
            state = state * 1664525u + 1013904223u;
            return static_cast<int>((state >> 8) % range);
        };
        for (int i = 0; i < CellCount; ++i) {
            // Half a cell is taken off, so x runs from -16 to 783 and y from -16 to 583: a cell
            // may cross any edge but keeps at least 16 pixels inside each way. The order of the
            // draws (x, y, then cell) is part of the scene; swapping them gives another picture.
            int x = next(ScreenWidth) - Cell / 2, y = next(ScreenHeight) - Cell / 2;
            result.push_back({x, y, next(CellsPerRow * CellsPerRow)});
        }
        return result;
    }();
    return placements;
}

// Sheet cells: a round opaque shape in the middle, black (the key) around it.
uint32_t SheetPixel(int x, int y) {
    // Offsets from the cell's middle, -16 to 15. The radius runs from 8 to 15 with the cell's
    // place in the sheet, so a corner (256 + 256 = 512 against at most 225) is always key.
    int cx = x % Cell - Cell / 2, cy = y % Cell - Cell / 2;
    int radius = 8 + (x / Cell + y / Cell) % 8;
    if (cx * cx + cy * cy > radius * radius) return 0;
    // The grey level is 40 to 239, so the multiplication puts it into three bytes without a carry.
    // No opaque pixel can therefore be 0 and be mistaken for the key. At (16, 16) the level is 40
    // + 160 = 200, which gives 0x00C8C8C8.
    return 0x00010101u * static_cast<uint32_t>(40 + (x * 7 + y * 3) % 200) | 0x00400000u;
}

// Green follows x and blue follows y, each wrapping at 256: x = 100 gives 300 & 0xFF = 44. Red and
// the top byte stay 0.
uint32_t BackdropPixel(int x, int y) {
    return static_cast<uint32_t>((x * 3) & 0xFF) << 8 | static_cast<uint32_t>((y * 5) & 0xFF);
}

constexpr uint32_t ClearColor = 0x00102030;

// --- our display device, called as the screen and sprite code calls it -------------------

struct OurScreen {
    IDirectDraw7* display = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* backBuffer = nullptr;
    IDirectDrawSurface7* backdrop = nullptr;
    IDirectDrawSurface7* sheet = nullptr;

    // Fills a surface by asking the function for each pixel. The surface must have 32-bit pixels,
    // and its size is taken from the description that Lock fills in.
    static void Paint(IDirectDrawSurface7* surface, uint32_t (*pixel)(int, int)) {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        for (DWORD y = 0; y < desc.dwHeight; ++y) {
            // The pitch is in bytes and may exceed width * 4, so the row address is worked out on
            // a byte pointer before the cast.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) +
                                                    y * desc.lPitch);
            for (DWORD x = 0; x < desc.dwWidth; ++x)
                row[x] = pixel(static_cast<int>(x), static_cast<int>(y));
        }
        surface->Unlock(nullptr);
    }

    // The description names no pixel format, while Paint writes 32-bit pixels, so this is called
    // after the display mode is set. The caller owns the surface and releases it.
    IDirectDrawSurface7* OffScreen(int width, int height) {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth = width;
        desc.dwHeight = height;
        IDirectDrawSurface7* surface = nullptr;
        display->CreateSurface(&desc, &surface, nullptr);
        return surface;
    }

    OurScreen() {
        // Only the address is used, as the window handle; static keeps it valid beyond the
        // constructor.
        static int window;
        void* object = nullptr;
        DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr);
        display = static_cast<IDirectDraw7*>(object);
        display->SetCooperativeLevel(&window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
        display->SetDisplayMode(ScreenWidth, ScreenHeight, 32, 0, 0);
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        // The primary surface is made together with one back buffer, which is then fetched from it
        // below instead of being created by itself.
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps =
            DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
        display->CreateSurface(&desc, &primary, nullptr);
        DDSCAPS2 caps = {DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE, 0, 0, 0};
        primary->GetAttachedSurface(&caps, &backBuffer);
        backdrop = OffScreen(ScreenWidth, ScreenHeight);
        sheet = OffScreen(SheetSize, SheetSize);
        Paint(backdrop, BackdropPixel);
        Paint(sheet, SheetPixel);
        // Low and high ends are equal, so exactly one colour, black, is left out of keyed copies.
        DDCOLORKEY key = {0, 0};
        sheet->SetColorKey(DDCKEY_SRCBLT, &key);
    }

    // Released in the reverse order of creation, with the display last because the surfaces came
    // from it.
    ~OurScreen() {
        sheet->Release();
        backdrop->Release();
        backBuffer->Release();
        primary->Release();
        display->Release();
    }

    // One sprite draw: cut to the target, then one BltFast, as the sprite drawing does it.
    void DrawCell(const Placement& p) {
        int x = p.x, y = p.y, w = Cell, h = Cell;
        // Nothing of the cell would be visible. Placements stays clear of this case, but the cuts
        // below rely on some overlap.
        if (x >= ScreenWidth || y >= ScreenHeight || x <= -w || y <= -h) return;
        // From here w and h are the right and bottom bounds within the cell, not the size drawn.
        // At x = 780, w becomes 20.
        if (x + w > ScreenWidth) w = ScreenWidth - x;
        if (y + h > ScreenHeight) h = ScreenHeight - y;
        // Must be taken before x and y are raised to 0. At x = -10, sx is 10 and the source
        // columns are 10 to 31, so 22 pixels land at column 0.
        int sx = x < 0 ? -x : 0, sy = y < 0 ? -y : 0;
        x = std::max(x, 0);
        y = std::max(y, 0);
        // Cell 45 is column 5 of row 2, so its corner in the sheet is (160, 64).
        int clipX = p.cell % CellsPerRow * Cell, clipY = p.cell / CellsPerRow * Cell;
        RECT from = {sx + clipX, sy + clipY, w + clipX, h + clipY};
        backBuffer->BltFast(x, y, sheet, &from, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY);
    }

    void DrawFrame() {
        DDBLTFX fx = {};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = ClearColor;
        // The backdrop covers the whole screen next, so no pixel of this clear survives; it counts
        // for its time alone.
        backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
        backBuffer->BltFast(0, 0, backdrop, nullptr, DDBLTFAST_WAIT | DDBLTFAST_NOCOLORKEY);
        // Cells overlap and later ones cover earlier ones, so each contender has to keep this
        // order to give the same picture.
        for (const Placement& p : Placements()) DrawCell(p);
    }

    // Reads the back buffer itself, so no flip is needed first. The rows are packed without the
    // pitch's padding, which makes the result comparable with SdlScreen's.
    std::vector<uint32_t> Frame() {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        backBuffer->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < ScreenHeight; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) +
                                                          y * desc.lPitch);
            pixels.insert(pixels.end(), row, row + ScreenWidth);
        }
        backBuffer->Unlock(nullptr);
        return pixels;
    }
};

// --- SDL2's software blitter --------------------------------------------------------------

struct SdlScreen {
    SDL_Surface* screen;
    SDL_Surface* backdrop;
    SDL_Surface* sheet;

    // Without a pixel function the surface starts black. The format has red in bits 16 to 23 and
    // an unused top byte, the layout the pixel functions produce. The caller frees the surface.
    static SDL_Surface* Make(int width, int height, uint32_t (*pixel)(int, int)) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                    y * surface->pitch);
            for (int x = 0; x < width; ++x) row[x] = pixel ? pixel(x, y) : 0;
        }
        return surface;
    }

    explicit SdlScreen(bool rle) {
        screen = Make(ScreenWidth, ScreenHeight, nullptr);
        backdrop = Make(ScreenWidth, ScreenHeight, BackdropPixel);
        sheet = Make(SheetSize, SheetSize, SheetPixel);
        SDL_SetColorKey(sheet, SDL_TRUE, 0);
        // Set after the sheet is painted, since Make writes to the pixels without locking, which
        // an RLE surface would require. SDL encodes the sheet at its first blit, so the first
        // frame bears that cost.
        SDL_SetSurfaceRLE(sheet, rle ? 1 : 0);
    }

    ~SdlScreen() {
        SDL_FreeSurface(sheet);
        SDL_FreeSurface(backdrop);
        SDL_FreeSurface(screen);
    }

    void DrawFrame() {
        SDL_FillRect(screen, nullptr, ClearColor);
        // SDL writes the clipped rectangle back into the destination, so it is a local made afresh
        // for each frame, as the cells' rectangles are for each blit.
        SDL_Rect whole = {0, 0, ScreenWidth, ScreenHeight};
        SDL_BlitSurface(backdrop, nullptr, screen, &whole);
        for (const Placement& p : Placements()) {
            SDL_Rect from = {p.cell % CellsPerRow * Cell, p.cell / CellsPerRow * Cell, Cell, Cell};
            SDL_Rect to = {p.x, p.y, Cell, Cell};  // SDL cuts it to the screen itself
            SDL_BlitSurface(sheet, &from, screen, &to);
        }
    }

    std::vector<uint32_t> Frame() const {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < ScreenHeight; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(screen->pixels) +
                                                          y * screen->pitch);
            pixels.insert(pixels.end(), row, row + ScreenWidth);
        }
        return pixels;
    }
};

// --- the memory floor: the same bytes written with memset and memcpy -----------------------

struct MemoryFloor {
    std::vector<uint32_t> screen, backdrop, sheet;

    MemoryFloor()
        : screen(ScreenWidth * ScreenHeight),
          backdrop(ScreenWidth * ScreenHeight),
          sheet(SheetSize * SheetSize) {
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) backdrop[y * ScreenWidth + x] = BackdropPixel(x, y);
        for (int y = 0; y < SheetSize; ++y)
            for (int x = 0; x < SheetSize; ++x) sheet[y * SheetSize + x] = SheetPixel(x, y);
    }

    void DrawFrame() {
        // memset repeats one byte, so this is not ClearColor, just the same 1,920,000 bytes
        // written.
        std::memset(screen.data(), 0x20, screen.size() * 4);
        std::memcpy(screen.data(), backdrop.data(), screen.size() * 4);
        for (const Placement& p : Placements()) {
            // Every cell as a whole, kept inside the screen: 4 KB per cell.
            int x = std::clamp(p.x, 0, ScreenWidth - Cell), y = std::clamp(p.y, 0, ScreenHeight - Cell);
            // Index of the cell's first pixel: cell 45 gives 64 * 640 + 160 = 41120.
            const uint32_t* from =
                &sheet[(p.cell / CellsPerRow * Cell) * SheetSize + p.cell % CellsPerRow * Cell];
            // 32 rows of 128 bytes, the black surround included, as there is no key test. The
            // picture thus differs from the other contenders', and main does not compare it.
            for (int row = 0; row < Cell; ++row)
                std::memcpy(&screen[(y + row) * ScreenWidth + x], from + row * SheetSize, Cell * 4);
        }
        // Makes the compiler treat the written memory as read, so the copies cannot be dropped.
        // MemcpyFloor relies on this call and has none of its own.
        benchmark::ClobberMemory();
    }
};

void OurFrame(benchmark::State& state) {
    // Made outside the loop, so creating and painting the surfaces is not timed. The other
    // contenders do the same.
    OurScreen screen;
    for (auto _ : state) {
        screen.DrawFrame();
        benchmark::ClobberMemory();
    }
}

void SdlColorKey(benchmark::State& state) {
    SdlScreen screen(false);
    for (auto _ : state) {
        screen.DrawFrame();
        benchmark::ClobberMemory();
    }
}

void SdlColorKeyRle(benchmark::State& state) {
    SdlScreen screen(true);
    for (auto _ : state) {
        screen.DrawFrame();
        benchmark::ClobberMemory();
    }
}

void MemcpyFloor(benchmark::State& state) {
    MemoryFloor floor;
    for (auto _ : state) floor.DrawFrame();
}

constexpr int Repetitions = 9;
// The function names here become the benchmark names, and main looks the medians up by them, so a
// renaming has to be made in both places.
BENCHMARK(OurFrame)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
BENCHMARK(SdlColorKey)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
BENCHMARK(SdlColorKeyRle)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
BENCHMARK(MemcpyFloor)->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // The contenders must draw the same picture, or the race means nothing.
    {
        // The enclosing block destroys both screens before the benchmarks create their own.
        OurScreen ours;
        SdlScreen sdl(true);
        ours.DrawFrame();
        sdl.DrawFrame();
        // Compares whole 32-bit values, unused top byte included.
        if (ours.Frame() != sdl.Frame()) {
            std::fprintf(stderr, "display_bench: our frame differs from SDL's\n");
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& m = reporter.medians;
    // A filter on the command line can leave contenders out. Indexing the map would then insert a
    // 0 and spoil the ratios, so the summary needs all four.
    if (m.count("OurFrame") && m.count("SdlColorKey") && m.count("SdlColorKeyRle") &&
        m.count("MemcpyFloor")) {
        // The faster SDL variant sets the goal: with ours at 300, colour key at 400 and RLE at
        // 250, the ratio is 300 / 250 = 1.20, which misses it.
        double best = std::min(m["SdlColorKey"], m["SdlColorKeyRle"]);
        std::printf("\nmedian frame times (us): ours %.1f, SDL colour key %.1f, SDL RLE %.1f, "
                    "memory floor %.1f\n",
                    m["OurFrame"], m["SdlColorKey"], m["SdlColorKeyRle"], m["MemcpyFloor"]);
        std::printf("ours / SDL colour key: %.2f\n", m["OurFrame"] / m["SdlColorKey"]);
        std::printf("ours / SDL RLE:        %.2f\n", m["OurFrame"] / m["SdlColorKeyRle"]);
        std::printf("ours / SDL best:       %.2f (goal: 1.00 or less)\n", m["OurFrame"] / best);
        std::printf("ours / memory floor:   %.2f\n", m["OurFrame"] / m["MemcpyFloor"]);
    }
    return 0;
}

// screen-look: answers what a screenshot of the real window shows, for the scenario that
// drives the game under Xvfb. It reads the X server's dump of the root window (xwd's format,
// 32 bits per pixel) and finds in it the cells of the game's sheet, the seven-digit numbers drawn
// with them, and how much of it equals a frame that the headless runner captured. Only
// positions where the game draws at a 1:1 scale make sense: the X screen must be 800 × 600, or
// the queries look at the picture that a window shows at a whole factor (picture).
//
// Usage: screen-look SHEET.bmp SHOT.xwd QUERY...
//   cells N        every place where cell N is shown:     "cell N X Y"
//   at N X Y [M]   whether cell N is shown at (X, Y), where cell M, drawn over it there, does not
//                  cover it: "at N X Y 1" or "... 0"
//   digits X Y     the number whose leftmost digit is at (X, Y): "digits X Y VALUE" (VALUE ? when
//                  a digit is not shown there)
//   match REF      the share of pixels equal to REF, a PNG file or a 24-bit BMP:
//                  "match REF SHARE"
//   save OUT.png   the screenshot as a PNG file
//   black X Y W H  the share of black pixels in the rectangle: "black X Y W H SHARE"
//   picture X Y K  from here on, the queries look at the 800 × 600 picture that the screenshot
//                  shows from (X, Y) on at the whole factor K: every K-th pixel ("picture X Y K")
// SHEET is the pack's cell sheet as a 24-bit BMP (paktool extract). Exit status 0, or 2 for
// wrong usage or an unreadable file, with one line on standard error.
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/xvfb/xwd_image.h"

namespace {


constexpr int32_t CellSize = 32;
constexpr int32_t CellsPerRow = 20;
constexpr int32_t FirstDigitCell = 390;
// A cell counts as shown when this share of its opaque pixels on the screen is exactly its own;
// shots and particles drawn over it take the rest.
constexpr double ShownShare = 0.9;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "screen-look: %s\n", why.c_str());
    std::exit(2);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, &bytes, &error)) Fail(error);
    return bytes;
}

Image ReadXwd(const std::string& path) {
    Image image;
    std::string error;
    if (!ReadXwd(path, &image, &error)) Fail(error);
    return image;
}

// An uncompressed 24-bit BMP, bottom row first unless its height is negative.
Image ReadBmp24(const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') Fail(path + ": not a BMP");
    uint32_t pixelsAt = LittleEndian32(bytes, 10);
    int32_t width = static_cast<int32_t>(LittleEndian32(bytes, 18));
    int32_t height = static_cast<int32_t>(LittleEndian32(bytes, 22));
    uint32_t bitsAndPlanes = LittleEndian32(bytes, 26), compression = LittleEndian32(bytes, 30);
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (bitsAndPlanes >> 16 != 24 || compression != 0 || width <= 0 || width > 16384 ||
        height <= 0 || height > 16384)
        Fail(path + ": not an uncompressed 24-bit BMP");
    size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (pixelsAt + rowBytes * static_cast<size_t>(height) > bytes.size())
        Fail(path + ": cut short");
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint32_t* to = image.rgb.data();
    for (int32_t y = 0; y < height; ++y) {
        size_t stored = static_cast<size_t>(topDown ? y : height - 1 - y);
        const uint8_t* p = &bytes[pixelsAt + rowBytes * stored];
        for (int32_t x = 0; x < width; ++x, p += 3)
            *to++ = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
    return image;
}

Image ReadPng(const std::string& path) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) Fail("cannot read " + path);
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr))
        Fail("cannot decode " + path);
    Image image;
    image.width = static_cast<int32_t>(png.width);
    image.height = static_cast<int32_t>(png.height);
    image.rgb.resize(bytes.size() / 3);
    for (size_t i = 0; i < image.rgb.size(); ++i) {
        const uint8_t* p = &bytes[i * 3];
        image.rgb[i] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    return image;
}

void WritePng(const Image& image, const std::string& path) {
    std::vector<uint8_t> bytes(image.rgb.size() * 3);
    for (size_t i = 0; i < image.rgb.size(); ++i) {
        bytes[i * 3] = static_cast<uint8_t>(image.rgb[i] >> 16);
        bytes[i * 3 + 1] = static_cast<uint8_t>(image.rgb[i] >> 8);
        bytes[i * 3 + 2] = static_cast<uint8_t>(image.rgb[i]);
    }
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr))
        Fail("cannot write " + path);
}

// The opaque (not black) pixels of one 32 × 32 cell of the sheet, as offsets and colours.
struct CellPixel {
    int32_t dx, dy;
    uint32_t rgb;
};

std::vector<CellPixel> OpaquePixels(const Image& sheet, int32_t cell) {
    std::vector<CellPixel> pixels;
    int32_t left = cell % CellsPerRow * CellSize, top = cell / CellsPerRow * CellSize;
    if (cell < 0 || top + CellSize > sheet.height || left + CellSize > sheet.width) return pixels;
    for (int32_t dy = 0; dy < CellSize; ++dy)
        for (int32_t dx = 0; dx < CellSize; ++dx)
            if (uint32_t rgb = sheet.At(left + dx, top + dy)) pixels.push_back({dx, dy, rgb});
    return pixels;
}

// Whether the cell is shown with its top-left corner at (x, y): enough of its opaque pixels lie
// on the screen, and nearly all of those are its own colours.
bool ShownAt(const Image& shot, const std::vector<CellPixel>& cell, int32_t x, int32_t y) {
    size_t onScreen = 0, equal = 0;
    for (const CellPixel& p : cell) {
        int32_t sx = x + p.dx, sy = y + p.dy;
        if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
        ++onScreen;
        if (shot.At(sx, sy) == p.rgb) ++equal;
    }
    return onScreen * 2 >= cell.size() && onScreen > 0 &&
           static_cast<double>(equal) >= ShownShare * static_cast<double>(onScreen);
}

// The opaque pixels of cell that cover does not hide when drawn over it at the same place.
std::vector<CellPixel> Uncovered(const std::vector<CellPixel>& cell,
                                 const std::vector<CellPixel>& cover) {
    std::vector<bool> hidden(CellSize * CellSize, false);
    for (const CellPixel& p : cover) hidden[static_cast<size_t>(p.dy * CellSize + p.dx)] = true;
    std::vector<CellPixel> left;
    for (const CellPixel& p : cell)
        if (!hidden[static_cast<size_t>(p.dy * CellSize + p.dx)]) left.push_back(p);
    return left;
}

// Every place where the cell is shown. Candidates are the places where its middle-most opaque
// pixel has its colour; each is then checked whole.
std::vector<std::pair<int32_t, int32_t>> FindCell(const Image& shot, const Image& sheet,
                                                  int32_t cell) {
    std::vector<std::pair<int32_t, int32_t>> found;
    std::vector<CellPixel> pixels = OpaquePixels(sheet, cell);
    if (pixels.empty()) return found;
    const CellPixel* anchor = &pixels[0];
    auto distance = [](const CellPixel& p) {
        return (2 * p.dx - CellSize + 1) * (2 * p.dx - CellSize + 1) +
               (2 * p.dy - CellSize + 1) * (2 * p.dy - CellSize + 1);
    };
    for (const CellPixel& p : pixels)
        if (distance(p) < distance(*anchor)) anchor = &p;
    for (int32_t sy = 0; sy < shot.height; ++sy)
        for (int32_t sx = 0; sx < shot.width; ++sx)
            if (shot.At(sx, sy) == anchor->rgb &&
                ShownAt(shot, pixels, sx - anchor->dx, sy - anchor->dy))
                found.emplace_back(sx - anchor->dx, sy - anchor->dy);
    return found;
}

// The seven digits at (x, y), 32 pixels apart; -1 when one of them is not shown there.
int64_t DigitsAt(const Image& shot, const Image& sheet, int32_t x, int32_t y) {
    int64_t value = 0;
    for (int32_t k = 0; k < 7; ++k) {
        int digit = -1;
        for (int d = 0; d <= 9 && digit < 0; ++d)
            if (ShownAt(shot, OpaquePixels(sheet, FirstDigitCell + d), x + CellSize * k, y))
                digit = d;
        if (digit < 0) return -1;
        value = value * 10 + digit;
    }
    return value;
}

double EqualShare(const Image& shot, const Image& reference) {
    if (shot.width != reference.width || shot.height != reference.height || shot.rgb.empty())
        return 0;
    size_t equal = 0;
    for (size_t i = 0; i < shot.rgb.size(); ++i) equal += shot.rgb[i] == reference.rgb[i];
    return static_cast<double>(equal) / static_cast<double>(shot.rgb.size());
}

double BlackShare(const Image& shot, int32_t x, int32_t y, int32_t width, int32_t height) {
    size_t black = 0, all = 0;
    for (int32_t sy = std::max(y, 0); sy < std::min(y + height, shot.height); ++sy)
        for (int32_t sx = std::max(x, 0); sx < std::min(x + width, shot.width); ++sx) {
            ++all;
            black += shot.At(sx, sy) == 0;
        }
    return all ? static_cast<double>(black) / static_cast<double>(all) : 0;
}

// The game's picture in a window that shows it at a whole factor; black where the screenshot
// ends.
Image PictureOf(const Image& shot, int32_t x, int32_t y, int32_t factor) {
    Image picture;
    picture.width = 800;
    picture.height = 600;
    picture.rgb.assign(800 * 600, 0);
    for (int32_t py = 0; py < picture.height; ++py)
        for (int32_t px = 0; px < picture.width; ++px) {
            int32_t sx = x + px * factor, sy = y + py * factor;
            if (sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height)
                picture.rgb[static_cast<size_t>(py) * 800 + static_cast<size_t>(px)] =
                    shot.At(sx, sy);
        }
    return picture;
}

int32_t Number(const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < -100000 || value > 100000)
        Fail(std::string("not a number: ") + text);
    return static_cast<int32_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) Fail("usage: screen-look SHEET.bmp SHOT.xwd QUERY...");
    Image sheet = ReadBmp24(argv[1]);
    Image shot = ReadXwd(argv[2]);
    for (int i = 3; i < argc; ++i) {
        std::string query = argv[i];
        auto argument = [&](int k) {
            if (i + k >= argc) Fail(query + ": missing argument");
            return argv[i + k];
        };
        if (query == "cells") {
            int32_t cell = Number(argument(1));
            for (auto [x, y] : FindCell(shot, sheet, cell))
                std::printf("cell %d %d %d\n", cell, x, y);
            i += 1;
        } else if (query == "at") {
            int32_t cell = Number(argument(1)), x = Number(argument(2)), y = Number(argument(3));
            std::vector<CellPixel> pixels = OpaquePixels(sheet, cell);
            // A query's name never starts with a digit: one that does is the covering cell.
            bool covered = i + 4 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 4][0]));
            if (covered) pixels = Uncovered(pixels, OpaquePixels(sheet, Number(argv[i + 4])));
            bool shown = !pixels.empty() && ShownAt(shot, pixels, x, y);
            std::printf("at %d %d %d %d\n", cell, x, y, shown ? 1 : 0);
            i += covered ? 4 : 3;
        } else if (query == "digits") {
            int32_t x = Number(argument(1)), y = Number(argument(2));
            int64_t value = DigitsAt(shot, sheet, x, y);
            if (value < 0) std::printf("digits %d %d ?\n", x, y);
            else std::printf("digits %d %d %lld\n", x, y, static_cast<long long>(value));
            i += 2;
        } else if (query == "match") {
            const char* path = argument(1);
            std::string name = path;
            bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
            Image reference = png ? ReadPng(name) : ReadBmp24(name);
            std::printf("match %s %.4f\n", path, EqualShare(shot, reference));
            i += 1;
        } else if (query == "save") {
            WritePng(shot, argument(1));
            i += 1;
        } else if (query == "black") {
            int32_t x = Number(argument(1)), y = Number(argument(2));
            int32_t width = Number(argument(3)), height = Number(argument(4));
            std::printf("black %d %d %d %d %.4f\n", x, y, width, height,
                        BlackShare(shot, x, y, width, height));
            i += 4;
        } else if (query == "picture") {
            int32_t x = Number(argument(1)), y = Number(argument(2)), factor = Number(argument(3));
            if (factor < 1) Fail("picture: the factor must be 1 or more");
            shot = PictureOf(shot, x, y, factor);
            std::printf("picture %d %d %d\n", x, y, factor);
            i += 3;
        } else {
            Fail("unknown query " + query);
        }
    }
    return 0;
}

// make-assets: draws the game's pictures, synthesises its sounds and writes them as the data
// pack, in the order the game loads them. The same bytes on every build and machine.
//
//   make-assets [PACK] [--extract DIR] [--contact-sheet PNG] [--mockup PNG] [--pictures DIR]
//               [--report] [--icon PNG [--icon-size N]] [--help]
//
// Exit status 0 on success, 1 if a file cannot be written (each named on standard error with
// the reason; the others are written all the same), 2 on wrong usage.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/soft/kernel/shown_text.h"
#include "tools/make_assets/assets.h"
#include "tools/make_assets/docs_pictures.h"
#include "tools/make_assets/icon.h"
#include "tools/make_assets/pack_output.h"
#include "tools/make_assets/png_writer.h"

namespace {

const char Usage[] =
    "usage: make-assets [PACK] [--extract DIR] [--contact-sheet PNG] [--mockup PNG]\n"
    "                   [--pictures DIR] [--report] [--icon PNG [--icon-size N]] [--help]\n"
    "  PACK               write the data pack (for example shooter.pak)\n"
    "  --extract DIR      write the entries as DIR/01.bmp ... DIR/18.wav\n"
    "  --contact-sheet F  write a PNG of all pictures\n"
    "  --mockup F         write a PNG of game screens put together from the pictures\n"
    "  --pictures DIR     write each picture as the game shows it, DIR/NN.png\n"
    "  --report           list the entries with their sizes, formats and sound levels\n"
    "  --icon F           write the desktop icon as a PNG (--icon-size pixels, 16 to 1024,\n"
    "                     default 64)\n"
    "  --help             show this help and end\n"
    "exit status: 0 all written, 1 a file could not be written, 2 wrong usage\n";

constexpr int SmallestIcon = 16, LargestIcon = 1024;

// Decimal digits only, nothing before or after them, within the icon sizes.
bool ParseIconSize(const std::string& text, int* size) {
    if (text.empty()) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > LargestIcon) return false;
    }
    if (value < SmallestIcon) return false;
    *size = int(value);
    return true;
}


// Makes the folder if missing; false, with a line on standard error, when it cannot be.
bool MakeFolder(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (!error && std::filesystem::is_directory(dir, error)) return true;
    std::string reason = error ? error.message() : std::strerror(ENOTDIR);
    std::fprintf(stderr, "make-assets: cannot make the folder %s: %s\n", dir.c_str(), reason.c_str());
    return false;
}

// Whether what went to standard output reached it; false, with a line on standard error, if not.
bool StandardOutputWritten() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "make-assets: cannot write to standard output: %s\n", std::strerror(errno));
    return false;
}

void Report(const std::vector<Asset>& assets, size_t packSize) {
    std::printf("entry  file    bytes     format                        what\n");
    for (size_t i = 0; i < assets.size(); ++i) {
        const Asset& a = assets[i];
        std::printf("%5zu  %-6s  %8zu  %-28s  %s", i + 1, a.fileName.c_str(), a.bytes.size(), a.format.c_str(),
                    a.name.c_str());
        if (!a.picture) {
            std::printf(" (%.2f s, peak %.1f dBFS, RMS %.1f dBFS", a.seconds, a.peakDb, a.rmsDb);
            if (a.loops) std::printf(", loop join %.2f of the largest step", a.loopJoin);
            std::printf(")");
        }
        std::printf("\n");
    }
    std::printf("pack: %zu bytes\n", packSize);
}

}  // namespace

int main(int argc, char** argv) {
    std::string pack, extract, contact, mockup, pictures, icon, sizeText;
    int iconSize = 64;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return StandardOutputWritten() ? 0 : 1;
        } else if (arg == "--extract") {
            ok = value(extract);
        } else if (arg == "--contact-sheet") {
            ok = value(contact);
        } else if (arg == "--mockup") {
            ok = value(mockup);
        } else if (arg == "--pictures") {
            ok = value(pictures);
        } else if (arg == "--icon") {
            ok = value(icon);
        } else if (arg == "--icon-size") {
            ok = value(sizeText);
            if (ok && !ParseIconSize(sizeText, &iconSize)) {
                std::fprintf(stderr, "make-assets: --icon-size takes a whole number of pixels "
                                     "from %d to %d, not '%s'\n%s",
                             SmallestIcon, LargestIcon, ShownText(sizeText).c_str(), Usage);
                return 2;
            }
        } else if (arg == "--report") {
            report = true;
        } else if (!arg.empty() && arg[0] != '-' && pack.empty()) {
            pack = arg;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "make-assets: wrong usage near '%s'\n%s", arg.c_str(), Usage);
            return 2;
        }
    }
    const bool needAssets = !pack.empty() || !extract.empty() || !contact.empty() || !mockup.empty() ||
                            !pictures.empty() || report;
    if (!needAssets && icon.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    bool ok = true;
    if (!icon.empty()) ok = WritePng(icon, DrawIcon(iconSize));
    if (!needAssets) return ok ? 0 : 1;

    // Before the long part, so that a folder that cannot be made is told at once; the other
    // outputs are written all the same.
    bool extracting = !extract.empty(), showing = !pictures.empty();
    if (extracting && !MakeFolder(extract)) extracting = ok = false;
    if (showing && !MakeFolder(pictures)) showing = ok = false;

    std::vector<Asset> assets = MakeAssets();
    std::vector<std::vector<uint8_t>> entries;
    for (const Asset& a : assets) entries.push_back(a.bytes);
    std::vector<uint8_t> packBytes = PackBytes(entries);

    if (!pack.empty()) ok = WriteFileBytes(pack, packBytes) && ok;
    if (extracting)
        for (const Asset& a : assets) ok = WriteFileBytes(extract + "/" + a.fileName, a.bytes) && ok;
    if (showing)
        for (const Asset& a : assets)
            if (a.picture) ok = WritePng(pictures + "/" + a.fileName.substr(0, 2) + ".png", a.shown) && ok;
    if (!contact.empty()) ok = WritePng(contact, ContactSheet(assets)) && ok;
    if (!mockup.empty()) ok = WritePng(mockup, Mockup(assets)) && ok;
    if (report) {
        Report(assets, packBytes.size());
        ok = StandardOutputWritten() && ok;
    }
    return ok ? 0 : 1;
}

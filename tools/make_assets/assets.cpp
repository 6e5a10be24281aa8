// Every entry of the game's data pack (see assets.h).
#include "tools/make_assets/assets.h"

#include <cstdio>

#include "tools/make_assets/bmp_writer.h"
#include "tools/make_assets/buttons.h"
#include "tools/make_assets/cell_sheet.h"
#include "tools/make_assets/intro.h"
#include "tools/make_assets/palette.h"
#include "tools/make_assets/screens.h"
#include "tools/make_assets/sounds.h"
#include "tools/make_assets/wav_writer.h"

namespace {

// The place in the pack counted from 1, with at least two digits: index 0 gives "01", index 9
// gives "10".
std::string Number(size_t index) {
    std::string text = std::to_string(index + 1);
    return text.size() < 2 ? "0" + text : text;
}

// shown is the picture kept for display and measured for the format text, bytes the encoded file;
// the caller must see that they agree, as nothing here compares them.
Asset Picture(const std::string& name, Rgb8Image shown, std::vector<uint8_t> bytes, const std::string& kind) {
    Asset asset;
    asset.name = name;
    asset.picture = true;
    char format[64];
    std::snprintf(format, sizeof format, "BMP %dx%d %s", shown.width, shown.height, kind.c_str());
    asset.format = format;
    asset.shown = std::move(shown);
    asset.bytes = std::move(bytes);
    return asset;
}

Asset Truecolour(const std::string& name, const Rgb8Image& image) {
    return Picture(name, image, EncodeBmp24(image), "24-bit");
}

// The picture shown is expanded from the quantised image, so it has the reduced colours and the
// dither of the encoded file, not those of the drawing. The 4-bit label does not mention rle, so
// the 4-bit entry passes false.
Asset Indexed(const std::string& name, const Rgb8Image& image, int bits, bool rle, bool keepBlack, double dither) {
    IndexedImage indexed = Quantise(image, bits == 4 ? 16 : 256, keepBlack, dither);
    std::string kind = bits == 4 ? "4-bit" : (rle ? "8-bit RLE8" : "8-bit");
    return Picture(name, Expand(indexed), EncodeBmpIndexed(indexed, bits, rle), kind);
}

Asset HighColour(const std::string& name, const Rgb8Image& image) {
    Rgb8Image shown;
    // Kept as a statement of its own because it also fills shown: inside the call below, shown
    // could be copied before it was filled, as C++ leaves the order of arguments open.
    std::vector<uint8_t> bytes = EncodeBmp16(image, &shown);
    return Picture(name, shown, std::move(bytes), "16-bit");
}

// picture is not set here, so the ".wav" ending chosen in MakeAssets rests on the default that
// Asset gives it.
Asset Sound(const std::string& name, const SoundClip& clip) {
    Asset asset;
    asset.name = name;
    asset.bytes = EncodeWav(clip.samples, clip.format, clip.title);
    char format[64];
    std::snprintf(format, sizeof format, "WAVE %d Hz %d ch %d-bit", clip.format.rate, clip.format.channels,
                  clip.format.bits);
    asset.format = format;
    // The figures are measured on the clip itself, not on the encoded bytes.
    SoundFigures figures = MeasureClip(clip);
    asset.seconds = figures.seconds;
    asset.peakDb = figures.peakDb;
    asset.rmsDb = figures.rmsDb;
    asset.loopJoin = figures.loopJoin;
    asset.loops = clip.loops;
    return asset;
}

}  // namespace

// The order of the entries decides their file names: the eight pictures become 01.bmp to 08.bmp,
// the ten sounds 09.wav to 18.wav. An entry put in the middle renumbers every one after it, so add
// new ones at the end unless the names may change.
std::vector<Asset> MakeAssets() {
    std::vector<Asset> assets;
    assets.push_back(Truecolour("title", ToOpaque(DrawTitle())));
    assets.push_back(Indexed("enemy screen", ToOpaque(DrawEnemyScreen()), 8, false, false, 3.0));
    assets.push_back(Indexed("fireworks panel", ToOpaque(DrawFireworksPanel()), 4, false, false, 0.0));
    assets.push_back(Indexed("wave banner", ToKeyed(DrawWaveBanner(), 0.5, 0.03), 8, true, true, 0.0));
    assets.push_back(Truecolour("playfield backdrop", ToOpaque(DrawBackdrop())));
    assets.push_back(Truecolour("cell sheet", SheetPixels(DrawCellSheet())));
    assets.push_back(HighColour("button sheet", ButtonPixels(DrawButtonSheet())));
    assets.push_back(Indexed("intro picture", IntroPixels(DrawIntroPicture()), 8, false, true, 2.0));

    assets.push_back(Sound("intro tune", MakeIntroTune()));
    assets.push_back(Sound("menu tune", MakeMenuTune()));
    assets.push_back(Sound("menu hover", MakeHoverBlip()));
    assets.push_back(Sound("single shot", MakeSingleShot()));
    assets.push_back(Sound("enemy explosion", MakeEnemyExplosion()));
    assets.push_back(Sound("ship explosion", MakeShipExplosion()));
    assets.push_back(Sound("enemy fire", MakeEnemyFire()));
    assets.push_back(Sound("wave cleared", MakeWaveFanfare()));
    assets.push_back(Sound("triple shot", MakeTripleShot()));
    assets.push_back(Sound("shield hum", MakeShieldHum()));

    // Done last, once each entry has its final index: the intro tune, at index 8, gets "09" and
    // ".wav".
    for (size_t i = 0; i < assets.size(); ++i) assets[i].fileName = Number(i) + (assets[i].picture ? ".bmp" : ".wav");
    return assets;
}

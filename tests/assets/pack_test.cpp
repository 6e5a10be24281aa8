// The data pack as a whole: its entries in the game's load order, and the same bytes whenever
// it is made.
#include <gtest/gtest.h>

#include "tests/assets/asset_reader.h"
#include "tests/assets/shipped_pack.h"
#include "tools/make_assets/assets.h"
#include "tools/make_assets/pack_output.h"

namespace {

TEST(ShooterPak, EighteenEntriesInLoadOrder) {
    const auto& entries = ShippedEntries();
    ASSERT_EQ(entries.size(), 18u);
    for (size_t i = 0; i < entries.size(); ++i) {
        const PackEntry& e = entries[i];
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        ASSERT_GE(e.bytes.size(), 4u);
        // Seven sprite sheets and the intro texture, then sounds 9 to 18.
        std::string magic(e.bytes.begin(), e.bytes.begin() + (i < 8 ? 2 : 4));
        EXPECT_EQ(magic, i < 8 ? "BM" : "RIFF");
    }
}

// The build made the pack in one run of the generator; the test makes it again in another. Both
// must agree byte for byte, and every picture must decode to the pixels it was drawn as.
TEST(ShooterPak, SameBytesOnEveryRunAndPicturesDecodeAsDrawn) {
    std::vector<Asset> assets = MakeAssets();
    ASSERT_EQ(assets.size(), 18u);
    std::vector<std::vector<uint8_t>> entries;
    for (const Asset& a : assets) entries.push_back(a.bytes);
    std::vector<uint8_t> fresh = PackBytes(entries);
    std::vector<uint8_t> shipped = ReadFile(SHOOTER_PAK);
    ASSERT_EQ(fresh.size(), shipped.size());
    EXPECT_TRUE(fresh == shipped) << "the pack differs between two runs";

    for (size_t i = 0; i < assets.size(); ++i) {
        if (!assets[i].picture) continue;
        Picture picture;
        std::string error;
        ASSERT_TRUE(DecodeBmp(assets[i].bytes, &picture, &error)) << assets[i].name << ": " << error;
        ASSERT_EQ(picture.width, assets[i].shown.width);
        ASSERT_EQ(picture.height, assets[i].shown.height);
        EXPECT_TRUE(picture.rgb == assets[i].shown.rgb) << assets[i].name << " decodes to other pixels";
    }
}

}  // namespace

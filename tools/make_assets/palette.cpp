// Reduces a picture to a palette (see palette.h).
#include "tools/make_assets/palette.h"

#include <algorithm>
#include <unordered_map>

#include "core/portable_math.h"

namespace {

// Turns an RGB picture into palette and indexes, and back again. Quantise counts the distinct
// colours as entries, then keeps splitting the range with the largest error until the palette is
// full or no error is left. Measure supplies each range's error, split axis and mean, and the
// means become the palette. Each pixel, shifted by Bayer8's dither, then takes its nearest palette
// colour, and Expand looks the indexes up again. Cuts are index ranges into one shared vector, so
// entries may be reordered only within a single cut's range.
struct Entry {
    uint32_t colour;  // 0xRRGGBB
    uint32_t count;
};

int Channel(uint32_t colour, int axis) { return static_cast<int>((colour >> (16 - 8 * axis)) & 0xFF); }

// Perceptual weights of the channel differences.
constexpr int64_t Weight[3] = {3, 4, 2};

struct Cut {
    size_t begin, end;  // range of entries
    double error;       // weighted squared error around the mean
    int axis;           // axis of largest spread
    uint32_t mean;
};

// The range must not be empty, since the sums are divided by its pixel count.
Cut Measure(const std::vector<Entry>& entries, size_t begin, size_t end) {
    double sum[3] = {0, 0, 0}, sum2[3] = {0, 0, 0}, n = 0;
    for (size_t i = begin; i < end; ++i) {
        double c = entries[i].count;
        n += c;
        for (int a = 0; a < 3; ++a) {
            double v = Channel(entries[i].colour, a);
            sum[a] += v * c;
            sum2[a] += v * v * c;
        }
    }
    Cut cut{begin, end, 0.0, 0, 0};
    double best = -1.0;
    int mean[3];
    for (int a = 0; a < 3; ++a) {
        double m = sum[a] / n;
        // The sum of squares less sum times mean is the squared error around the mean. Value 10
        // three times and 20 once give 700 - 50 * 12.5 = 75, before the channel's weight.
        double variance = (sum2[a] - sum[a] * m) * static_cast<double>(Weight[a]);
        cut.error += variance;
        if (variance > best) {
            best = variance;
            cut.axis = a;
        }
        mean[a] = RoundToInt(m);
    }
    cut.mean = static_cast<uint32_t>((mean[0] << 16) | (mean[1] << 8) | mean[2]);
    // A single colour cannot be split. Clearing its error removes any rounding residue that could
    // make Quantise pick it.
    if (end - begin < 2) cut.error = 0.0;
    return cut;
}

// 8 x 8 ordered dither, centred on 0: the finest bit of x and y picks the most significant pair.
double Bayer8(int x, int y) {
    int v = 0;
    for (int bit = 0; bit < 3; ++bit) {
        int bx = (x >> bit) & 1, by = (y >> bit) & 1;
        // Bit 0 of x and y fills bits 4 and 5 of v, so direct neighbours differ strongly: (0, 0)
        // gives 0, (1, 0) gives 32, (1, 1) gives 16 and (0, 1) gives 48.
        v |= (((bx ^ by) << 1) | by) << (2 * (2 - bit));
    }
    return (v + 0.5) / 64.0 - 0.5;
}

}  // namespace

IndexedImage Quantise(const Rgb8Image& image, int colours, bool keepBlack, double dither) {
    IndexedImage out;
    out.width = image.width;
    out.height = image.height;
    size_t pixels = static_cast<size_t>(image.width) * image.height;

    std::unordered_map<uint32_t, uint32_t> counts;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &image.rgb[i * 3];
        uint32_t colour = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        if (keepBlack && colour == 0) continue;
        ++counts[colour];
    }
    std::vector<Entry> entries;
    entries.reserve(counts.size());
    for (const auto& [colour, count] : counts) entries.push_back(Entry{colour, count});
    // A total order, so that the cut does not depend on the hash map's order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.colour < b.colour; });

    int room = colours - (keepBlack ? 1 : 0);
    std::vector<Cut> cuts;
    if (!entries.empty()) cuts.push_back(Measure(entries, 0, entries.size()));
    while (static_cast<int>(cuts.size()) < room) {
        size_t worst = 0;
        for (size_t i = 1; i < cuts.size(); ++i)
            if (cuts[i].error > cuts[worst].error) worst = i;
        // A copy, because cuts[worst] is overwritten below while the old range is still needed.
        Cut cut = cuts[worst];
        if (cut.error <= 0.0) break;
        int axis = cut.axis;
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(cut.begin),
                  entries.begin() + static_cast<std::ptrdiff_t>(cut.end), [axis](const Entry& a, const Entry& b) {
                      // Equal channel values fall back to the whole colour, so the order, and with
                      // it the split, is the same on every run.
                      int ca = Channel(a.colour, axis), cb = Channel(b.colour, axis);
                      return ca != cb ? ca < cb : a.colour < b.colour;
                  });
        uint64_t total = 0;
        for (size_t i = cut.begin; i < cut.end; ++i) total += entries[i].count;
        uint64_t half = 0;
        size_t split = cut.begin + 1;
        // Stops before the last entry so that both halves keep at least one colour. Counts 1, 1, 6
        // never reach half of 8 in the loop, and the split falls before the 6.
        for (size_t i = cut.begin; i < cut.end - 1; ++i) {
            half += entries[i].count;
            split = i + 1;
            if (half * 2 >= total) break;
        }
        cuts[worst] = Measure(entries, cut.begin, split);
        cuts.push_back(Measure(entries, split, cut.end));
    }

    if (keepBlack) out.palette.assign(3, 0);
    for (const Cut& cut : cuts) {
        uint8_t rgb[3] = {static_cast<uint8_t>(cut.mean >> 16), static_cast<uint8_t>(cut.mean >> 8),
                          static_cast<uint8_t>(cut.mean)};
        // A mean can round to pure black though none of its colours is: equal counts of (1, 0, 0),
        // (0, 1, 0) and (0, 0, 1) average 0.33 per channel.
        if (keepBlack) KeepOffBlack(rgb);
        out.palette.insert(out.palette.end(), rgb, rgb + 3);
    }
    if (out.palette.empty()) out.palette.assign(3, 0);  // a picture of pure black

    int entryCount = static_cast<int>(out.palette.size() / 3);
    // The search starts after the black entry, so a dark pixel that the dither pushes down to
    // black still gets a colour of its own.
    int first = keepBlack ? 1 : 0;
    std::unordered_map<uint32_t, uint8_t> nearest;
    out.index.assign(pixels, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            if (keepBlack && p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            // One offset serves all three channels, so the dither shifts brightness rather than
            // hue. An amplitude of 4 gives offsets from -4 to 4.
            int offset = dither > 0.0 ? RoundToInt(Bayer8(x, y) * dither * 2.0) : 0;
            int c[3];
            for (int a = 0; a < 3; ++a) c[a] = std::clamp(p[a] + offset, 0, 255);
            uint32_t key = static_cast<uint32_t>((c[0] << 16) | (c[1] << 8) | c[2]);
            auto it = nearest.find(key);
            uint8_t best = static_cast<uint8_t>(first < entryCount ? first : 0);
            if (it != nearest.end()) {
                best = it->second;
            } else {
                int64_t bestDistance = INT64_MAX;
                for (int e = first; e < entryCount; ++e) {
                    int64_t d = 0;
                    for (int a = 0; a < 3; ++a) {
                        int64_t diff = c[a] - out.palette[static_cast<size_t>(e) * 3 + a];
                        d += diff * diff * Weight[a];
                    }
                    // On a tie the lower entry wins, which keeps the result repeatable.
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = static_cast<uint8_t>(e);
                    }
                }
                nearest.emplace(key, best);
            }
            out.index[static_cast<size_t>(y) * image.width + x] = best;
        }
    return out;
}

// Each index must lie below the number of palette entries, as no range is checked here.
Rgb8Image Expand(const IndexedImage& image) {
    Rgb8Image out(image.width, image.height);
    for (size_t i = 0; i < image.index.size(); ++i)
        for (int a = 0; a < 3; ++a) out.rgb[i * 3 + a] = image.palette[static_cast<size_t>(image.index[i]) * 3 + a];
    return out;
}

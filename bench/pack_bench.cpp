// The pack benchmark: decoding speed of UnpackBlock (and of its one-bit sentinel form) in MB/s
// of output against zlib's inflate, packing speed of PackBlock against zlib level 9 and xz
// preset 9, and compressed sizes against the same two, all measured in the same run on the same
// data. The data is the synthetic corpus, or the
// entries of a pack given with --pack=FILE.
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pack/pack_writer.h"
#include "pack/unpack.h"
#include "tests/support/unpack_sentinel.h"
#include "tests/pack/corpus.h"

namespace {

// One input and its three compressed forms. Loading fills name and content; Prepare derives block,
// zlib and xz from content. The decoders size their output from content.size(), so content must
// stay unchanged once the blocks are made.
struct Item {
    std::string name;
    std::vector<uint8_t> content;
    std::vector<uint8_t> block;  // ours
    std::vector<uint8_t> zlib;
    std::vector<uint8_t> xz;
};
// Filled by main before Prepare runs and only read from then on; all the benchmarks work from this
// one list, which keeps their figures comparable.
std::vector<Item> Items;
// Sum of the uncompressed sizes. It is the byte count behind the throughput figures and the
// divisor of the percentages in PrintSizes.
uint64_t TotalBytes = 0;
uint64_t PictureBytes = 0;

// The pictures (BMP files), timed on their own as well: they are most of a pack's bytes and
// the decoder's hardest part, long runs of literals between short matches.
bool IsPicture(const Item& item) {
    // The size test comes first so that an item of zero or one byte is never indexed.
    return item.content.size() >= 2 && item.content[0] == 'B' && item.content[1] == 'M';
}

// Reads the whole file, then walks its entries: a 4-byte unpacked size, a 4-byte stored size, then
// the stored bytes. A false return can leave earlier entries in Items; main exits in that case.
bool LoadPack(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::vector<uint8_t> pack;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) pack.insert(pack.end(), buffer, buffer + got);
    std::fclose(file);
    // Goes on only while a full 8-byte header remains. The index starts at 1 and serves only to
    // name the entries.
    for (size_t at = 0, index = 1; at + 8 <= pack.size(); ++index) {
        uint32_t unpacked, stored;
        // memcpy because a header can start at any offset, aligned or not; the sizes are taken in
        // the machine's own byte order.
        std::memcpy(&unpacked, &pack[at], 4);
        std::memcpy(&stored, &pack[at + 4], 4);
        // The loop condition guarantees at + 8 <= pack.size(), so this subtraction cannot wrap. In
        // a 20-byte pack with at = 0, 12 bytes remain and a stored size of 13 is refused.
        if (pack.size() - at - 8 < stored) return false;
        Item item{"entry " + std::to_string(index), std::vector<uint8_t>(unpacked), {}, {}, {}};
        // Equal sizes mark an entry kept uncompressed, which is copied as it is; the header has no
        // separate flag for it. Any other entry must unpack to exactly the announced size.
        if (unpacked == stored)
            std::memcpy(item.content.data(), &pack[at + 8], stored);
        else if (UnpackBlock(&pack[at + 8], stored, item.content.data(), unpacked) != unpacked)
            return false;
        Items.push_back(std::move(item));
        // Steps over header and data: an entry at 0 with 100 stored bytes puts the next header at
        // 108.
        at += 8 + stored;
    }
    // A pack without a single entry counts as unreadable too.
    return !Items.empty();
}

// Runs once, after Items is filled and before PrintSizes and the registrations, which depend on
// the totals. A second run would count every size twice.
void Prepare() {
    for (Item& item : Items) {
        const uint32_t size = uint32_t(item.content.size());
        item.block = PackBlock(item.content.data(), size);
        // zsize goes in as the buffer's capacity and comes back as the compressed length. The
        // second resize cuts the buffer to that length, which PrintSizes and BM_ZlibInflate take
        // from zlib.size().
        uLongf zsize = compressBound(size);
        item.zlib.resize(zsize);
        compress2(item.zlib.data(), &zsize, item.content.data(), size, 9);
        item.zlib.resize(zsize);
        item.xz.resize(lzma_stream_buffer_bound(size));
        // A write position, not a capacity: the encoder starts at this offset and advances it, so
        // it must begin at 0 and ends as the compressed length.
        size_t xsize = 0;
        // LZMA_CHECK_NONE leaves out the checksum over the content, so neither the xz size nor its
        // decoding time includes one.
        lzma_easy_buffer_encode(9, LZMA_CHECK_NONE, nullptr, item.content.data(), size,
                                item.xz.data(), &xsize, item.xz.size());
        item.xz.resize(xsize);
        TotalBytes += size;
        if (IsPicture(item)) PictureBytes += size;
    }
}

void PrintSizes() {
    std::printf("%-16s %10s %10s %10s %10s %9s %9s\n", "file", "bytes", "ours", "zlib -9", "xz -9",
                "ours/zlib", "ours/xz");
    uint64_t ours = 0, zlib = 0, xz = 0;
    for (const Item& item : Items) {
        // A ratio below 1 means our block is the smaller: 450 bytes against 500 gives 0.900.
        std::printf("%-16s %10zu %10zu %10zu %10zu %9.3f %9.3f\n", item.name.c_str(),
                    item.content.size(), item.block.size(), item.zlib.size(), item.xz.size(),
                    double(item.block.size()) / double(item.zlib.size()),
                    double(item.block.size()) / double(item.xz.size()));
        ours += item.block.size();
        zlib += item.zlib.size();
        xz += item.xz.size();
    }
    std::printf("%-16s %10llu %10llu %10llu %10llu %9.3f %9.3f\n", "total",
                (unsigned long long)TotalBytes, (unsigned long long)ours,
                (unsigned long long)zlib, (unsigned long long)xz, double(ours) / double(zlib),
                double(ours) / double(xz));
    std::printf("sizes in %% of the corpus: ours %.2f, zlib -9 %.2f, xz -9 %.2f\n\n",
                100.0 * double(ours) / double(TotalBytes), 100.0 * double(zlib) / double(TotalBytes),
                100.0 * double(xz) / double(TotalBytes));
}

// Decodes every item, or with picturesOnly only the pictures.
template <typename Decode>
void DecodeAll(benchmark::State& state, Decode decode) {
    // The argument that main registers with Arg: 0 or 1.
    const bool picturesOnly = state.range(0) != 0;
    std::vector<std::vector<uint8_t>> outputs;
    // Allocated before the timed loop, so that only decoding is measured, and at the exact content
    // size, which the callbacks compare with the length produced.
    for (const Item& item : Items) outputs.emplace_back(item.content.size());
    for (auto _ : state) {
        for (size_t i = 0; i < Items.size(); ++i) {
            if (picturesOnly && !IsPicture(Items[i])) continue;
            if (!decode(Items[i], outputs[i])) {
                // Once the run is marked as failed, the timing loop may be left early.
                state.SkipWithError("decoding failed");
                return;
            }
        }
        benchmark::ClobberMemory();
    }
    // The byte count must cover the same items as the loop above. Ten iterations over 3,000,000
    // picture bytes count as 30,000,000.
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(picturesOnly ? PictureBytes : TotalBytes));
}

void BM_UnpackBlock(benchmark::State& state) {
    DecodeAll(state, [](const Item& item, std::vector<uint8_t>& out) {
        return UnpackBlock(item.block.data(), uint32_t(item.block.size()), out.data(),
                           uint32_t(out.size())) == out.size();
    });
}
// Decodes the same blocks as BM_UnpackBlock, so the two differ only in the decoder.
void BM_UnpackBlockSentinel(benchmark::State& state) {
    DecodeAll(state, [](const Item& item, std::vector<uint8_t>& out) {
        return UnpackBlockSentinel(item.block.data(), uint32_t(item.block.size()), out.data(),
                                   uint32_t(out.size())) == out.size();
    });
}
void BM_ZlibInflate(benchmark::State& state) {
    DecodeAll(state, [](const Item& item, std::vector<uint8_t>& out) {
        // Capacity on the way in, decoded length on the way out, hence set anew for each call.
        uLongf size = out.size();
        return uncompress(out.data(), &size, item.zlib.data(), item.zlib.size()) == Z_OK &&
               size == out.size();
    });
}
void BM_XzDecode(benchmark::State& state) {
    DecodeAll(state, [](const Item& item, std::vector<uint8_t>& out) {
        // The highest possible memory limit, so that the decoder does not refuse a stream for its
        // memory use.
        uint64_t limit = UINT64_MAX;
        size_t in = 0, produced = 0;
        return lzma_stream_buffer_decode(&limit, 0, nullptr, item.xz.data(), &in, item.xz.size(),
                                         out.data(), &produced, out.size()) == LZMA_OK &&
               produced == out.size();
    });
}
// Takes no argument, so its rate is filed under the plain name "PackBlock". The rate counts input
// bytes, unlike the decoders' output bytes.
void BM_PackBlock(benchmark::State& state) {
    for (auto _ : state)
        for (const Item& item : Items)
            benchmark::DoNotOptimize(PackBlock(item.content.data(), uint32_t(item.content.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalBytes));
}
void BM_ZlibCompress(benchmark::State& state) {
    std::vector<uint8_t> out;
    for (auto _ : state)
        for (const Item& item : Items) {
            // Set again for each item, because compress2 overwrites it with the compressed length.
            uLongf size = compressBound(uLong(item.content.size()));
            out.resize(size);
            compress2(out.data(), &size, item.content.data(), uLong(item.content.size()), 9);
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalBytes));
}
void BM_XzCompress(benchmark::State& state) {
    std::vector<uint8_t> out;
    for (auto _ : state)
        for (const Item& item : Items) {
            out.resize(lzma_stream_buffer_bound(item.content.size()));
            // The write position again; without the reset to 0 for each item the output would
            // start at the end of the previous one.
            size_t size = 0;
            lzma_easy_buffer_encode(9, LZMA_CHECK_NONE, nullptr, item.content.data(),
                                    item.content.size(), out.data(), &size, out.size());
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalBytes));
}

// Keeps the median throughput of each benchmark for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Bytes per second, keyed "ZlibInflate/0" for a benchmark with an argument and "PackBlock" for
    // one without. main looks names up with [], which yields 0 for a benchmark that did not run.
    std::map<std::string, double> Rates;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median") {
                // The library derives this counter from SetBytesProcessed; a run without it stores
                // no rate.
                auto found = run.counters.find("bytes_per_second");
                const std::string& args = run.run_name.args;  // "0" or "1" for the decoders
                if (found != run.counters.end())
                    Rates[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
                        found->second;
            }
        // Passes the runs on, so that the usual console table still appears.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    const char* packPath = nullptr;
    // Takes out --pack= and keeps everything else for the library, including the program name in
    // argv[0]. If the option is repeated, the last one wins.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pack=", 7) == 0)
            packPath = argv[i] + 7;
        else
            args.push_back(argv[i]);
    }
    if (packPath) {
        if (!LoadPack(packPath)) {
            std::fprintf(stderr, "pack_bench: %s: not a readable pack\n", packPath);
            return 1;
        }
    } else {
        for (CorpusFile& file : MakeCorpus()) Items.push_back({file.name, std::move(file.bytes), {}, {}, {}});
    }
    // Must come before the registrations: PictureBytes decides there whether the pictures get a
    // run of their own.
    Prepare();
    PrintSizes();

    // Argument 0: every item; 1: the pictures only.
    for (auto* b : {benchmark::RegisterBenchmark("UnpackBlock", BM_UnpackBlock),
                    benchmark::RegisterBenchmark("UnpackBlockSentinel", BM_UnpackBlockSentinel),
                    benchmark::RegisterBenchmark("ZlibInflate", BM_ZlibInflate),
                    benchmark::RegisterBenchmark("XzDecode", BM_XzDecode)}) {
        b->Arg(0);
        // Without pictures that run would decode nothing; left out, its rates stay 0 and the
        // summary skips that part.
        if (PictureBytes > 0) b->Arg(1);
        // The median exists only as an aggregate over repetitions, and RatioReporter stores
        // nothing else.
        b->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    }
    for (auto* b : {benchmark::RegisterBenchmark("PackBlock", BM_PackBlock),
                    benchmark::RegisterBenchmark("ZlibCompress", BM_ZlibCompress),
                    benchmark::RegisterBenchmark("XzCompress", BM_XzCompress)})
        b->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* part : {"0", "1"}) {
        // Zero when inflate was filtered out or did not run. The part is then skipped, as there is
        // nothing to divide by.
        const double inflate = reporter.Rates[std::string("ZlibInflate/") + part];
        if (inflate <= 0) continue;
        std::printf("\ndecoding %s, median MB/s of output (ratio to zlib inflate):\n",
                    part[0] == '0' ? "everything" : "the pictures only");
        for (const char* name :
             {"UnpackBlock", "UnpackBlockSentinel", "ZlibInflate", "XzDecode"}) {
            // For example, 900e6 against an inflate rate of 300e6 prints 900.0 MB/s and 3.00.
            const double rate = reporter.Rates[std::string(name) + "/" + part];
            if (rate > 0)
                std::printf("  %-20s %8.1f MB/s  %5.2f\n", name, rate / 1e6, rate / inflate);
        }
    }
    if (reporter.Rates["PackBlock"] > 0) {
        std::printf("\npacking, median MB/s of input (time of PackBlock over that of each):\n");
        // All three pack the same bytes, so a ratio of speeds is the inverse ratio of times. With
        // ZlibCompress at 20 MB/s and PackBlock at 5, the 4.00 printed means PackBlock takes four
        // times as long.
        for (const char* name : {"PackBlock", "ZlibCompress", "XzCompress"})
            if (reporter.Rates[name] > 0)
                std::printf("  %-20s %8.2f MB/s  %6.2f\n", name, reporter.Rates[name] / 1e6,
                            reporter.Rates[name] / reporter.Rates["PackBlock"]);
    }
    benchmark::Shutdown();
    return 0;
}

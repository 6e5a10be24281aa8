// The vector kinds work in 16-bit lanes: with fs + fd at most 255 a byte's sum stays below
// 65153, and x / 255 is (x * 0x8081) >> 23 for every 16-bit x, so each lane is exact. Lanes
// outside the run or cut out by the key are neither read from nor written to the target.
#include "platform/soft/display/texel_spans.h"

#include <algorithm>
#include <new>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SHOOTER_X86_VECTORS 1
#endif

namespace {

// The largest result of BlockOf. Reserve and Plan both add it to the room when they place picks
// and bases, so the two must keep using the same value.
constexpr int32_t WidestBlock = 16;

// Pixels that share one entry of bases. Sse2 falls into the default of 1 because its loop looks up
// each column by itself and needs no windows.
int32_t BlockOf(TexelKind kind) {
    switch (kind) {
    case TexelKind::Avx512: return 16;
    case TexelKind::Avx2: return 8;
    default: return 1;
    }
}

// Blends the four bytes in 32-bit arithmetic, so any factors up to 255 fit. With s = 200, d = 100
// and factors 128 and 127 the sum is 25600 + 12700 + 127 = 38427, and 38427 / 255 gives 150.
uint32_t BlendBytes(uint32_t source, uint32_t dest, uint32_t sourceFactor, uint32_t destFactor) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = (source >> shift) & 0xFF, d = (dest >> shift) & 0xFF;
        // Factors that add up to more than 255 can push a byte past its range: 255 with 255, both
        // at factor 255, comes to 510. Without the cap the excess would spill into the next byte.
        result |= std::min<uint32_t>((s * sourceFactor + d * destFactor + 127) / 255, 255) << shift;
    }
    return result;
}

// The reference for one pixel: the vector loops must give the same result, and RunSse2 calls it
// for its leftover pixels.
void BlendPixel(const TexelBlend& blend, uint32_t texel, uint32_t* pixel) {
    uint32_t color = texel & blend.colorBits;
    // Both ends of the key range count as cut out. The test uses the texel before the constant
    // alpha is put in, so alpha has no part in it.
    if (blend.keyed && color >= blend.low && color <= blend.high) return;
    uint32_t source = (texel & blend.sourceBits) | blend.sourceAlpha;
    // A factor of 255 with none for the target writes the texel as it is.
    bool copy = blend.sourceFactor == 255 && blend.destFactor == 0;
    *pixel = copy ? source
                  : BlendBytes(source, *pixel & blend.destBits, blend.sourceFactor,
                               blend.destFactor);
}

// Both first and last are drawn; a run with last below first draws nothing. It needs the columns
// alone, so it works without a plan.
void RunPlain(const TexelBlend& blend, const int32_t* columns, uint32_t* row,
              const uint32_t* texels, int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) BlendPixel(blend, texels[columns[i]], row + i);
}

#ifdef SHOOTER_X86_VECTORS

// Takes 16-bit lanes holding one byte each. The low half of each product is the whole product
// here, since 255 * 255 is 65025 and fits in 16 bits.
inline __m128i BlendWide(__m128i s, __m128i d, __m128i sourceFactor, __m128i destFactor) {
    __m128i sum = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(s, sourceFactor), _mm_mullo_epi16(d, destFactor)),
        _mm_set1_epi16(127));
    // The high half of the product is a shift by 16, and 7 more make the 23. For a sum of 38427
    // the high half is 19289, and 19289 >> 7 is 150, as in BlendBytes. The constant is negative as
    // a short, but the multiplication takes it as unsigned.
    return _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Pairs each byte with a zero to make 16-bit lanes, blends the two halves and packs them again in
// the old order.
inline __m128i BlendLanes(__m128i source, __m128i dest, __m128i sourceFactor,
                          __m128i destFactor) {
    const __m128i zero = _mm_setzero_si128();
    __m128i low = BlendWide(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(dest, zero),
                            sourceFactor, destFactor);
    __m128i high = BlendWide(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(dest, zero),
                             sourceFactor, destFactor);
    // The blended lanes are at most 255, so the saturation of the pack changes nothing.
    return _mm_packus_epi16(low, high);
}

// Four whole pixels at a time, the pixels cut out by the key written back as they were; the
// last few one by one.
void RunSse2(const TexelBlend& blend, const int32_t* columns, uint32_t* row,
             const uint32_t* texels, int32_t first, int32_t last) {
    // Unsigned comparisons as signed ones with the top bit turned round.
    const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i colorBits = _mm_set1_epi32(static_cast<int>(blend.colorBits));
    // Turning the top bit maps unsigned order onto signed order: 0 becomes the smallest signed
    // number and 0xFFFFFFFF the largest. The bounds and the colours must both be turned, or the
    // comparisons go wrong for values with the top bit set.
    const __m128i low = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(blend.low)), flip);
    const __m128i high = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(blend.high)), flip);
    const __m128i sourceBits = _mm_set1_epi32(static_cast<int>(blend.sourceBits));
    const __m128i sourceAlpha = _mm_set1_epi32(static_cast<int>(blend.sourceAlpha));
    const __m128i destBits = _mm_set1_epi32(static_cast<int>(blend.destBits));
    const __m128i sourceFactor = _mm_set1_epi16(static_cast<short>(blend.sourceFactor));
    const __m128i destFactor = _mm_set1_epi16(static_cast<short>(blend.destFactor));
    bool copy = blend.sourceFactor == 255 && blend.destFactor == 0;
    int32_t i = first;
    // Starts at first itself, not at a block boundary, because nothing here depends on the planned
    // blocks. A step is taken only when four whole pixels remain, so the store never reaches past
    // last.
    for (; i + 3 <= last; i += 4) {
        __m128i texel = _mm_setr_epi32(static_cast<int>(texels[columns[i]]),
                                       static_cast<int>(texels[columns[i + 1]]),
                                       static_cast<int>(texels[columns[i + 2]]),
                                       static_cast<int>(texels[columns[i + 3]]));
        __m128i write = _mm_set1_epi32(-1);
        if (blend.keyed) {
            __m128i color = _mm_xor_si128(_mm_and_si128(texel, colorBits), flip);
            // A pixel is written when its colour lies below low or above high, the opposite of the
            // test in BlendPixel.
            write = _mm_or_si128(_mm_cmplt_epi32(color, low), _mm_cmpgt_epi32(color, high));
            if (_mm_movemask_epi8(write) == 0) continue;
        }
        __m128i* at = reinterpret_cast<__m128i*>(row + i);
        // The target is loaded even for a plain copy, because the store covers four pixels and
        // those cut out need their old value put back.
        __m128i dest = _mm_loadu_si128(at);
        __m128i source = _mm_or_si128(_mm_and_si128(texel, sourceBits), sourceAlpha);
        // destBits is applied to the blend's input alone. The store below takes the unmasked dest,
        // so pixels cut out by the key keep all their bits.
        if (!copy) source = BlendLanes(source, _mm_and_si128(dest, destBits), sourceFactor, destFactor);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(write, source), _mm_andnot_si128(write, dest)));
    }
    for (; i <= last; ++i) BlendPixel(blend, texels[columns[i]], row + i);
}

// Bytes widened to 16-bit lanes, blended and divided by 255.
__attribute__((target("avx2"))) inline __m256i BlendWide(__m256i s, __m256i d,
                                                         __m256i sourceFactor,
                                                         __m256i destFactor) {
    // The target attribute lets this function use AVX2 without building the whole file for it. The
    // overload is picked by the vector type, so the steps match the 128-bit version.
    __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, sourceFactor),
                                                    _mm256_mullo_epi16(d, destFactor)),
                                   _mm256_set1_epi16(127));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// The 256-bit unpack and pack both work within each 128-bit half. The pack therefore undoes the
// order that the unpacks made, and no permute across the halves is needed; replacing just one of
// them would shuffle the pixels.
__attribute__((target("avx2"))) inline __m256i BlendLanes(__m256i source, __m256i dest,
                                                          __m256i sourceFactor,
                                                          __m256i destFactor) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = BlendWide(_mm256_unpacklo_epi8(source, zero), _mm256_unpacklo_epi8(dest, zero),
                            sourceFactor, destFactor);
    __m256i high = BlendWide(_mm256_unpackhi_epi8(source, zero), _mm256_unpackhi_epi8(dest, zero),
                             sourceFactor, destFactor);
    return _mm256_packus_epi16(low, high);
}

// Walks the blocks that Plan laid out, so the columns must have been planned for Avx2, and first
// must not be negative. Partial blocks at either end are handled by masks instead of a separate
// loop.
__attribute__((target("avx2"))) void RunAvx2(const TexelBlend& blend,
                                             const TexelColumns& columns, uint32_t* row,
                                             const uint32_t* texels, int32_t first,
                                             int32_t last) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i colorBits = _mm256_set1_epi32(static_cast<int>(blend.colorBits));
    const __m256i low = _mm256_set1_epi32(static_cast<int>(blend.low));
    const __m256i high = _mm256_set1_epi32(static_cast<int>(blend.high));
    const __m256i sourceBits = _mm256_set1_epi32(static_cast<int>(blend.sourceBits));
    const __m256i sourceAlpha = _mm256_set1_epi32(static_cast<int>(blend.sourceAlpha));
    const __m256i destBits = _mm256_set1_epi32(static_cast<int>(blend.destBits));
    const __m256i sourceFactor = _mm256_set1_epi16(static_cast<short>(blend.sourceFactor));
    const __m256i destFactor = _mm256_set1_epi16(static_cast<short>(blend.destFactor));
    // The comparison is a strict "greater than", so the bounds lie one pixel outside the run.
    const __m256i before = _mm256_set1_epi32(first - 1), after = _mm256_set1_epi32(last + 1);
    bool copy = blend.sourceFactor == 255 && blend.destFactor == 0;
    // Rounds down to a block start, since picks and bases are stored by block. A run of 5 .. 9
    // visits the blocks at 0 and 8, with lanes 5 .. 7 of the first and 0 .. 1 of the second
    // inside.
    for (int32_t i = first & ~7; i <= last; i += 8) {
        __m256i at = _mm256_add_epi32(_mm256_set1_epi32(i), lanes);
        __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(at, before), _mm256_cmpgt_epi32(after, at));
        // Loads a whole block even when the row ends within it; Plan has filled the picks up to
        // the block's end.
        __m256i picks = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.picks + i));
        int32_t base = columns.bases[i / 8];
        // With a window, eight neighbouring texels are loaded once and the picks, 0 .. 7, choose
        // among them. Without one the picks are columns counted from the row's start, and the
        // gather reads just the lanes inside the run.
        __m256i texel =
            base >= 0
                ? _mm256_permutevar8x32_epi32(
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + base)), picks)
                : _mm256_mask_i32gather_epi32(_mm256_setzero_si256(),
                                              reinterpret_cast<const int*>(texels), picks, inside, 4);
        __m256i write = inside;
        if (blend.keyed) {
            __m256i color = _mm256_and_si256(texel, colorBits);
            // AVX2 has no unsigned comparison for 32-bit lanes. If the larger of color and low is
            // color, then color >= low; the minimum tests the upper bound in the same way.
            __m256i inKey = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(color, low), color),
                                             _mm256_cmpeq_epi32(_mm256_min_epu32(color, high), color));
            write = _mm256_andnot_si256(inKey, inside);
        }
        // Nothing to write in this block, so the target is not touched.
        if (_mm256_testz_si256(write, write)) continue;
        __m256i source = _mm256_or_si256(_mm256_and_si256(texel, sourceBits), sourceAlpha);
        if (!copy) {
            // The masked load leaves alone the lanes that are not to be written, which may lie
            // before or after the caller's run.
            __m256i dest = _mm256_and_si256(
                _mm256_maskload_epi32(reinterpret_cast<const int*>(row + i), write), destBits);
            source = BlendLanes(source, dest, sourceFactor, destFactor);
        }
        _mm256_maskstore_epi32(reinterpret_cast<int*>(row + i), write, source);
    }
}

// The byte and word instructions here belong to AVX-512BW, which is why Supports asks for it
// besides AVX-512F.
__attribute__((target("avx512f,avx512bw"))) inline __m512i BlendWide(__m512i s, __m512i d,
                                                                   __m512i sourceFactor,
                                                                   __m512i destFactor) {
    __m512i sum = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(s, sourceFactor),
                                                    _mm512_mullo_epi16(d, destFactor)),
                                   _mm512_set1_epi16(127));
    return _mm512_srli_epi16(_mm512_mulhi_epu16(sum, _mm512_set1_epi16(static_cast<short>(0x8081))), 7);
}

// As in the 256-bit version, unpack and pack keep to each 128-bit part, so the four parts come
// back in order.
__attribute__((target("avx512f,avx512bw"))) inline __m512i BlendLanes(__m512i source,
                                                                    __m512i dest,
                                                                    __m512i sourceFactor,
                                                                    __m512i destFactor) {
    const __m512i zero = _mm512_setzero_si512();
    __m512i low = BlendWide(_mm512_unpacklo_epi8(source, zero), _mm512_unpacklo_epi8(dest, zero),
                            sourceFactor, destFactor);
    __m512i high = BlendWide(_mm512_unpackhi_epi8(source, zero), _mm512_unpackhi_epi8(dest, zero),
                             sourceFactor, destFactor);
    return _mm512_packus_epi16(low, high);
}

// The same walk as RunAvx2 with blocks of 16, but with mask registers in place of vector masks.
// Columns planned for Avx2 do not fit: there bases[1] belongs to pixels 8 .. 15, here to 16 .. 31.
__attribute__((target("avx512f,avx512bw"))) void RunAvx512(const TexelBlend& blend,
                                                          const TexelColumns& columns,
                                                          uint32_t* row,
                                                          const uint32_t* texels,
                                                          int32_t first, int32_t last) {
    const __m512i colorBits = _mm512_set1_epi32(static_cast<int>(blend.colorBits));
    const __m512i low = _mm512_set1_epi32(static_cast<int>(blend.low));
    const __m512i high = _mm512_set1_epi32(static_cast<int>(blend.high));
    const __m512i sourceBits = _mm512_set1_epi32(static_cast<int>(blend.sourceBits));
    const __m512i sourceAlpha = _mm512_set1_epi32(static_cast<int>(blend.sourceAlpha));
    const __m512i destBits = _mm512_set1_epi32(static_cast<int>(blend.destBits));
    const __m512i sourceFactor = _mm512_set1_epi16(static_cast<short>(blend.sourceFactor));
    const __m512i destFactor = _mm512_set1_epi16(static_cast<short>(blend.destFactor));
    bool copy = blend.sourceFactor == 255 && blend.destFactor == 0;
    for (int32_t i = first & ~15; i <= last; i += 16) {
        uint32_t from = static_cast<uint32_t>(std::max(first - i, 0));
        uint32_t to = static_cast<uint32_t>(std::min(last - i, 15));
        // Bits from .. to are set. For first = 5 and last = 9 in the block at 0 this is 0x3FF &
        // ~0x1F = 0x3E0. With to = 15 the shift gives 0x10000, so the 32-bit type is needed before
        // the cast.
        auto inside = static_cast<__mmask16>(((2u << to) - 1) & ~((1u << from) - 1));
        __m512i picks = _mm512_loadu_si512(columns.picks + i);
        int32_t base = columns.bases[i / 16];
        // Lanes outside the run become 0 in either case; they are never stored, because write
        // starts from inside.
        __m512i texel = base >= 0 ? _mm512_maskz_permutexvar_epi32(inside, picks, _mm512_loadu_si512(texels + base))
                                  : _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inside,
                                                                picks, texels, 4);
        __mmask16 write = inside;
        if (blend.keyed) {
            __m512i color = _mm512_and_si512(texel, colorBits);
            // Takes the pixels whose colour is within low .. high out of the mask.
            write &= static_cast<__mmask16>(~(_mm512_cmpge_epu32_mask(color, low) &
                                              _mm512_cmple_epu32_mask(color, high)));
        }
        if (!write) continue;
        __m512i source = _mm512_or_si512(_mm512_and_si512(texel, sourceBits), sourceAlpha);
        if (!copy) {
            __m512i dest = _mm512_and_si512(_mm512_maskz_loadu_epi32(write, row + i), destBits);
            source = BlendLanes(source, dest, sourceFactor, destFactor);
        }
        _mm512_mask_storeu_epi32(row + i, write, source);
    }
}

// Must hold before a function with the matching target attribute runs, since its instructions
// would fault on a processor without them.
bool Supports(TexelKind kind) {
    // Fills in the data that the queries below read, so that they also work during static
    // initialisation.
    __builtin_cpu_init();
    switch (kind) {
    case TexelKind::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    case TexelKind::Avx2: return __builtin_cpu_supports("avx2");
    default: return true;  // SSE2 is part of x86-64
    }
}

#else

// Without the vector code no kind but Plain is offered, and BestTexelKind falls through to it.
bool Supports(TexelKind kind) { return kind == TexelKind::Plain; }

#endif

}  // namespace

bool HasTexelKind(TexelKind kind) { return Supports(kind); }

// Tries the widest kind first. On x86-64 the loop ends at Sse2 at the latest, so the return after
// it serves other builds.
TexelKind BestTexelKind() {
    for (TexelKind kind : {TexelKind::Avx512, TexelKind::Avx2, TexelKind::Sse2})
        if (Supports(kind)) return kind;
    return TexelKind::Plain;
}

// Grows and never shrinks. A larger width replaces the memory without copying, so columns must be
// written and planned again afterwards; if the allocation fails, the old memory and pointers stay
// as they were.
bool TexelColumns::Reserve(int32_t width) {
    if (width <= room) return true;
    // Columns and picks padded to a whole block, and a base per block.
    size_t padded = static_cast<size_t>(width) + WidestBlock;
    // One allocation holds columns, picks and bases in that order. Bases are sized for blocks of
    // 8, the smallest that Plan makes. A width of 100 gives padded = 116 and 232 + 14 + 1 = 247
    // entries.
    int32_t* memory = new (std::nothrow) int32_t[2 * padded + padded / 8 + 1];
    if (!memory) return false;
    store.reset(memory);
    // Keeps the width without its padding; Plan adds WidestBlock again to find picks and bases.
    room = width;
    columns = store.get();
    picks = columns + padded;
    bases = picks + padded;
    return true;
}

// Call it after the columns are written and before a run of the same kind. The count must not
// exceed the reserved width. For Plain and Sse2 it does nothing, as their loops read the columns
// directly.
void TexelColumns::Plan(TexelKind kind, int32_t count, int32_t textureWidth) {
    int32_t block = BlockOf(kind);
    if (block == 1 || count < 1) return;
    int32_t* column = store.get();
    int32_t* pick = column + (room + WidestBlock);
    int32_t* base = pick + (room + WidestBlock);
    // The pixels past the end repeat the last column, so they widen no window.
    int32_t padded = (count + block - 1) / block * block;
    // With 10 pixels and blocks of 8, entries 10 .. 15 get the value of column 9.
    std::fill(column + count, column + padded, column[count - 1]);
    for (int32_t start = 0; start < padded; start += block) {
        auto [least, most] = std::minmax_element(column + start, column + start + block);
        // Moves a window back from the texture's right edge so that loading it stays within the
        // row. With 64 texels, blocks of 8 and columns 60 .. 63, it starts at 56 and the picks are
        // 4 .. 7.
        int32_t from = std::min(*least, textureWidth - block);
        // A window needs a texture at least one block wide and columns that spread over fewer
        // texels than a block. Otherwise the base is -1 and from, which may be negative, goes
        // unused.
        bool window = textureWidth >= block && *most - *least < block;
        base[start / block] = window ? from : -1;
        for (int32_t i = start; i < start + block; ++i) pick[i] = window ? column[i] - from : column[i];
    }
}

// The kind must be one that the processor has, since no check is made here.
void BlendTexelRun(TexelKind kind, const TexelBlend& blend, const TexelColumns& columns,
                   uint32_t* row, const uint32_t* texels, int32_t first, int32_t last) {
    // Larger factor sums can overflow a lane: with a sum of 300, 255 * 300 = 76500 is past 65535
    // and would wrap. Such blends go to the plain loop whatever the kind.
    bool lanesHold = blend.sourceFactor + blend.destFactor <= 255;
#ifdef SHOOTER_X86_VECTORS
    if (kind == TexelKind::Avx512 && lanesHold) {
        RunAvx512(blend, columns, row, texels, first, last);
        return;
    }
    if (kind == TexelKind::Avx2 && lanesHold) {
        RunAvx2(blend, columns, row, texels, first, last);
        return;
    }
    if (kind == TexelKind::Sse2 && lanesHold) {
        RunSse2(blend, columns.columns, row, texels, first, last);
        return;
    }
#else
    (void)kind;
    (void)lanesHold;
#endif
    // Also reached by a vector kind whose factors are too large. This works with planned columns
    // too, because Plan leaves the first count columns unchanged.
    RunPlain(blend, columns.columns, row, texels, first, last);
}

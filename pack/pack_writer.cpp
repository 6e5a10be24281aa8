// The packer. A hash-chain match finder offers, at every position, the nearest match of each
// length; a forward pass over the block then prices every token in bits and keeps, per literal
// width, the cheapest few ways to reach each position (each with the last distance it leaves).
// Two passes: the first with 8-bit literals finds the offset width and the literal bases that
// pay, the second parses with them. Long runs are taken whole to keep the work linear.
//
// Keep in step with the decoder (pack/unpack.cpp): token prefixes, gamma numbers, the length
// bonus by distance, the literal width token and the raw run.
#include "pack/pack_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "pack/pack_reader.h"
#include "pack/unpack.h"
#include "platform/additions/file_output.h"

namespace {

constexpr uint32_t Infinite = 0xFFFFFFFFu;
constexpr uint32_t ChunkSize = 1u << 15;  // positions priced at once
constexpr uint32_t NiceLength = 256;       // a match this long is taken whole
constexpr uint32_t ChainDepth = 512;       // candidates tried per position
constexpr uint32_t HashBits = 17;
constexpr uint32_t ShortMatchReach = 127;
constexpr uint32_t LengthTwoReach = 638;  // beyond this a long match needs 3 bytes or more
constexpr uint32_t NearCopyReach = 14;
constexpr uint32_t RawRunBytes = 256;

// Bits of the interleaved gamma code of value (at least 2).
uint32_t GammaBits(uint32_t value) { return 2 * (31 - static_cast<uint32_t>(__builtin_clz(value))); }

uint32_t LongMatchBits(uint32_t distance, uint32_t length, uint32_t offsetWidth) {
    return 2 + GammaBits((distance >> offsetWidth) + 3) + offsetWidth +
           GammaBits(length - BlockLengthBonus(distance));
}
uint32_t RepeatMatchBits(uint32_t length) { return 4 + GammaBits(length); }
constexpr uint32_t ShortMatchBits = 12;
constexpr uint32_t ZeroOrNearBits = 7;
constexpr uint32_t RawRunFirstBits = 8 + RawRunBytes * 8 + 1;
constexpr uint32_t RawRunMoreBits = RawRunBytes * 8 + 1;
uint32_t OffsetWidthTokenBits(uint32_t width) { return width < 16 ? 16 : 17; }

// Literal widths: none before the first literal width token, 8 bits, or 7 bits over a base.
struct LiteralMode {
    uint32_t width;
    uint32_t base;
};
bool Fits(const LiteralMode& mode, uint8_t byte) {
    return mode.width == 8 || (mode.width == 7 && ((byte - mode.base) & 0xFF) < 128);
}
uint32_t SwitchBits(const LiteralMode& mode) { return mode.width == 8 ? 9 : 17; }

enum class Kind : uint8_t { Start, Literal, Zero, Near, Short, Repeat, Long, Raw, Switch };

struct Token {
    Kind kind;
    uint8_t mode;       // Switch: the literal mode switched to; Literal: the mode in force
    uint32_t distance;  // Near, Short, Long
    uint32_t length;    // Short, Repeat, Long; Raw: bytes
    uint32_t position;  // where the token's bytes start
};

class MatchFinder {
public:
    struct Match {
        uint32_t length;
        uint32_t distance;
    };

    MatchFinder(const uint8_t* data, uint32_t size)
        : data_(data), size_(size), head3_(size_t(1) << HashBits, -1), prev3_(size),
          head2_(65536, -1) {}

    // Every position before pos goes into the chains.
    void InsertUpTo(uint32_t pos) {
        for (; inserted_ < pos; ++inserted_) {
            const uint32_t p = inserted_;
            if (p + 1 < size_) head2_[data_[p] | (data_[p + 1] << 8)] = static_cast<int32_t>(p);
            if (p + 2 < size_) {
                const uint32_t h = Hash3(p);
                prev3_[p] = head3_[h];
                head3_[h] = static_cast<int32_t>(p);
            }
        }
    }

    // The nearest match of each length that improves on the previous one, lengths at most
    // maxLength; returns their count.
    uint32_t Find(uint32_t pos, uint32_t maxLength, Match* matches) {
        uint32_t count = 0;
        if (maxLength < 2) return 0;
        uint32_t best = 1;
        const int32_t two = head2_[data_[pos] | (data_[pos + 1] << 8)];
        if (two >= 0 && pos - uint32_t(two) <= LengthTwoReach) {
            best = Length(pos, uint32_t(two), maxLength);
            matches[count++] = {best, pos - uint32_t(two)};
            if (best >= NiceLength || best == maxLength) return count;
        }
        if (maxLength < 3) return count;
        int32_t candidate = head3_[Hash3(pos)];
        for (uint32_t step = 0; candidate >= 0 && step < ChainDepth; ++step) {
            const uint32_t c = uint32_t(candidate);
            if (data_[c + best] == data_[pos + best]) {
                const uint32_t length = Length(pos, c, maxLength);
                if (length > best) {
                    best = length;
                    matches[count++] = {length, pos - c};
                    if (best >= NiceLength || best == maxLength) break;
                }
            }
            candidate = prev3_[c];
        }
        return count;
    }

    // How many bytes from pos equal those distance back, at most maxLength.
    uint32_t LengthAt(uint32_t pos, uint32_t distance, uint32_t maxLength) const {
        if (distance == 0 || distance > pos) return 0;
        return Length(pos, pos - distance, maxLength);
    }

private:
    uint32_t Hash3(uint32_t p) const {
        const uint32_t key = data_[p] | (data_[p + 1] << 8) | (data_[p + 2] << 16);
        return (key * 2654435761u) >> (32 - HashBits);
    }
    uint32_t Length(uint32_t pos, uint32_t from, uint32_t maxLength) const {
        uint32_t length = 0;
        while (length + 8 <= maxLength) {
            uint64_t a, b;
            std::memcpy(&a, data_ + pos + length, 8);
            std::memcpy(&b, data_ + from + length, 8);
            if (a != b) return length + static_cast<uint32_t>(__builtin_ctzll(a ^ b)) / 8;
            length += 8;
        }
        while (length < maxLength && data_[pos + length] == data_[from + length]) ++length;
        return length;
    }

    const uint8_t* data_;
    uint32_t size_;
    std::vector<int32_t> head3_;
    std::vector<int32_t> prev3_;
    std::vector<int32_t> head2_;
    uint32_t inserted_ = 0;
};

// The cheapest known way to reach a position in one literal mode.
struct Node {
    uint32_t cost;
    uint32_t lastDistance;
    uint32_t from;      // position the arriving token starts at
    uint32_t distance;  // of the arriving token
    Kind kind;
    uint8_t fromState;
};

// Each literal mode keeps the three cheapest ways to each position that leave different last
// distances, so that a repeat match a little further on is not lost to a cheaper start.
constexpr uint32_t SlotsPerMode = 3;

struct ParseSetup {
    std::vector<LiteralMode> modes;  // modes[0]: no width yet
    uint32_t offsetWidth;
};

std::vector<Token> Parse(const uint8_t* data, uint32_t size, const ParseSetup& setup) {
    const uint32_t modeCount = static_cast<uint32_t>(setup.modes.size());
    const uint32_t stateCount = modeCount * SlotsPerMode;
    const uint32_t w = setup.offsetWidth;
    MatchFinder finder(data, size);
    std::vector<Token> tokens;
    std::vector<Node> nodes((size_t(ChunkSize) + 1) * stateCount);
    std::vector<Token> reversed;
    MatchFinder::Match matches[ChainDepth + 2];

    uint32_t startState = 0;
    uint32_t startDistance = 1;
    for (uint32_t base = 0; base < size; ) {
        const uint32_t end = std::min(size, base + ChunkSize);
        const uint32_t span = end - base;
        for (size_t i = 0; i < (size_t(span) + 1) * stateCount; ++i) nodes[i].cost = Infinite;
        auto at = [&](uint32_t pos, uint32_t state) -> Node& {
            return nodes[size_t(pos - base) * stateCount + state];
        };
        at(base, startState) = {0, startDistance, base, 0, Kind::Start, uint8_t(startState)};

        auto relax = [&](uint32_t to, uint32_t mode, uint32_t cost, uint32_t lastDistance,
                         uint32_t from, uint32_t fromState, uint32_t distance, Kind kind) {
            // The slots stay sorted by cost, each with its own last distance.
            Node* slot = &at(to, mode * SlotsPerMode);
            Node node{cost, lastDistance, from, distance, kind, uint8_t(fromState)};
            for (uint32_t i = 0; i < SlotsPerMode; ++i) {
                if (slot[i].cost != Infinite && slot[i].lastDistance == lastDistance) {
                    if (cost >= slot[i].cost) return;
                    slot[i] = node;
                    for (uint32_t j = i; j > 0 && slot[j].cost < slot[j - 1].cost; --j)
                        std::swap(slot[j], slot[j - 1]);
                    return;
                }
            }
            for (uint32_t i = 0; i < SlotsPerMode; ++i)
                if (node.cost < slot[i].cost) std::swap(node, slot[i]);
        };

        uint32_t repeatLength[4 * SlotsPerMode] = {};  // at most four literal modes
        for (uint32_t pos = base; pos < end;) {
            // Switching the literal width only pays from the cheapest way here.
            uint32_t cheapest = 0;
            for (uint32_t s = 1; s < stateCount; ++s)
                if (at(pos, s).cost < at(pos, cheapest).cost) cheapest = s;
            const Node best = at(pos, cheapest);
            if (best.cost == Infinite) {
                ++pos;
                continue;
            }
            for (uint32_t m = 1; m < modeCount; ++m)
                if (m != cheapest / SlotsPerMode)
                    relax(pos, m, best.cost + SwitchBits(setup.modes[m]), best.lastDistance, pos,
                          cheapest, 0, Kind::Switch);

            finder.InsertUpTo(pos);
            const uint32_t maxLength = end - pos;
            const uint32_t matchCount = finder.Find(pos, maxLength, matches);
            uint32_t longest = matchCount ? matches[matchCount - 1].length : 0;
            uint32_t longestDistance = matchCount ? matches[matchCount - 1].distance : 0;
            for (uint32_t s = 0; s < stateCount; ++s) {
                const Node& node = at(pos, s);
                repeatLength[s] = 0;
                if (node.cost == Infinite) continue;
                repeatLength[s] = finder.LengthAt(pos, node.lastDistance, maxLength);
                if (repeatLength[s] > longest) {
                    longest = repeatLength[s];
                    longestDistance = node.lastDistance;
                }
            }

            if (longest >= NiceLength) {
                // A long run: take it whole from every state and go on behind it.
                for (uint32_t s = 0; s < stateCount; ++s) {
                    const Node& node = at(pos, s);
                    if (node.cost == Infinite) continue;
                    const uint32_t m = s / SlotsPerMode;
                    if (node.lastDistance == longestDistance)
                        relax(pos + longest, m, node.cost + RepeatMatchBits(longest),
                              node.lastDistance, pos, s, longestDistance, Kind::Repeat);
                    else
                        relax(pos + longest, m,
                              node.cost + LongMatchBits(longestDistance, longest, w),
                              longestDistance, pos, s, longestDistance, Kind::Long);
                }
                pos += longest;
                continue;
            }

            const uint8_t byte = data[pos];
            uint32_t near = 0;
            for (uint32_t d = 1; d <= NearCopyReach && d <= pos; ++d)
                if (data[pos - d] == byte) {
                    near = d;
                    break;
                }
            for (uint32_t s = 0; s < stateCount; ++s) {
                const Node node = at(pos, s);
                if (node.cost == Infinite) continue;
                const uint32_t m = s / SlotsPerMode;
                const uint32_t cost = node.cost;
                const uint32_t last = node.lastDistance;
                const LiteralMode& mode = setup.modes[m];
                if (Fits(mode, byte))
                    relax(pos + 1, m, cost + 1 + mode.width, last, pos, s, 0, Kind::Literal);
                if (byte == 0)
                    relax(pos + 1, m, cost + ZeroOrNearBits, last, pos, s, 0, Kind::Zero);
                if (near)
                    relax(pos + 1, m, cost + ZeroOrNearBits, last, pos, s, near, Kind::Near);
                if (maxLength >= RawRunBytes)
                    relax(pos + RawRunBytes, m,
                          cost + (node.kind == Kind::Raw ? RawRunMoreBits : RawRunFirstBits), last,
                          pos, s, 0, Kind::Raw);
                for (uint32_t length = 2; length <= repeatLength[s]; ++length)
                    relax(pos + length, m, cost + RepeatMatchBits(length), last, pos, s, last,
                          Kind::Repeat);
                uint32_t length = 2;
                for (uint32_t i = 0; i < matchCount; ++i) {
                    const uint32_t distance = matches[i].distance;
                    if (distance == last) {  // the repeat match above is cheaper
                        length = std::max(length, matches[i].length + 1);
                        continue;
                    }
                    const uint32_t shortest = 2 + BlockLengthBonus(distance);
                    for (; length <= matches[i].length; ++length) {
                        if (distance <= ShortMatchReach && length <= 5)
                            relax(pos + length, m, cost + ShortMatchBits, distance, pos, s,
                                  distance, Kind::Short);
                        if (length >= shortest)
                            relax(pos + length, m, cost + LongMatchBits(distance, length, w),
                                  distance, pos, s, distance, Kind::Long);
                    }
                }
            }
            ++pos;
        }

        // The cheapest way to the chunk's end, followed back.
        uint32_t state = 0;
        for (uint32_t s = 1; s < stateCount; ++s)
            if (at(end, s).cost < at(end, state).cost) state = s;
        startState = state;
        startDistance = at(end, state).lastDistance;
        reversed.clear();
        for (uint32_t pos = end;;) {
            const Node& node = at(pos, state);
            if (node.kind == Kind::Start) break;
            reversed.push_back(
                {node.kind, uint8_t(state / SlotsPerMode), node.distance, pos - node.from, node.from});
            state = node.fromState;
            pos = node.from;
        }
        tokens.insert(tokens.end(), reversed.rbegin(), reversed.rend());
        base = end;
    }
    return tokens;
}

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

    void Put(uint32_t value, uint32_t width) {  // width 1 to 32
        bits_ = (bits_ << width) | value;
        count_ += width;
        if (count_ >= 32) {
            count_ -= 32;
            const uint32_t word = static_cast<uint32_t>(bits_ >> count_);
            bits_ &= (uint64_t(1) << count_) - 1;
            for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(word >> (8 * i)));
        }
    }
    void Gamma(uint32_t value) {  // value at least 2
        for (int bit = 30 - __builtin_clz(value); bit >= 0; --bit) {
            Put((value >> bit) & 1, 1);
            Put(bit > 0 ? 1 : 0, 1);
        }
    }
    // Pads the last word with zero bits.
    void Finish() {
        if (count_ > 0) Put(0, 32 - count_);
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t bits_ = 0;
    uint32_t count_ = 0;
};

void PutWord(std::vector<uint8_t>& out, uint32_t word) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(word >> (8 * i)));
}

std::vector<uint8_t> Encode(const uint8_t* data, uint32_t size, const ParseSetup& setup,
                            const std::vector<Token>& tokens) {
    std::vector<uint8_t> out = {'Q', 'Z'};
    PutWord(out, size);
    PutWord(out, BlockChecksum(data, size));
    BitWriter bits(out);
    const uint32_t w = setup.offsetWidth;
    if (w != 8) {
        const uint32_t n = w < 16 ? 1 : 2;
        bits.Put(0, 10);
        bits.Put(n, 2);
        bits.Put(w, n + 3);
    }
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case Kind::Literal: {
            const LiteralMode& mode = setup.modes[t.mode];
            bits.Put(1, 1);
            bits.Put((data[t.position] - mode.base) & 0xFF, mode.width);
            break;
        }
        case Kind::Zero:
            bits.Put(0x11, 7);  // 001 0001
            break;
        case Kind::Near:
            bits.Put(1, 3);
            bits.Put(t.distance + 1, 4);
            break;
        case Kind::Short:
            bits.Put(0, 3);
            bits.Put(t.distance, 7);
            bits.Put(t.length - 2, 2);
            break;
        case Kind::Repeat:
            bits.Put(1, 2);
            bits.Gamma(2);
            bits.Gamma(t.length);
            break;
        case Kind::Long:
            bits.Put(1, 2);
            bits.Gamma((t.distance >> w) + 3);
            bits.Put(t.distance & ((1u << w) - 1), w);
            bits.Gamma(t.length - BlockLengthBonus(t.distance));
            break;
        case Kind::Raw: {
            // Runs that follow one another become one run with continuation bits.
            size_t last = i;
            while (last + 1 < tokens.size() && tokens[last + 1].kind == Kind::Raw) ++last;
            bits.Put(0x21, 8);  // 001 0000 1
            for (size_t r = i; r <= last; ++r) {
                for (uint32_t k = 0; k < RawRunBytes; ++k) bits.Put(data[tokens[r].position + k], 8);
                bits.Put(r < last ? 1 : 0, 1);
            }
            i = last;
            break;
        }
        case Kind::Switch: {
            const LiteralMode& mode = setup.modes[t.mode];
            bits.Put(0x20, 8);  // 001 0000 0
            if (mode.width == 8) {
                bits.Put(1, 1);
            } else {
                bits.Put(0, 1);
                bits.Put(mode.base, 8);
            }
            break;
        }
        case Kind::Start:
            break;
        }
    }
    bits.Put(0, 12);
    bits.Finish();
    return out;
}

// The offset width that makes the long matches of a parse cheapest.
uint32_t ChooseOffsetWidth(const std::vector<Token>& tokens) {
    std::vector<uint32_t> distances;
    for (const Token& t : tokens)
        if (t.kind == Kind::Long) distances.push_back(t.distance);
    uint64_t bestBits = ~uint64_t(0);
    uint32_t best = 8;
    for (uint32_t w = 1; w <= 31; ++w) {
        uint64_t bits = w == 8 ? 0 : OffsetWidthTokenBits(w);
        for (uint32_t d : distances) bits += GammaBits((d >> w) + 3) + w;
        if (bits < bestBits) {
            bestBits = bits;
            best = w;
        }
    }
    return best;
}

// Up to two bases whose 128 values cover the most literals of a parse, each worth a try.
std::vector<uint32_t> ChooseLiteralBases(const uint8_t* data, const std::vector<Token>& tokens) {
    std::array<uint64_t, 256> histogram{};
    uint64_t total = 0;
    for (const Token& t : tokens)
        if (t.kind == Kind::Literal) {
            ++histogram[data[t.position]];
            ++total;
        }
    std::vector<uint32_t> bases;
    if (total < 64) return bases;
    for (int round = 0; round < 2; ++round) {
        uint64_t bestCover = 0;
        uint32_t best = 0;
        for (uint32_t b = 0; b < 256; ++b) {
            uint64_t cover = 0;
            for (uint32_t i = 0; i < 128; ++i) cover += histogram[(b + i) & 0xFF];
            if (cover > bestCover) {
                bestCover = cover;
                best = b;
            }
        }
        if (bestCover * 8 < total) break;  // too few literals fit to pay for the token
        bases.push_back(best);
        for (uint32_t i = 0; i < 128; ++i) histogram[(best + i) & 0xFF] = 0;
    }
    return bases;
}

void PutEntry(std::vector<uint8_t>& pack, const std::vector<uint8_t>& content, bool store) {
    const uint32_t size = static_cast<uint32_t>(content.size());
    if (!store) {
        std::vector<uint8_t> block = PackBlock(content.data(), size);
        if (block.size() < content.size()) {
            PutWord(pack, size);
            PutWord(pack, static_cast<uint32_t>(block.size()));
            pack.insert(pack.end(), block.begin(), block.end());
            return;
        }
    }
    PutWord(pack, size);
    PutWord(pack, size);
    pack.insert(pack.end(), content.begin(), content.end());
}

}  // namespace

std::vector<uint8_t> PackBlock(const uint8_t* data, uint32_t size) {
    ParseSetup first{{{0, 0}, {8, 0}}, 8};
    std::vector<Token> tokens = Parse(data, size, first);
    std::vector<uint8_t> best = Encode(data, size, first, tokens);

    ParseSetup second{{{0, 0}, {8, 0}}, ChooseOffsetWidth(tokens)};
    for (uint32_t base : ChooseLiteralBases(data, tokens)) second.modes.push_back({7, base});
    if (second.offsetWidth != first.offsetWidth || second.modes.size() > 2) {
        std::vector<uint8_t> other = Encode(data, size, second, Parse(data, size, second));
        if (other.size() < best.size()) best.swap(other);
    }
    return best;
}

std::vector<uint8_t> BuildPack(const std::vector<std::vector<uint8_t>>& entries, bool store) {
    std::vector<uint8_t> pack;
    for (const std::vector<uint8_t>& entry : entries) PutEntry(pack, entry, store);
    return pack;
}

bool WritePack(const char* path, const std::vector<std::vector<uint8_t>>& entries, bool store) {
    if (!path) return false;
    // The reader takes a bigger entry for damage; a pack with one would not load.
    for (const std::vector<uint8_t>& entry : entries)
        if (entry.size() > MaxEntrySize) return false;
    const std::vector<uint8_t> pack = BuildPack(entries, store);
    std::string error;
    int reason = 0;
    return WriteWholeFile(path, pack.data(), pack.size(), &error, &reason);
}

// The packer. A match finder offers, at every position, the nearest match of each length; a
// forward pass over the block then prices tokens in bits and keeps, per literal width, the
// cheapest few ways to reach each position (each with the last distance it leaves). A match is
// priced at its short lengths, at the last length of each size of its length code and whole,
// which keeps nearly all of what pricing every length finds. The offset width and the literal
// base come from a first look: a parse with 8-bit literals for a small block (whose result
// stays when it is the smaller), a greedy pass for a big one. Long runs are taken whole to keep
// the work linear.
//
// Keep in step with the decoder (pack/unpack.cpp): token prefixes, gamma numbers, the length
// bonus by distance, the literal width token and the raw run.
#include "pack/pack_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <unistd.h>

#include "pack/pack_reader.h"
#include "pack/unpack.h"
#include "platform/additions/file_output.h"

namespace {

constexpr uint32_t Infinite = 0xFFFFFFFFu;
constexpr uint32_t ChunkSize = 1u << 15;  // positions priced at once
constexpr uint32_t NiceLength = 256;       // a match this long is taken whole
constexpr uint32_t HashBits = 17;
constexpr uint32_t LengthThreeReach = 14334;  // beyond this a long match needs 4 bytes or more
constexpr uint32_t TreeDepth = 48;     // candidates the match finder meets per position
constexpr uint32_t EveryLength = 2;    // longer matches are priced where their code grows
constexpr uint32_t CloseCost = 24;     // ways dearer than the cheapest by more are not followed
constexpr uint32_t SmallBlock = 1u << 16;  // up to this size a block is parsed twice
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

// Two and three bytes only pay near by, so only the nearest of those is kept; longer matches
// come from a binary tree of the block's suffixes by their first four bytes, newest at the
// root, which meets the candidates nearest first and sorts each position in as it goes.
class MatchFinder {
public:
    struct Match {
        uint32_t length;
        uint32_t distance;
    };

    MatchFinder(const uint8_t* data, uint32_t size)
        : data_(data), size_(size), head4_(size_t(1) << HashBits, None),
          head3_(size_t(1) << HashBits, None), head2_(65536, None), tree_(size_t(size) * 2) {}

    // Every position before pos goes into the tables.
    void InsertUpTo(uint32_t pos) {
        while (inserted_ < pos) Insert(inserted_, nullptr, 0);
    }

    // Inserts the positions up to pos; the nearest match at pos of each length that improves on
    // the previous one, lengths at most maxLength; returns their count.
    uint32_t Find(uint32_t pos, uint32_t maxLength, Match* matches) {
        InsertUpTo(pos);
        return Insert(pos, matches, maxLength);
    }

    // How many bytes from pos equal those distance back, at most maxLength.
    uint32_t LengthAt(uint32_t pos, uint32_t distance, uint32_t maxLength) const {
        if (distance == 0 || distance > pos) return 0;
        return Length(pos, pos - distance, 0, maxLength);
    }

private:
    static constexpr uint32_t None = 0xFFFFFFFFu;

    // With matches null, only sorts pos in.
    uint32_t Insert(uint32_t pos, Match* matches, uint32_t maxLength) {
        inserted_ = pos + 1;
        uint32_t count = 0;
        uint32_t best = 1;
        auto offer = [&](uint32_t from, uint32_t length) {
            length = std::min(length, maxLength);
            if (length <= best) return false;
            best = length;
            matches[count++] = {length, pos - from};
            return best == maxLength;
        };
        if (pos + 1 >= size_) return 0;
        const uint32_t two = std::exchange(head2_[data_[pos] | (data_[pos + 1] << 8)], pos);
        if (pos + 2 >= size_) {
            if (matches && maxLength >= 2 && two != None && pos - two <= LengthTwoReach)
                offer(two, Length(pos, two, 0, maxLength));
            return count;
        }
        const uint32_t three = std::exchange(head3_[Hash3(pos)], pos);
        if (matches && maxLength >= 2) {
            if (two != None && pos - two <= LengthTwoReach &&
                offer(two, Length(pos, two, 0, maxLength)))
                matches = nullptr;
            if (matches && three != None && pos - three <= LengthThreeReach &&
                offer(three, Length(pos, three, 0, maxLength)))
                matches = nullptr;
        }
        if (pos + 3 >= size_) return count;

        // The tree compares up to its own limit, whatever part of that the caller takes.
        const uint32_t limit = std::min(NiceLength, size_ - pos);
        uint32_t candidate = std::exchange(head4_[Hash4(pos)], pos);
        uint32_t* smaller = &tree_[size_t(pos) * 2];
        uint32_t* larger = &tree_[size_t(pos) * 2 + 1];
        uint32_t smallerLength = 0, largerLength = 0;
        for (uint32_t step = 0; candidate != None && step < TreeDepth; ++step) {
            uint32_t length = std::min(smallerLength, largerLength);
            length = Length(pos, candidate, length, limit);
            if (matches && offer(candidate, length)) matches = nullptr;
            uint32_t* children = &tree_[size_t(candidate) * 2];
            if (length == limit) {  // the same as far as the tree looks: pos takes its place
                *smaller = children[0];
                *larger = children[1];
                return count;
            }
            if (data_[candidate + length] < data_[pos + length]) {
                *smaller = candidate;
                smaller = &children[1];
                candidate = *smaller;
                smallerLength = length;
            } else {
                *larger = candidate;
                larger = &children[0];
                candidate = *larger;
                largerLength = length;
            }
        }
        *smaller = None;
        *larger = None;
        return count;
    }

    uint32_t Hash3(uint32_t p) const {
        const uint32_t key = data_[p] | (data_[p + 1] << 8) | (data_[p + 2] << 16);
        return (key * 2654435761u) >> (32 - HashBits);
    }
    uint32_t Hash4(uint32_t p) const {
        uint32_t key;
        std::memcpy(&key, data_ + p, 4);
        return (key * 2654435761u) >> (32 - HashBits);
    }
    // How far the bytes from pos and from agree, knowing the first length do, at most limit.
    uint32_t Length(uint32_t pos, uint32_t from, uint32_t length, uint32_t limit) const {
        while (length + 8 <= limit) {
            uint64_t a, b;
            std::memcpy(&a, data_ + pos + length, 8);
            std::memcpy(&b, data_ + from + length, 8);
            if (a != b) return length + static_cast<uint32_t>(__builtin_ctzll(a ^ b)) / 8;
            length += 8;
        }
        while (length < limit && data_[pos + length] == data_[from + length]) ++length;
        return length;
    }

    const uint8_t* data_;
    uint32_t size_;
    std::vector<uint32_t> head4_;
    std::vector<uint32_t> head3_;
    std::vector<uint32_t> head2_;
    std::vector<uint32_t> tree_;  // per position: the roots of its smaller and larger suffixes
    uint32_t inserted_ = 0;
};

// The next length after length worth pricing when the code of length - bonus grows only at
// the next power of two: the last length of each code size, and the whole match.
uint32_t NextLength(uint32_t length, uint32_t bonus, uint32_t longest) {
    if (length < EveryLength) return length + 1;
    uint32_t v = length - bonus;
    uint32_t end = v | (v >> 1);
    end |= end >> 2;
    end |= end >> 4;
    end |= end >> 8;
    if (end == v) end = 2 * end + 1;
    return std::min(longest, bonus + end);
}

// The cheapest known way to reach a position in one literal mode.
struct Node {
    uint32_t cost;
    uint32_t lastDistance;  // also the distance of an arriving match
    uint16_t length;        // of the arriving token
    Kind kind;
    uint8_t fromState;
};

// The nearest of the bytes just before pos that equals the one at pos, 0 for none.
uint32_t NearDistance(const uint8_t* data, uint32_t pos) {
    for (uint32_t d = 1; d <= NearCopyReach && d <= pos; ++d)
        if (data[pos - d] == data[pos]) return d;
    return 0;
}

// Each literal mode keeps the two cheapest ways to each position that leave different last
// distances, so that a repeat match a little further on is not lost to a cheaper start (a
// third way was worth little for its work).
constexpr uint32_t SlotsPerMode = 2;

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
    MatchFinder::Match matches[TreeDepth + 3];

    uint32_t startState = 0;
    uint32_t startDistance = 1;
    for (uint32_t base = 0; base < size; ) {
        const uint32_t end = std::min(size, base + ChunkSize);
        const uint32_t span = end - base;
        for (size_t i = 0; i < (size_t(span) + 1) * stateCount; ++i) nodes[i].cost = Infinite;
        auto at = [&](uint32_t pos, uint32_t state) -> Node& {
            return nodes[size_t(pos - base) * stateCount + state];
        };
        at(base, startState) = {0, startDistance, 0, Kind::Start, uint8_t(startState)};

        auto relax = [&](uint32_t to, uint32_t mode, uint32_t cost, uint32_t lastDistance,
                         uint32_t from, uint32_t fromState, Kind kind) {
            // The slots stay sorted by cost, each with its own last distance.
            Node* slot = &at(to, mode * SlotsPerMode);
            if (cost >= slot[SlotsPerMode - 1].cost) return;  // no better than the worst kept
            Node node{cost, lastDistance, uint16_t(to - from), kind, uint8_t(fromState)};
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
            uint32_t cheapest = 0;  // each mode's first slot is its cheapest
            for (uint32_t s = SlotsPerMode; s < stateCount; s += SlotsPerMode)
                if (at(pos, s).cost < at(pos, cheapest).cost) cheapest = s;
            const Node best = at(pos, cheapest);
            if (best.cost == Infinite) {
                ++pos;
                continue;
            }
            for (uint32_t m = 1; m < modeCount; ++m)
                if (m != cheapest / SlotsPerMode)
                    relax(pos, m, best.cost + SwitchBits(setup.modes[m]), best.lastDistance, pos,
                          cheapest, Kind::Switch);

            const uint32_t maxLength = end - pos;
            const uint32_t matchCount = finder.Find(pos, maxLength, matches);
            uint32_t longest = matchCount ? matches[matchCount - 1].length : 0;
            uint32_t longestDistance = matchCount ? matches[matchCount - 1].distance : 0;
            // Ways dearer than the cheapest by more than CloseCost are not followed.
            auto close = [&](const Node& node) { return node.cost <= best.cost + CloseCost; };
            for (uint32_t s = 0; s < stateCount; ++s) {
                const Node& node = at(pos, s);
                repeatLength[s] = 0;
                if (!close(node)) continue;
                uint32_t same = 0;  // ways with the same last distance share its length
                while (same < s && (!close(at(pos, same)) ||
                                    at(pos, same).lastDistance != node.lastDistance))
                    ++same;
                repeatLength[s] = same < s ? repeatLength[same]
                                           : finder.LengthAt(pos, node.lastDistance, maxLength);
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
                              node.lastDistance, pos, s, Kind::Repeat);
                    else
                        relax(pos + longest, m,
                              node.cost + LongMatchBits(longestDistance, longest, w),
                              longestDistance, pos, s, Kind::Long);
                }
                pos += longest;
                continue;
            }

            const uint8_t byte = data[pos];
            const uint32_t near = NearDistance(data, pos);
            for (uint32_t s = 0; s < stateCount; ++s) {
                const Node node = at(pos, s);
                if (!close(node)) continue;
                const uint32_t m = s / SlotsPerMode;
                const uint32_t cost = node.cost;
                const uint32_t last = node.lastDistance;
                const LiteralMode& mode = setup.modes[m];
                // A zero or a near copy is cheaper than any literal.
                if (byte == 0)
                    relax(pos + 1, m, cost + ZeroOrNearBits, last, pos, s, Kind::Zero);
                else if (near)
                    relax(pos + 1, m, cost + ZeroOrNearBits, last, pos, s, Kind::Near);
                else if (Fits(mode, byte))
                    relax(pos + 1, m, cost + 1 + mode.width, last, pos, s, Kind::Literal);
                // Raw runs pay only where nothing else does: from the cheapest way of a mode.
                if (maxLength >= RawRunBytes && s % SlotsPerMode == 0)
                    relax(pos + RawRunBytes, m,
                          cost + (node.kind == Kind::Raw ? RawRunMoreBits : RawRunFirstBits), last,
                          pos, s, Kind::Raw);
                const uint32_t repeat = repeatLength[s];
                for (uint32_t length = 2; length <= repeat;
                     length = NextLength(length, 0, repeat)) {
                    relax(pos + length, m, cost + RepeatMatchBits(length), last, pos, s,
                          Kind::Repeat);
                    if (length == repeat) break;
                }
            }
            // A new distance leaves the same last distance from every way here, so within a
            // literal mode only the cheapest way (its first slot) sends it on.
            for (uint32_t m = 0; m < modeCount; ++m) {
                const uint32_t s = m * SlotsPerMode;
                const Node node = at(pos, s);
                if (node.cost == Infinite) continue;
                // No cheaper than the cheapest way and a switch to this mode behind the match.
                if (node.cost >= best.cost + SwitchBits(setup.modes[m == 0 ? 1 : m])) continue;
                const uint32_t cost = node.cost;
                const uint32_t last = node.lastDistance;
                uint32_t length = 2;
                for (uint32_t i = 0; i < matchCount; ++i) {
                    const uint32_t distance = matches[i].distance;
                    const uint32_t reach = matches[i].length;
                    if (distance == last) {  // the repeat match above is cheaper
                        length = std::max(length, reach + 1);
                        continue;
                    }
                    if (distance <= ShortMatchReach)
                        for (uint32_t l = length; l <= std::min(reach, 5u); ++l)
                            relax(pos + l, m, cost + ShortMatchBits, distance, pos, s,
                                  Kind::Short);
                    const uint32_t bonus = BlockLengthBonus(distance);
                    for (length = std::max(length, 2 + bonus); length <= reach;
                         length = NextLength(length, bonus, reach)) {
                        relax(pos + length, m, cost + LongMatchBits(distance, length, w),
                              distance, pos, s, Kind::Long);
                        if (length == reach) break;
                    }
                    length = std::max(length, reach + 1);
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
            const uint32_t from = pos - node.length;
            const uint32_t distance =
                node.kind == Kind::Near ? NearDistance(data, from) : node.lastDistance;
            reversed.push_back({node.kind, uint8_t(state / SlotsPerMode), distance, node.length, from});
            state = node.fromState;
            pos -= node.length;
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

// The base whose 128 values cover the most literals of a parse, when that is worth a try (a
// second base was hardly ever worth its mode's work).
std::vector<uint32_t> ChooseLiteralBases(const uint8_t* data, const std::vector<Token>& tokens) {
    std::array<uint64_t, 256> histogram{};
    uint64_t total = 0;
    for (const Token& t : tokens)
        if (t.kind == Kind::Literal) {
            ++histogram[data[t.position]];
            ++total;
        }
    if (total < 64) return {};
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
    if (bestCover * 8 < total) return {};  // too few literals fit to pay for the token
    return {best};
}

// A quick look at a big block for its setup: the longest of a few near matches of four bytes
// or more where there is one, else a literal. Its distances and literals choose about as well
// as a parse's.
std::vector<Token> GreedyTokens(const uint8_t* data, uint32_t size) {
    std::vector<Token> tokens;
    std::vector<uint32_t> head(size_t(1) << HashBits, Infinite);
    std::vector<uint32_t> previous(size);
    auto insert = [&](uint32_t p) {
        uint32_t key;
        std::memcpy(&key, data + p, 4);
        return std::exchange(head[(key * 2654435761u) >> (32 - HashBits)], p);
    };
    for (uint32_t pos = 0; pos < size;) {
        uint32_t length = 0, distance = 0;
        if (pos + 4 <= size) {
            uint32_t from = previous[pos] = insert(pos);
            for (uint32_t step = 0; from != Infinite && step < 4; ++step) {
                uint32_t l = 0;
                while (pos + l < size && l < NiceLength && data[from + l] == data[pos + l]) ++l;
                if (l > length && l >= 2 + BlockLengthBonus(pos - from)) {
                    length = l;
                    distance = pos - from;
                }
                from = previous[from];
            }
        }
        if (length >= 4) {
            tokens.push_back({Kind::Long, 0, distance, length, pos});
            for (uint32_t p = pos + 1; p < pos + length && p + 4 <= size; ++p)
                previous[p] = insert(p);
            pos += length;
        } else {
            tokens.push_back({Kind::Literal, 0, 0, 1, pos});
            ++pos;
        }
    }
    return tokens;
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
    const ParseSetup plain{{{0, 0}, {8, 0}}, 8};
    // A big block is parsed once, set up by a greedy look; a small one is parsed with 8-bit
    // literals first, which sets up the second parse and stays when that is no smaller.
    const std::vector<Token> look =
        size > SmallBlock ? GreedyTokens(data, size) : Parse(data, size, plain);
    ParseSetup setup{plain.modes, ChooseOffsetWidth(look)};
    for (uint32_t base : ChooseLiteralBases(data, look)) setup.modes.push_back({7, base});
    if (size > SmallBlock) return Encode(data, size, setup, Parse(data, size, setup));

    std::vector<uint8_t> best = Encode(data, size, plain, look);
    if (setup.offsetWidth != plain.offsetWidth || setup.modes.size() > plain.modes.size()) {
        std::vector<uint8_t> other = Encode(data, size, setup, Parse(data, size, setup));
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
    return WriteWholeFile(path, pack.data(), pack.size(), &error);
}

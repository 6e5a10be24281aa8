// Windows Latin-1 to UTF-8 and back: 0x80..0x9F carry the code page's typographic characters
// (euro sign, quotes, dashes); its five unassigned bytes keep their control code points.
#include "platform/soft/kernel/latin1.h"

#include <cstdint>

namespace {

// Converts text both ways through this one table, where entry i belongs to byte 0x80 + i:
// Latin1ToUtf8 indexes it and Utf8ToLatin1 searches it by value. Bytes outside that range equal
// their code points. Null text gives an empty string.
const char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough, as the largest code passed in is 0x2122. The euro sign 0x20AC becomes E2
// 82 AC.
void Append(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string Latin1ToUtf8(const char* text) {
    std::string out;
    if (!text) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        Append(out, (*p >= 0x80 && *p < 0xA0) ? uint32_t{High[*p - 0x80]} : uint32_t{*p});
    return out;
}

std::string Utf8ToLatin1(const char* text) {
    std::string out;
    if (!text) return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t code = *p++;
        // The number of continuation bytes to follow, or -1 for one that stands without a lead
        // byte.
        int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : code >= 0x80 ? -1 : 0;
        if (more < 0) {
            out += '?';
            continue;
        }
        // Strips the length bits from the lead byte: two following bytes leave the mask 0x0F.
        if (more > 0) code &= 0x3Fu >> more;
        bool whole = true;
        for (int i = 0; i < more && whole; ++i) {
            // A byte that does not continue the sequence is left for the next round, so the
            // closing zero is never passed.
            whole = (*p & 0xC0) == 0x80;
            if (whole) code = code << 6 | (*p++ & 0x3F);
        }
        char byte = '?';
        if (!whole) {
        } else if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            byte = static_cast<char>(code);
        } else {
            for (int i = 0; i < 32; ++i)
                if (High[i] == code) byte = static_cast<char>(0x80 + i);
        }
        out += byte;
    }
    return out;
}

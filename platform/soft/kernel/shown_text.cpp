/*
 * Copies the text byte by byte, the first matching rule deciding: quote escapes, then named
 * newlines, then hex codes.
 */
#include "platform/soft/kernel/shown_text.h"

#include <cstdio>

std::string ShownText(std::string_view text, unsigned how) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that bytes above 0x7F do not turn negative and pass for control characters.
    for (unsigned char c : text) {
        if ((how & QuotesEscaped) && (c == '"' || c == '\\')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if ((how & NewlinesNamed) && (c == '\n' || c == '\t')) {
            out += c == '\n' ? "\\n" : "\\t";
        } else if (c < 0x20 || c == 0x7F || ((how & AsciiOnly) && c > 0x7F)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

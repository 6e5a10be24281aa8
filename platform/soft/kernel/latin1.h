// The system's texts are bytes in the Windows Latin-1 code page; desktops and terminals want
// UTF-8. Every byte has a character, so the conversion loses nothing.
#pragma once

#include <string>

// The text (null: empty) in UTF-8.
std::string Latin1ToUtf8(const char* text);

// The UTF-8 text (null: empty) back in Latin-1, for drawing it with the built-in font. A
// character that the code page lacks, or a byte that is not UTF-8, becomes '?'.
std::string Utf8ToLatin1(const char* text);

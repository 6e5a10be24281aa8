// The system's texts are bytes in the Windows Latin-1 code page; desktops and terminals want
// UTF-8. Every byte has a character, so the conversion loses nothing.
#pragma once

#include <string>

// The text (null: empty) in UTF-8.
std::string Latin1ToUtf8(const char* text);

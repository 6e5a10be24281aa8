// How a text from outside (a path, a line of a file, an argument, a box's text) is shown on
// standard error: escaped, so that it cannot steer the terminal, and one line whatever it holds.
#pragma once

#include <string>
#include <string_view>

enum ShownAs : unsigned {
    ControlsEscaped = 0,  // bytes below 0x20 and 0x7F as \xNN; the rest as it is
    QuotesEscaped = 1,    // " and \ as \" and \\, for a text shown inside quotes
    NewlinesNamed = 2,    // a new line and a tab as \n and \t
    AsciiOnly = 4,        // every byte beyond ASCII as \xNN too (for texts that must be ASCII)
};

std::string ShownText(std::string_view text, unsigned how = ControlsEscaped);

/*
 * Turns the game's present state into one line of JSON per pass. TraceFields reads the screen, the
 * GameState fields, the list counts, the mouse and, on request, the list elements into a string
 * without the outer braces; WriteTraceLine later wraps that string with the pass number and the
 * presented flag. The two are separate because the runner takes the fields when the message loop
 * drains, before it knows whether the pass presents a frame. Nothing here changes the game.
 */
#include "tools/shooter_headless/trace.h"

#include <cstdarg>
#include <iterator>
#include <type_traits>
#include <vector>

#include "core/list.h"
#include "game/game_state.h"
#include "game/title.h"
#include "input/mouse.h"

namespace {

// Formats into a fixed buffer first; vsnprintf returns the full length even when it cuts the text.
// 127 characters still fit beside the terminating null, 128 take the second way. A formatting
// error appends nothing.
[[gnu::format(printf, 2, 3)]] void Append(std::string& out, const char* format, ...) {
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    if (static_cast<size_t>(length) < sizeof text) {
        out.append(text, static_cast<size_t>(length));
        return;
    }
    // The first call used up the argument list, so it is started again. The extra byte holds the
    // null, which is not appended.
    std::vector<char> longer(static_cast<size_t>(length) + 1);
    va_start(arguments, format);
    std::vsnprintf(longer.data(), longer.size(), format, arguments);
    va_end(arguments);
    out.append(longer.data(), static_cast<size_t>(length));
}

const char* ScreenName(Screen screen) {
    switch (screen) {
        case Screen::Intro: return "intro";
        case Screen::Title: return "title";
        case Screen::Enemies: return "enemies";
        case Screen::Fireworks: return "fireworks";
        case Screen::Play: return "play";
    }
    // Reached only by a value outside the cases above, which is traced as play.
    return "play";
}

struct NamedList {
    const char* name;
    ListVariable GameStateRecord::*list;
};

// The order here is the order of the keys in both "counts" and "lists".
constexpr NamedList Lists[] = {
    {"PlayerShots", &GameStateRecord::PlayerShots},
    {"EnemyShots", &GameStateRecord::EnemyShots},
    {"Enemies", &GameStateRecord::Enemies},
    {"EnemyDebris", &GameStateRecord::EnemyDebris},
    {"PlayerDebris", &GameStateRecord::PlayerDebris},
    {"BackdropItems", &GameStateRecord::BackdropItems},
};

// Nine significant digits are enough to read back the same float.
template <typename Field>
void WriteFields(std::string& out, const Field* fields, int count) {
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i) out += ", ";
        if constexpr (std::is_floating_point_v<Field>)
            Append(out, "%.9g", static_cast<double>(fields[i]));
        else
            Append(out, "%d", static_cast<int>(fields[i]));
    }
    out += ']';
}

// The payload of one element, its fields in order.
void WritePayload(std::string& out, const NamedList& named, ListElement* element) {
    // Type and count must match what the list's elements hold. Both shot lists take the last
    // branch, as would a list newly added to the table.
    if (named.list == &GameStateRecord::EnemyDebris || named.list == &GameStateRecord::PlayerDebris)
        WriteFields(out, PayloadOf<float>(element), 3);
    else if (named.list == &GameStateRecord::Enemies)
        WriteFields(out, PayloadOf<int16_t>(element), 5);
    else if (named.list == &GameStateRecord::BackdropItems)
        WriteFields(out, PayloadOf<int16_t>(element), 4);
    else
        WriteFields(out, PayloadOf<int16_t>(element), 2);
}

}  // namespace

std::string TraceFields(bool withLists) {
    std::string out;
    Append(out, "\"screen\": \"%s\", \"state\": {", ScreenName(CurrentScreen));
    for (int32_t i = 0; i < GameStateFieldCount; ++i)
        Append(out, "%s\"%s\": %d", i ? ", " : "", GameStateFields[i].Name,
               GameState.*GameStateFields[i].Field);
    out += "}, \"counts\": {";
    for (size_t i = 0; i < std::size(Lists); ++i)
        Append(out, "%s\"%s\": %d", i ? ", " : "", Lists[i].name,
               CountElements(GameState.*Lists[i].list));
    Append(out, "}, \"mouse\": {\"x\": %d, \"y\": %d, \"b1\": %d, \"b2\": %d, \"b3\": %d}",
           MouseX(), MouseY(), MouseButton(1), MouseButton(2), MouseButton(3));
    if (withLists) {
        out += ", \"lists\": {";
        for (size_t i = 0; i < std::size(Lists); ++i) {
            Append(out, "%s\"%s\": [", i ? ", " : "", Lists[i].name);
            // Walked by its links, so that the game's cursor stays where it is.
            LinkedList* header = (GameState.*Lists[i].list).Header;
            // A list without a header is written as an empty array.
            for (ListElement* e = header ? header->First : nullptr; e; e = e->Next) {
                if (e != header->First) out += ", ";
                WritePayload(out, Lists[i], e);
            }
            out += ']';
        }
        out += '}';
    }
    return out;
}

// Flushed line by line, so that a failed write shows in its own pass, while errno still holds the
// reason the caller reports.
bool WriteTraceLine(std::FILE* out, int32_t pass, bool presented, const std::string& fields) {
    if (std::fprintf(out, "{\"frame\": %d, %s, \"presented\": %s}\n", pass, fields.c_str(),
                     presented ? "true" : "false") < 0)
        return false;
    return std::fflush(out) == 0;
}

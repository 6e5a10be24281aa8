#include "tools/shooter_headless/trace.h"

#include <iterator>
#include <type_traits>

#include "core/list.h"
#include "game/game_state.h"
#include "game/title.h"
#include "input/mouse.h"

namespace {

const char* ScreenName(Screen screen) {
    switch (screen) {
        case Screen::Intro: return "intro";
        case Screen::Title: return "title";
        case Screen::Enemies: return "enemies";
        case Screen::Fireworks: return "fireworks";
        case Screen::Play: return "play";
    }
    return "play";
}

struct NamedList {
    const char* name;
    ListVariable GameStateRecord::*list;
};

constexpr NamedList Lists[] = {
    {"PlayerShots", &GameStateRecord::PlayerShots},
    {"EnemyShots", &GameStateRecord::EnemyShots},
    {"Enemies", &GameStateRecord::Enemies},
    {"EnemyDebris", &GameStateRecord::EnemyDebris},
    {"PlayerDebris", &GameStateRecord::PlayerDebris},
    {"BackdropItems", &GameStateRecord::BackdropItems},
};

template <typename Field>
void WriteFields(std::FILE* out, const Field* fields, int count) {
    std::fputc('[', out);
    for (int i = 0; i < count; ++i) {
        if (i) std::fputs(", ", out);
        if constexpr (std::is_floating_point_v<Field>)
            std::fprintf(out, "%.9g", static_cast<double>(fields[i]));
        else
            std::fprintf(out, "%d", static_cast<int>(fields[i]));
    }
    std::fputc(']', out);
}

// The payload of one element, its fields in order.
void WritePayload(std::FILE* out, const NamedList& named, ListElement* element) {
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

void WriteTraceLine(std::FILE* out, int32_t frame, bool withLists) {
    if (!out) return;
    std::fprintf(out, "{\"frame\": %d, \"screen\": \"%s\", \"state\": {", frame,
                 ScreenName(CurrentScreen));
    for (int32_t i = 0; i < GameStateFieldCount; ++i)
        std::fprintf(out, "%s\"%s\": %d", i ? ", " : "", GameStateFields[i].Name,
                     GameState.*GameStateFields[i].Field);
    std::fputs("}, \"counts\": {", out);
    for (size_t i = 0; i < std::size(Lists); ++i)
        std::fprintf(out, "%s\"%s\": %d", i ? ", " : "", Lists[i].name,
                     CountElements(GameState.*Lists[i].list));
    std::fprintf(out, "}, \"mouse\": {\"x\": %d, \"y\": %d, \"b1\": %d, \"b2\": %d, \"b3\": %d}",
                 MouseX(), MouseY(), MouseButton(1), MouseButton(2), MouseButton(3));
    if (withLists) {
        std::fputs(", \"lists\": {", out);
        for (size_t i = 0; i < std::size(Lists); ++i) {
            std::fprintf(out, "%s\"%s\": [", i ? ", " : "", Lists[i].name);
            // Walked by its links, so that the game's cursor stays where it is.
            LinkedList* header = (GameState.*Lists[i].list).Header;
            for (ListElement* e = header ? header->First : nullptr; e; e = e->Next) {
                if (e != header->First) std::fputs(", ", out);
                WritePayload(out, Lists[i], e);
            }
            std::fputc(']', out);
        }
        std::fputc('}', out);
    }
    std::fputs("}\n", out);
    std::fflush(out);
}

// shooter for the web: the game in its page (index.html). The page's loader writes the data
// pack into the program's own files before the start and hands the choices of the page's
// address over as options: "--sound yes|no" answers the sound question without asking it.
// The record lasts in the browser's storage; full screen is the page's only where the player
// chose it last time. The score of a game is kept when the page is hidden or closed too
// (platform/web/events.cpp).
#include <cstring>

#include "game/game_state.h"
#include "game/startup.h"
#include "platform/record.h"
#include "platform/additions/pack_search.h"
#include "platform/web/backend.h"
#include "platform/window.h"

int main(int argc, char** argv) {
    StartOptions start;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--sound") != 0) continue;
        if (std::strcmp(argv[i + 1], "yes") == 0) start.soundAnswer = IDYES;
        if (std::strcmp(argv[i + 1], "no") == 0) start.soundAnswer = IDNO;
    }
    start.packPath = PackFileName;
    start.packRequired = true;
    start.damagedEntries = ReportDamagedEntries;
    SetStartOptions(start);
    UseRecordFile(DefaultRecordPath());
    KeepScoreAtExit([] { return GameState.Score; });  // as shooter does
    WebFullScreenAtFirstGesture(WindowChoiceRecorded() &&
                                RecordedWindowChoice() == WindowChoice::FullScreen);
    GameMain();
}

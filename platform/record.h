// What lasts between runs: the high score and the window choice, kept as one small text
// ("highscore N", "window fullscreen|window", one a line) in a file of the user's, or in the
// browser's storage on the web (platform/backend.h). Nothing is read or written until
// the program names the file; until then the getters answer the defaults and the keepers keep
// nothing.
#pragma once

#include <cstdint>
#include <string>

// $XDG_DATA_HOME/sternensturm/record, or ~/.local/share/sternensturm/record when XDG_DATA_HOME
// is unset or not an absolute path; empty when neither gives a place.
std::string DefaultRecordPath();

// Names the record file (empty: none) and reads it. A missing file gives the defaults without a
// word; an unreadable or damaged one gives the defaults and one line on standard error.
void UseRecordFile(const std::string& path);

// The high score recorded; 0 when none.
int32_t RecordedHighScore();

// Records a new high score and writes the file through a temporary file beside it and a
// rename, so that the file is replaced whole or not at all. A file that cannot be written is
// named on standard error with the reason; the program goes on.
void KeepHighScore(int32_t score);

enum class WindowChoice { FullScreen, Window };

// The window choice recorded; full screen when none.
WindowChoice RecordedWindowChoice();

// Records the window choice and writes the file, as KeepHighScore does.
void KeepWindowChoice(WindowChoice choice);

// Back to the start: no file named, the defaults. For tests.
void ResetRecord();

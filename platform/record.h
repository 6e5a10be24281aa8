// What lasts between runs: the high score and the window choice, kept as one small text
// ("highscore N", then "window fullscreen|window" once the player has chosen, one a line) in a
// file of the user's, or in the browser's storage on the web (platform/backend.h). Nothing is
// read or written until the program names the file; until then the getters answer the defaults
// and the keepers keep nothing.
#pragma once

#include <cstdint>
#include <string>

// $XDG_DATA_HOME/sternensturm/record, or ~/.local/share/sternensturm/record when XDG_DATA_HOME
// is unset or not an absolute path; empty when neither gives a place.
std::string DefaultRecordPath();

// Names the record file (empty: none) and reads it. A missing file gives the defaults without a
// word. Anything else that does not read as a record (damaged, too large, not a regular file,
// unreadable) is left as it is: the run keeps no record, and one line on standard error names
// the file and why.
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

// Whether the record holds a choice the player made (KeepWindowChoice), not the default. A
// record of an earlier version always holds one: those wrote the default too.
bool WindowChoiceRecorded();

// Records the player's window choice and writes the file, as KeepHighScore does.
void KeepWindowChoice(WindowChoice choice);

// Names where the score of the game under way is read (null: nowhere). When the process ends
// through its exit (the desktop's close request, a signal, "Beenden", the end of main), a
// score above the recorded high score is kept: the title raises the record only when it is
// entered again, and a game that ends the program before then would be lost.
void KeepScoreAtExit(int32_t (*score)());

// Keeps that score now when it is above the recorded high score, as the exit does: for an end
// that comes without an exit (the web page hidden or closed).
void KeepScoreNow();

// For the store, just before it replaces the record: stored is what the record's place holds
// now (another program may have written it since this one read it), ours what this program
// would write. The text to write is ours with the higher of the two high scores, and with the
// stored window choice when ours holds none; false with the damage in words when stored is not
// a record, which is then left as it is.
bool MergeRecordTexts(const std::string& stored, const std::string& ours, std::string* merged,
                      std::string* problem);

// The same for the record at path as the store reads it now (ReadRecordText): nothing there
// leaves ours as it is; false, with why in words, when what is there now is not a record.
bool RecordTextToWrite(const std::string& path, const std::string& ours, std::string* merged,
                       std::string* why);

// Back to the start: no file named, the defaults, no score read at exit. For tests.
void ResetRecord();

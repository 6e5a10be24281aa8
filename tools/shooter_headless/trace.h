// The headless runner's trace: one JSON object per pass (see platform/headless/headless.h) with
// the screen, every 32-bit field of GameState, the entity lists' counts (and, if asked, their
// payloads), the mouse module's view and, last, whether the pass presented its frame. Tools
// outside the project read these field names; keep them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// What the program holds now, as the line's fields between "frame" and "presented".
std::string TraceFields(bool withLists);

// Writes the line of a pass to out, with the fields taken at its drain, and flushes it, so the
// trace is complete however the run ends. False (errno telling why) when that failed.
bool WriteTraceLine(std::FILE* out, int32_t pass, bool presented, const std::string& fields);

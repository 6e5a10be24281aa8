// The headless runner's trace: one JSON object per presented frame with the screen, every
// 32-bit field of GameState, the entity lists' counts (and, if asked, their payloads) and the
// mouse module's view. Tools outside the project read these field names; keep them.
#pragma once

#include <cstdint>
#include <cstdio>

// Writes the line of frame to out and flushes it, so the trace is complete however the run ends.
void WriteTraceLine(std::FILE* out, int32_t frame, bool withLists);

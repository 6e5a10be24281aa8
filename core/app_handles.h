// The two process-wide handles that the runtime reads: AppHeap, the heap of lists, table
// records, pack buffers and sprite and sound working buffers, and AppInstance, the program's
// instance. They are the first two fields of the game's record (GameState), which defines
// these names; the runtime reads them only through this header.
#pragma once

#include "platform/win_types.h"

extern HANDLE& AppHeap;
extern HANDLE& AppInstance;

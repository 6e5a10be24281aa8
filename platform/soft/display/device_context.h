// Device contexts on surfaces and the brushes and pens drawn with them (the calls of
// platform/gdi.h). A context draws straight into its surface's pixels, in the surface's format.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

class Surface;

// A new context on the surface (its GetDC), or null when memory ran out.
HDC OpenSurfaceContext(Surface* surface);

// Ends the context (its surface's ReleaseDC); what was selected into it is free again.
void CloseSurfaceContext(HDC dc);

// How many brushes and pens were created and not yet deleted (stock objects not counted).
size_t LiveGdiObjects();

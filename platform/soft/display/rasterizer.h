// The 3D device in software: the 3D interface of a display object, its device enumeration, and
// devices that fill pre-transformed, lit triangles into a render target surface with a point-
// sampled texture, vertex colour and alpha, source-alpha blending and the texture's colour key.
#pragma once

#include "platform/d3d.h"
#include "platform/soft/display/texel_spans.h"

class Display;

// The 3D interface of the display object (counted once), or null when memory ran out.
IDirect3D7* CreateDirect3D(Display* display);

// For tests: the vector kind that the quick way for the 3D sprites' quads runs with (the best
// the processor has, unless set); false, and nothing changes, when the processor lacks it.
bool SetQuadTexelKind(TexelKind kind);

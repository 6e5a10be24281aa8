// Text on the screen: one drawing at a time on a DrawingTarget's device context (the back
// buffer), in a colour, with a transparent or opaque background, each text with its top-left
// corner at a pixel. Text is drawn in the context's own font (no font is selected).
//
// While no drawing is open every operation but BeginTextDrawing does nothing.
#pragma once

#include <cstdint>

#include "display/screen.h"
#include "platform/win_types.h"

// Clears the drawing state and makes the default black brush and pen, once at start-up.
void InitTextDrawing();

// Closes any open drawing and opens one on the target's context; nothing opens for a null
// target or one without a context. Text is black until SetDrawingColor.
void BeginTextDrawing(DrawingTarget* target);

// Puts the context's own brush and pen back, deletes those made for the drawing and hands the
// back buffer back.
void EndTextDrawing();

// Bit 0 set: text leaves the background as it is; clear: text cells are filled.
void SetDrawingMode(uint32_t mode);

// The colour of text (red in the low byte), and of the drawing's brush and pen.
void SetDrawingColor(COLORREF color);

// Writes the text with its top-left corner at (x, y); nothing for a null or empty text.
void DrawTextAt(int32_t x, int32_t y, const char* text);

// The graphics interface on device contexts of surfaces (IDirectDrawSurface7::GetDC): solid
// brushes and pens, rectangle fills and text.
//
// Text is drawn in the context's one font, a built-in bitmap font of 8 x 16 pixels per
// character covering printable ASCII and Latin-1 (other bytes show as a box). Text is placed
// with its top-left corner at the point (TA_LEFT | TA_TOP); with TA_UPDATECP at the current
// position, which then moves to the end of the text. Colours are COLORREF values, red in the
// low byte; on 8-bit surfaces the nearest entry of the palette is used.
#pragma once

#include "platform/win_types.h"

using HGDIOBJ = HANDLE;
using HBRUSH = HANDLE;
using HPEN = HANDLE;

constexpr int GDI_ERROR = -1;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;

// Text alignment.
constexpr unsigned TA_NOUPDATECP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_TOP = 0;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Drawing modes.
constexpr int R2_COPYPEN = 13;

// Pen styles.
constexpr int PS_SOLID = 0;

// One of the stock objects above, or null for another number. Stock objects are never deleted.
HGDIOBJ GetStockObject(int object);

// A solid brush of that colour, or null.
HBRUSH CreateSolidBrush(COLORREF color);

// A pen (PS_SOLID only) of that width and colour, or null.
HPEN CreatePen(int style, int width, COLORREF color);

// Deletes a brush or pen. FALSE for an unknown handle or one still selected into a context;
// TRUE and nothing done for a stock object.
BOOL DeleteObject(HGDIOBJ object);

// Selects a brush or pen into the context; the result is the one it replaces, null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// Sets the text alignment: TA_UPDATECP or TA_NOUPDATECP, always left and top. The result is the
// previous alignment, GDI_ERROR for another value or an unknown context.
unsigned SetTextAlign(HDC dc, unsigned align);

// The previous text colour, CLR_INVALID for an unknown context.
COLORREF SetTextColor(HDC dc, COLORREF color);

// TRANSPARENT (text leaves the background) or OPAQUE (text cells are filled with the
// background colour, white). The previous mode, 0 on failure.
int SetBkMode(HDC dc, int mode);

// R2_COPYPEN only. The previous mode, 0 on failure.
int SetROP2(HDC dc, int mode);

// Moves the current position; the old one goes to *previous if given.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);

// Draws count characters of Latin-1 text with the top-left corner at (x, y), or at the current
// position with TA_UPDATECP. Clipped to the surface.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);

// Fills the rectangle (right and bottom exclusive), clipped to the surface, with the brush's
// colour. 0 on failure.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

/*
 * Keeps one open GDI drawing in State, whose context doubles as the sign that a drawing is open.
 * Beginning borrows the target's context and remembers its own brush and pen, the setters swap in
 * objects the drawing owns, and ending undoes both. InitTextDrawing must run first, as each
 * drawing starts with its default objects.
 */
#include "display/text_draw.h"

#include <cstring>

#include "platform/gdi.h"

namespace {

struct TextDrawingState {
    HDC context;
    int32_t kind;
    void (*endAccess)();
    COLORREF color;
    uint32_t mode;
    HBRUSH brush;  // made for the open drawing
    HPEN pen;
    HBRUSH defaultBrush;  // live for the whole program
    HPEN defaultPen;
    HGDIOBJ savedBrush;  // the context's own
    HGDIOBJ savedPen;
};

TextDrawingState State = {};

}  // namespace

void InitTextDrawing() {
    State = {};
    State.defaultBrush = CreateSolidBrush(0);
    State.defaultPen = CreatePen(PS_SOLID, 0, 0);
}

void BeginTextDrawing(DrawingTarget* target) {
    EndTextDrawing();
    if (!target) return;
    State.kind = target->Kind;
    State.context = target->DC;
    State.endAccess = target->ReleaseAccess;
    State.mode = 0;
    if (!State.context) return;
    // With TA_UPDATECP, TextOutA ignores its coordinates and writes at the current position, which
    // DrawTextAt moves first.
    SetTextAlign(State.context, TA_UPDATECP);
    State.savedBrush = SelectObject(State.context, State.defaultBrush);
    State.savedPen = SelectObject(State.context, State.defaultPen);
    State.color = 0;
    // Not selected yet: the default brush stays in the context until SetDrawingMode or
    // SetDrawingColor.
    State.brush = CreateSolidBrush(0);
    State.pen = nullptr;
    SetTextColor(State.context, 0);
}

void EndTextDrawing() {
    if (!State.context) return;
    // GDI does not delete a brush or pen that is still selected, so the context's own go back
    // first.
    SelectObject(State.context, State.savedBrush);
    SelectObject(State.context, State.savedPen);
    if (State.brush) DeleteObject(State.brush);
    if (State.pen) DeleteObject(State.pen);
    State.brush = nullptr;
    State.pen = nullptr;
    if (State.endAccess) State.endAccess();
    State.context = nullptr;
}

void SetDrawingMode(uint32_t mode) {
    if (!State.context) return;
    State.mode = mode;
    SetROP2(State.context, R2_COPYPEN);
    SelectObject(State.context, State.brush);
    SetBkMode(State.context, (mode & 1) ? TRANSPARENT : OPAQUE);
}

void SetDrawingColor(COLORREF color) {
    if (!State.context) return;
    State.color = color;
    // The new brush is selected before the old one is deleted; if none can be made, the old one
    // stays.
    if (HBRUSH brush = CreateSolidBrush(color)) {
        SelectObject(State.context, brush);
        if (State.brush) DeleteObject(State.brush);
        State.brush = brush;
    }
    if (HPEN pen = CreatePen(PS_SOLID, 0, color)) {
        SelectObject(State.context, pen);
        if (State.pen) DeleteObject(State.pen);
        State.pen = pen;
    }
    SetTextColor(State.context, color);
}

void DrawTextAt(int32_t x, int32_t y, const char* text) {
    if (!State.context) return;
    MoveToEx(State.context, x, y, nullptr);
    if (text && text[0]) TextOutA(State.context, 0, 0, text, static_cast<int>(std::strlen(text)));
    MoveToEx(State.context, 0, 0, nullptr);
}

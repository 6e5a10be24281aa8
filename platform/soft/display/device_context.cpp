// Device contexts and GDI objects. Handles are pointers to our own records, checked against
// the records made before use; text is drawn glyph by glyph from the built-in font. Records are
// reused once freed, since the game makes a context, brushes and pens for every text it draws.
#include "platform/soft/display/device_context.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/gdi.h"
#include "platform/soft/display/blit.h"
#include "platform/soft/display/font.h"
#include "platform/soft/display/surface.h"

namespace {

// Keeps GDI contexts, brushes and pens as records behind opaque handles and draws filled
// rectangles and text into surfaces. Public calls that take a handle first pass it through
// AsContext or AsObject, which compare its address with known records before reading through it,
// and fail with their own error value if it is unknown. Selection ties the two kinds of record
// together: each object counts the contexts holding it, and DeleteObject refuses while that count
// is above zero. Drawing turns colours into surface pixel values once per call, clips in 64-bit
// coordinates, announces the touched area with ReadyToWrite and only then writes pixels.
enum class ObjectKind { Brush, Pen, NullBrush };

struct GdiObject {
    ObjectKind kind;
    COLORREF color;
    bool stock;
    // Goes up in OpenSurfaceContext and SelectObject and down in SelectObject and
    // CloseSurfaceContext. A path that changes a context's brush or pen without adjusting it would
    // either block deletion or let a record in use be reused.
    int selections;  // contexts that have it selected
    // Holds reads this to refuse a freed record, whose address stays in the pool's set.
    bool live;
};

struct GdiContext {
    Surface* surface;
    COLORREF textColor;
    int backgroundMode;
    unsigned textAlign;
    // Used and advanced by TextOutA only while textAlign has TA_UPDATECP; MoveToEx sets it in
    // either case.
    POINT position;
    // Never null: a context starts with stock objects, and SelectObject only swaps in a valid one,
    // so the counts can be adjusted without a check.
    GdiObject* brush;
    GdiObject* pen;
    bool live;
};

constexpr COLORREF WhiteColor = 0x00FFFFFF;
constexpr COLORREF BlackColor = 0x00000000;

// The stock objects are not const because selecting them changes their counts. They belong to no
// pool, so AsObject recognises them by address.
GdiObject StockWhiteBrush = {ObjectKind::Brush, WhiteColor, true, 0, true};
GdiObject StockBlackBrush = {ObjectKind::Brush, BlackColor, true, 0, true};
GdiObject StockNullBrush = {ObjectKind::NullBrush, 0, true, 0, true};
GdiObject StockWhitePen = {ObjectKind::Pen, WhiteColor, true, 0, true};
GdiObject StockBlackPen = {ObjectKind::Pen, BlackColor, true, 0, true};

// The records of one kind. A freed record waits for reuse, so that after the first frames
// making and freeing them takes no memory. Handles are checked against every record made, so
// that a foreign handle is refused instead of followed, and a freed one while it is not reused.
template <typename Record>
struct Pool {
    std::unordered_set<Record*> made;
    std::vector<Record*> spare;  // room for every record made, so that freeing never allocates
    // Records handed out and not given back, which is made.size() less spare.size().
    size_t live = 0;

    // At the process's end the spare records go; live ones stay with their holders.
    ~Pool() {
        for (Record* record : spare) delete record;
    }

    // A record to fill, its fields undefined but live; null when memory ran out.
    Record* Take() {
        // A reused record still has live false from Give, and a new one is zeroed, so Holds
        // refuses either until the caller has assigned the whole record with live set to true.
        Record* record = nullptr;
        if (!spare.empty()) {
            record = spare.back();
            spare.pop_back();
        } else {
            record = new (std::nothrow) Record{};
            if (!record) return nullptr;
            made.insert(record);
            // Give relies on this room: with 5 records made, at most 5 can be spare at once.
            spare.reserve(made.size());
        }
        ++live;
        return record;
    }

    // The record must be live and come from this pool. A second Give would list it twice, and two
    // later Takes would then share one record.
    void Give(Record* record) {
        record->live = false;
        --live;
        spare.push_back(record);
    }

    bool Holds(const void* handle) const {
        Record* record = static_cast<Record*>(const_cast<void*>(handle));
        // The set lookup comes first, so live is read only through an address known to be a
        // record.
        return made.count(record) != 0 && record->live;
    }
};

Pool<GdiObject>& CreatedObjects() {
    static Pool<GdiObject> objects;
    return objects;
}

Pool<GdiContext>& OpenContexts() {
    static Pool<GdiContext> contexts;
    return contexts;
}

GdiObject* AsObject(HGDIOBJ handle) {
    GdiObject* object = static_cast<GdiObject*>(handle);
    for (GdiObject* stock :
         {&StockWhiteBrush, &StockBlackBrush, &StockNullBrush, &StockWhitePen, &StockBlackPen})
        if (object == stock) return object;
    return CreatedObjects().Holds(object) ? object : nullptr;
}

GdiContext* AsContext(HDC dc) {
    GdiContext* context = static_cast<GdiContext*>(dc);
    return OpenContexts().Holds(context) ? context : nullptr;
}

GdiObject* NewObject(ObjectKind kind, COLORREF color) {
    GdiObject* object = CreatedObjects().Take();
    // The mask drops the top byte of the COLORREF, leaving 8 bits each of blue, green and red.
    if (object) *object = GdiObject{kind, color & 0x00FFFFFF, false, 0, true};
    return object;
}

// The surface's pixel value for a colour.
uint32_t SurfaceValue(const Surface& surface, COLORREF color) {
    // Red is in the lowest byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
    uint32_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    if (surface.Format().Indexed())
        return NearestPaletteIndex(surface.PaletteColors(), red, green, blue);
    return PackColor(surface.Format(), red, green, blue, 0);
}

// Fills the part of [left, right) x [top, bottom) that lies on the surface.
void FillClipped(Surface& surface, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 uint32_t value) {
    // On a surface 640 wide, a span of -5 to 10 becomes 0 to 10, and 700 to 800 becomes 700 to
    // 640, which the emptiness test below rejects. Reversed rectangles end there too.
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, surface.Width());
    bottom = std::min<int64_t>(bottom, surface.Height());
    if (left >= right || top >= bottom) return;
    uint32_t bytes = surface.Format().BytesPerPixel();
    RECT area = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                 static_cast<LONG>(bottom)};
    surface.ReadyToWrite(&area);
    FillPixels(surface.Pixels() + top * surface.Pitch() + left * bytes, surface.Pitch(),
               static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top), bytes,
               value);
}

void DrawGlyph(Surface& surface, int64_t x, int64_t y, uint8_t character, uint32_t ink,
               bool opaque, uint32_t paper) {
    // A cell wholly outside the surface returns before ReadyToWrite, so the area announced below
    // is never empty.
    if (x >= surface.Width() || y >= surface.Height() || x + FontCellWidth <= 0 ||
        y + FontCellHeight <= 0)
        return;
    const uint8_t* rows = GlyphRows(character);
    uint32_t bytes = surface.Format().BytesPerPixel();
    RECT cell = {static_cast<LONG>(std::max<int64_t>(x, 0)), static_cast<LONG>(std::max<int64_t>(y, 0)),
                 static_cast<LONG>(std::min<int64_t>(x + FontCellWidth, surface.Width())),
                 static_cast<LONG>(std::min<int64_t>(y + FontCellHeight, surface.Height()))};
    surface.ReadyToWrite(&cell);
    for (int32_t r = 0; r < FontCellHeight; ++r) {
        int64_t py = y + r;
        // Clipping is repeated per row and column because a cell may hang over an edge: at x = -3
        // the first three columns are skipped and the fourth lands in pixel column 0.
        if (py < 0 || py >= surface.Height()) continue;
        uint8_t* line = surface.Pixels() + py * surface.Pitch();
        for (int32_t c = 0; c < FontCellWidth; ++c) {
            int64_t px = x + c;
            if (px < 0 || px >= surface.Width()) continue;
            // The highest bit of a row's byte is the leftmost pixel. Clear bits are written only
            // in opaque mode; otherwise the surface shows through.
            bool set = rows[r] & (0x80u >> c);
            if (set || opaque) WritePixel(line + px * bytes, bytes, set ? ink : paper);
        }
    }
}

}  // namespace

HDC OpenSurfaceContext(Surface* surface) {
    GdiContext* context = OpenContexts().Take();
    if (!context) return nullptr;
    *context = GdiContext{surface, BlackColor, OPAQUE, TA_NOUPDATECP, {0, 0}, &StockWhiteBrush,
                          &StockBlackPen, true};
    ++StockWhiteBrush.selections;
    ++StockBlackPen.selections;
    return context;
}

void CloseSurfaceContext(HDC dc) {
    GdiContext* context = AsContext(dc);
    if (!context) return;
    // The counts drop before the record is given back, so a brush or pen held only by this context
    // can be deleted afterwards.
    --context->brush->selections;
    --context->pen->selections;
    OpenContexts().Give(context);
}

size_t LiveGdiObjects() { return CreatedObjects().live; }

HGDIOBJ GetStockObject(int object) {
    switch (object) {
    case WHITE_BRUSH: return &StockWhiteBrush;
    case BLACK_BRUSH: return &StockBlackBrush;
    case NULL_BRUSH: return &StockNullBrush;
    case WHITE_PEN: return &StockWhitePen;
    case BLACK_PEN: return &StockBlackPen;
    default: return nullptr;
    }
}

HBRUSH CreateSolidBrush(COLORREF color) { return NewObject(ObjectKind::Brush, color); }

HPEN CreatePen(int style, int width, COLORREF color) {
    // The width is checked but not kept; a pen record holds only its colour.
    if (style != PS_SOLID || width < 0) return nullptr;
    return NewObject(ObjectKind::Pen, color);
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = AsObject(handle);
    if (!object) return FALSE;
    // Deleting a stock object reports success and changes nothing, so this test must precede the
    // Give, which would put a static record into the pool.
    if (object->stock) return TRUE;
    if (object->selections > 0) return FALSE;
    CreatedObjects().Give(object);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    GdiContext* context = AsContext(dc);
    GdiObject* object = AsObject(handle);
    if (!context || !object) return nullptr;
    // The handle's kind picks the slot, and a null brush goes to the brush slot. The reference
    // lets the same swap serve both.
    GdiObject*& slot = object->kind == ObjectKind::Pen ? context->pen : context->brush;
    GdiObject* previous = slot;
    // Selecting the object already in the slot takes one off its count and adds it back, leaving
    // it unchanged.
    --previous->selections;
    ++object->selections;
    slot = object;
    return previous;
}

unsigned SetTextAlign(HDC dc, unsigned align) {
    GdiContext* context = AsContext(dc);
    if (!context || (align & ~TA_UPDATECP)) return static_cast<unsigned>(GDI_ERROR);
    unsigned previous = context->textAlign;
    context->textAlign = align;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    GdiContext* context = AsContext(dc);
    if (!context) return CLR_INVALID;
    COLORREF previous = context->textColor;
    context->textColor = color & 0x00FFFFFF;
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    GdiContext* context = AsContext(dc);
    if (!context || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = context->backgroundMode;
    context->backgroundMode = mode;
    return previous;
}

int SetROP2(HDC dc, int mode) {
    GdiContext* context = AsContext(dc);
    if (!context || mode != R2_COPYPEN) return 0;
    return R2_COPYPEN;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    GdiContext* context = AsContext(dc);
    if (!context) return FALSE;
    if (previous) *previous = context->position;
    context->position = {x, y};
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
    GdiContext* context = AsContext(dc);
    if (!context || count < 0 || (count > 0 && !text)) return FALSE;
    bool updateCurrentPosition = context->textAlign & TA_UPDATECP;
    // With TA_UPDATECP the x and y arguments are ignored and the context's position is the start.
    int64_t left = updateCurrentPosition ? context->position.x : x;
    int64_t top = updateCurrentPosition ? context->position.y : y;
    Surface& surface = *context->surface;
    uint32_t ink = SurfaceValue(surface, context->textColor);
    uint32_t paper = SurfaceValue(surface, WhiteColor);
    bool opaque = context->backgroundMode == OPAQUE;
    // The offset is computed in 64 bits, so a start near the int limit plus a long text cannot
    // wrap round into view.
    for (int i = 0; i < count; ++i)
        DrawGlyph(surface, left + int64_t{i} * FontCellWidth, top,
                  static_cast<uint8_t>(text[i]), ink, opaque, paper);
    if (updateCurrentPosition) {
        int64_t end = left + int64_t{count} * FontCellWidth;
        // The position moves by count whole cells, including those clipped away, so the next call
        // continues the line. The clamp keeps the sum within the range of LONG.
        context->position.x = static_cast<LONG>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
    }
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH handle) {
    GdiContext* context = AsContext(dc);
    GdiObject* brush = AsObject(handle);
    if (!context || !rect || !brush || brush->kind == ObjectKind::Pen) return 0;
    // A null brush counts as a successful fill that leaves the pixels alone.
    if (brush->kind == ObjectKind::NullBrush) return 1;
    FillClipped(*context->surface, rect->left, rect->top, rect->right, rect->bottom,
                SurfaceValue(*context->surface, brush->color));
    return 1;
}

// Triangles are scanned over their bounding box, cut to the render target, with edge functions
// in fixed point (1/256 pixel), so that the shared edge of two triangles of a quad belongs to
// exactly one of them and blended quads show no seam. Texture coordinates and colours are
// interpolated linearly in screen space, which is exact for the screen-aligned quads drawn here.
//
// The 3D sprites' quads (one vertex colour, the texture's axes along the screen's, whole texel
// coordinates at the corners, 32-bit texels and pixels) take a quicker way to the very same
// pixels: each row's run of inside pixels comes straight from the edge functions, the texel
// columns are worked out once per triangle in exact integers, and the runs are keyed and
// blended with constant factors by the vector code of texel_spans.h.
#include "platform/soft/display/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "platform/soft/display/display.h"
#include "platform/soft/display/surface.h"
#include "platform/soft/display/texel_spans.h"

namespace {

constexpr int64_t SubPixel = 256;
// The limit keeps the fixed-point arithmetic in range: coordinates stay within 2^28 units,
// differences within 2^29, and each product in Cross within 2^58, which int64_t holds with room to
// spare.
constexpr float FarthestCoordinate = 1 << 20;  // pixels; farther vertices are pulled in

// One colour channel of a pixel format: where it sits and how wide it is.
struct Channel {
    uint32_t mask;
    int shift;
    int width;
};

// Finds the position and width of a contiguous mask. An empty mask returns early, since the search
// for its lowest bit would not end.
Channel ChannelOf(uint32_t mask) {
    Channel channel = {mask, 0, 0};
    if (!mask) return channel;
    while (!(mask & (1u << channel.shift))) ++channel.shift;
    // The test against 32 comes first, so that a mask reaching bit 31 does not lead to a shift by
    // 32.
    while (channel.shift + channel.width < 32 && (mask & (1u << (channel.shift + channel.width))))
        ++channel.width;
    return channel;
}

// Widens a field to 8 bits by repeating it from the top down: the 5-bit field 25 becomes 25 << 3 =
// 200, then 200 >> 5 = 6 fills the low bits, giving 206. UnpackChannel gives the same values. A
// channel without a mask yields the caller's substitute.
uint32_t Expand(uint32_t value, const Channel& channel, uint32_t absent) {
    if (!channel.mask) return absent;
    uint32_t field = (value & channel.mask) >> channel.shift;
    if (channel.width >= 8) return field >> (channel.width - 8);
    uint32_t result = field << (8 - channel.width);
    for (int filled = channel.width; filled < 8; filled += channel.width)
        result |= field << (8 - channel.width) >> filled;
    return result & 0xFF;
}

// The reverse of Expand, for values of 0-255: the low bits that do not fit the field are dropped,
// so 206 in 5 bits is 25 again.
uint32_t Narrow(uint32_t value, const Channel& channel) {
    if (!channel.mask) return 0;
    uint32_t field = channel.width >= 8 ? value << (channel.width - 8) : value >> (8 - channel.width);
    return (field << channel.shift) & channel.mask;
}

// The shifts and widths of a format's masks, worked out once per triangle so that reading and
// writing a pixel need not search the masks.
struct Layout {
    Channel red, green, blue, alpha;
    uint32_t bytes;

    explicit Layout(const PixelFormat& format)
        : red(ChannelOf(format.redMask)),
          green(ChannelOf(format.greenMask)),
          blue(ChannelOf(format.blueMask)),
          alpha(ChannelOf(format.alphaMask)),
          bytes(format.BytesPerPixel()) {}
};

struct Rgba {
    uint32_t r, g, b, a;
};

// Missing colour channels read as 0, missing alpha as 255, so texels of a format without alpha
// count as opaque.
Rgba Read(const Layout& layout, uint32_t value) {
    return {Expand(value, layout.red, 0), Expand(value, layout.green, 0),
            Expand(value, layout.blue, 0), Expand(value, layout.alpha, 255)};
}

uint32_t Write(const Layout& layout, const Rgba& color) {
    return Narrow(color.r, layout.red) | Narrow(color.g, layout.green) |
           Narrow(color.b, layout.blue) | Narrow(color.a, layout.alpha);
}

// Multiplies two values of 0-255 as fractions of 255, rounded to the nearest. 255 is neutral:
// Product(255, x) is x, which FillSpans relies on when it treats modulation by white as a plain
// copy.
uint32_t Product(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

struct FixedPoint {
    int64_t x, y;
};

// Clamps first, then rounds to the nearest 1/256 pixel: 10.5 becomes 2688. The clamp lets NaN
// through, so callers must have ruled it out.
FixedPoint ToFixed(const D3DTLVERTEX& vertex) {
    float x = std::clamp(vertex.sx, -FarthestCoordinate, FarthestCoordinate);
    float y = std::clamp(vertex.sy, -FarthestCoordinate, FarthestCoordinate);
    return {std::llround(double{x} * SubPixel), std::llround(double{y} * SubPixel)};
}

// Twice the signed area of the triangle a, b, (px, py). Its sign tells on which side of the line
// from a to b the point lies, and 0 means on the line. It is linear in px and py, so FillTriangle
// can step it by constant amounts.
int64_t Cross(const FixedPoint& a, const FixedPoint& b, int64_t px, int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Division that rounds toward minus infinity.
int64_t FloorDiv(int64_t value, int64_t by) {
    // Plain division truncates toward zero, so a negative inexact quotient is one too high: -1 /
    // 256 gives 0, and the correction makes it -1.
    int64_t quotient = value / by;
    return (value % by != 0 && (value < 0) != (by < 0)) ? quotient - 1 : quotient;
}

// Factors are on a scale of 0-255 to match the division by 255 in the blend. D3DBLEND_ONE falls to
// the default; SetRenderState admits no other value that would.
uint32_t BlendFactor(DWORD blend, uint32_t sourceAlpha) {
    switch (blend) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return sourceAlpha;
    case D3DBLEND_INVSRCALPHA: return 255 - sourceAlpha;
    default: return 255;
    }
}

bool WholeByte(const Channel& channel) { return channel.width == 8 && channel.shift % 8 == 0; }

// A triangle cut to the target: its pixels' rows and columns, and its edge functions (edge i
// opposite vertex i) at the first pixel and per step along a row and down a column.
struct Edges {
    // Twice the triangle's area in square sub-pixels, positive once the winding is settled. The
    // three edge values at a point add up to it.
    int64_t area;
    int64_t left, right, top, bottom;
    // The bias decides who owns pixels exactly on an edge. It is kept apart from rowStart because
    // attributes are mixed with the unbiased edge values.
    int64_t bias[3], stepX[3], stepY[3], rowStart[3];
    int64_t spanX, spanY;  // the uncut triangle's width and height, in 1/256 pixel
};

// One setting for all devices, read by FillSpans for each triangle it draws.
TexelKind SpanKind = BestTexelKind();

class Device;

class Direct3D final : public IDirect3D7 {
public:
    // The display is kept alive by one counted reference until the destructor gives it back.
    explicit Direct3D(Display* owner) : display(owner) { display->AddRef(); }
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override {
        ULONG left = --references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) override;
    HRESULT CreateDevice(REFCLSID guid, IDirectDrawSurface7* target,
                         IDirect3DDevice7** device) override;

private:
    ~Direct3D() { display->Release(); }
    ULONG references = 1;
    Display* display;
};

// Holds the drawing state between calls. The setters check and store values, BeginScene and
// EndScene open and close the window for drawing, and DrawPrimitive hands triangles to
// FillTriangle, which tries FillSpans and otherwise shades pixel by pixel.
class Device final : public IDirect3DDevice7 {
public:
    explicit Device(Surface* renderTarget) : target(renderTarget) { target->AddRef(); }
    HRESULT QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override {
        ULONG left = --references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                 DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, void* vertices, DWORD count,
                          DWORD flags) override;

private:
    ~Device() {
        if (texture) texture->Release();
        target->Release();
    }
    void FillTriangle(const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c);
    bool FillSpans(const Edges& edges, const double* u, const double* v, const Rgba& diffuse);
    Rgba Shade(double texelX, double texelY, const Layout& textureLayout, const Rgba& diffuse,
               bool* keyed) const;

    ULONG references = 1;
    Surface* target;             // counted
    Surface* texture = nullptr;  // counted
    // Work space for the texel columns of a row, kept in the device so that triangles can share
    // it; its contents are rebuilt for each triangle.
    TexelColumns columns;
    bool inScene = false;
    // Render and stage states, with the device's defaults.
    bool alphaBlend = false;
    // These two factors amount to copying the source, so enabling blending alone does not change
    // the picture.
    DWORD sourceBlend = D3DBLEND_ONE;
    DWORD destBlend = D3DBLEND_ZERO;
    bool colorKey = false;
    DWORD colorOp = D3DTOP_MODULATE;
    DWORD alphaOp = D3DTOP_SELECTARG1;
};

HRESULT Direct3D::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IDirect3D7)) {
        AddRef();
        *object = static_cast<IDirect3D7*>(this);
        return S_OK;
    }
    // Other interfaces are asked of the display, so one can get from this object back to those the
    // display offers.
    return display->QueryInterface(iid, object);
}

HRESULT Direct3D::EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) {
    if (!callback) return DDERR_INVALIDPARAMS;
    struct Entry {
        const char* description;
        const char* name;
        GUID guid;
    };
    const Entry devices[] = {
        {"Software rasteriser", "RGB Emulation", IID_IDirect3DRGBDevice},
        {"Display device", "Direct3D HAL", IID_IDirect3DHALDevice},
    };
    for (const Entry& entry : devices) {
        D3DDEVICEDESC7 desc = {0, entry.guid};
        // The callback gets local copies rather than the string literals, which must not be
        // written to. They last until the callback returns, so it has to copy what it wants to
        // keep.
        char description[64], name[64];
        std::snprintf(description, sizeof description, "%s", entry.description);
        std::snprintf(name, sizeof name, "%s", entry.name);
        if (callback(description, name, &desc, context) == D3DENUMRET_CANCEL) break;
    }
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(REFCLSID guid, IDirectDrawSurface7* targetInterface,
                               IDirect3DDevice7** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    // Both identifiers offered by EnumDevices lead to the same software device.
    if (!IsEqualGUID(guid, IID_IDirect3DRGBDevice) && !IsEqualGUID(guid, IID_IDirect3DHALDevice))
        return DDERR_INVALIDPARAMS;
    Surface* target = AsSurface(targetInterface);
    if (!target) return DDERR_INVALIDPARAMS;
    if (!(target->Caps() & DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
    // Palette-indexed targets are refused: the pixel code reads and writes channels through masks,
    // which 8-bit formats lack.
    if (target->Format().bitCount < 16) return DDERR_INVALIDPIXELFORMAT;
    // The constructor takes the device's own reference on the target. The device starts with a
    // count of 1, which belongs to the caller.
    Device* device = new (std::nothrow) Device(target);
    if (!device) return DDERR_OUTOFMEMORY;
    *out = device;
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    // Scenes do not nest; a second begin fails and leaves the open scene as it was.
    if (inScene) return D3DERR_SCENE_IN_SCENE;
    if (target->Lost()) return DDERR_SURFACELOST;
    inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene) return D3DERR_SCENE_NOT_IN_SCENE;
    inScene = false;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // Only the factors that BlendFactor tells apart are accepted, as it would treat others as
    // D3DBLEND_ONE. A refused value leaves the earlier state in place.
    auto knownBlend = [](DWORD blend) {
        return blend == D3DBLEND_ZERO || blend == D3DBLEND_ONE || blend == D3DBLEND_SRCALPHA ||
               blend == D3DBLEND_INVSRCALPHA;
    };
    switch (state) {
    case D3DRENDERSTATE_ALPHABLENDENABLE: alphaBlend = value != 0; return D3D_OK;
    case D3DRENDERSTATE_COLORKEYENABLE: colorKey = value != 0; return D3D_OK;
    case D3DRENDERSTATE_SRCBLEND:
        if (!knownBlend(value)) return DDERR_INVALIDPARAMS;
        sourceBlend = value;
        return D3D_OK;
    case D3DRENDERSTATE_DESTBLEND:
        if (!knownBlend(value)) return DDERR_INVALIDPARAMS;
        destBlend = value;
        return D3D_OK;
    }
    return DDERR_INVALIDPARAMS;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                     DWORD value) {
    // There is a single texture stage, number 0.
    if (stage != 0) return DDERR_INVALIDPARAMS;
    bool knownOp =
        value == D3DTOP_SELECTARG1 || value == D3DTOP_SELECTARG2 || value == D3DTOP_MODULATE;
    switch (state) {
    case D3DTSS_COLOROP:
        if (!knownOp) return DDERR_INVALIDPARAMS;
        colorOp = value;
        return D3D_OK;
    case D3DTSS_ALPHAOP:
        if (!knownOp) return DDERR_INVALIDPARAMS;
        alphaOp = value;
        return D3D_OK;
    // Filters are checked but not stored, because Shade always samples by point.
    case D3DTSS_MAGFILTER: return value == D3DTFG_POINT ? D3D_OK : DDERR_INVALIDPARAMS;
    case D3DTSS_MINFILTER: return value == D3DTFN_POINT ? D3D_OK : DDERR_INVALIDPARAMS;
    }
    return DDERR_INVALIDPARAMS;
}

HRESULT Device::SetTexture(DWORD stage, IDirectDrawSurface7* textureInterface) {
    if (stage != 0) return DDERR_INVALIDPARAMS;
    // A null result takes the current texture away, and triangles are then shaded with a white
    // texel.
    Surface* newTexture = AsSurface(textureInterface);
    if (newTexture && !(newTexture->Caps() & DDSCAPS_TEXTURE)) return DDERR_INVALIDPARAMS;
    // The new reference is taken before the old one is dropped. Otherwise, setting the same
    // texture again could destroy it when the device held its last reference.
    if (newTexture) newTexture->AddRef();
    if (texture) texture->Release();
    texture = newTexture;
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, void* vertices,
                              DWORD count, DWORD) {
    if (!inScene) return D3DERR_SCENE_NOT_IN_SCENE;
    if (type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLELIST)
        return D3DERR_INVALIDPRIMITIVETYPE;
    if (vertexType != D3DFVF_TLVERTEX) return D3DERR_INVALIDVERTEXTYPE;
    if (!vertices && count > 0) return DDERR_INVALIDPARAMS;
    // Both surfaces are checked before they are made ready and before the first triangle, so a
    // refused call draws nothing.
    if (target->Lost() || (texture && texture->Lost())) return DDERR_SURFACELOST;
    if (target->Busy() || (texture && texture->Busy())) return DDERR_SURFACEBUSY;
    target->ReadyToWrite(nullptr);
    if (texture) texture->ReadyToRead();
    const D3DTLVERTEX* v = static_cast<const D3DTLVERTEX*>(vertices);
    if (type == D3DPT_TRIANGLESTRIP) {
        // Every further vertex forms a triangle with the two before it. The winding alternates
        // along a strip, but FillTriangle accepts both, so no vertices are swapped here.
        for (DWORD i = 2; i < count; ++i) FillTriangle(v[i - 2], v[i - 1], v[i]);
    } else {
        // Takes vertices in threes and ignores an incomplete rest: 7 vertices give two triangles.
        // Fewer than 3 draw nothing.
        for (DWORD i = 2; i < count; i += 3) FillTriangle(v[i - 2], v[i - 1], v[i]);
    }
    return D3D_OK;
}

// Gives the source colour of one pixel before blending: sample the texture, test the colour key,
// then combine with the vertex colour. When keyed comes back true the returned colour means
// nothing and the pixel must be left alone.
Rgba Device::Shade(double texelX, double texelY, const Layout& textureLayout,
                   const Rgba& diffuse, bool* keyed) const {
    // White is neutral in Product, so without a texture modulation gives the vertex colour itself.
    Rgba texel = {255, 255, 255, 255};
    if (texture) {
        // Point sampling: the texel whose square holds the coordinate, clamped to the edge.
        // Coordinates are finite here; below 0 they clamp to 0, where truncation is floor.
        double limitX = texture->Width() - 1, limitY = texture->Height() - 1;
        // Clamping comes before the conversion, as a double beyond the integer's range must not be
        // converted. In a texture 64 wide, 2.75 gives column 2 and 64.0 gives 63.
        int64_t tx = static_cast<int64_t>(std::clamp(texelX, 0.0, limitX));
        int64_t ty = static_cast<int64_t>(std::clamp(texelY, 0.0, limitY));
        uint32_t bytes = texture->Format().BytesPerPixel();
        uint32_t value =
            ReadPixel(texture->Pixels() + ty * texture->Pitch() + tx * bytes, bytes);
        DDCOLORKEY key;
        if (colorKey && texture->SourceKey(&key)) {
            // The key range is compared as one number over the colour bits, not channel by
            // channel, and alpha or unused bits take no part. The raw texel is tested, before the
            // vertex colour can alter it.
            uint32_t bits = texture->Format().ColorBits();
            uint32_t color = value & bits;
            if (color >= (key.dwColorSpaceLowValue & bits) &&
                color <= (key.dwColorSpaceHighValue & bits)) {
                *keyed = true;
                return texel;
            }
        }
        texel = Read(textureLayout, value);
    }
    // The first argument is the texel, the second the vertex colour.
    auto op = [](DWORD operation, uint32_t first, uint32_t second) {
        return operation == D3DTOP_SELECTARG1   ? first
               : operation == D3DTOP_SELECTARG2 ? second
                                                : Product(first, second);
    };
    *keyed = false;
    return {op(colorOp, texel.r, diffuse.r), op(colorOp, texel.g, diffuse.g),
            op(colorOp, texel.b, diffuse.b), op(alphaOp, texel.a, diffuse.a)};
}

void Device::FillTriangle(const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c) {
    // NaN would survive the clamp in ToFixed and has no meaningful integer value. A triangle with
    // a position that is not finite is skipped whole.
    for (const D3DTLVERTEX* vertex : {&a, &b, &c})
        if (!std::isfinite(vertex->sx) || !std::isfinite(vertex->sy)) return;
    const D3DTLVERTEX* vertex[3] = {&a, &b, &c};
    FixedPoint p[3] = {ToFixed(a), ToFixed(b), ToFixed(c)};
    int64_t area = Cross(p[0], p[1], p[2].x, p[2].y);
    if (area == 0) return;  // no pixels: a quad of zero size
    if (area < 0) {
        // Both windings are drawn; turn this one round.
        std::swap(p[1], p[2]);
        // The vertices move along with their points, so that edge weight i still belongs to the
        // attributes of vertex i.
        std::swap(vertex[1], vertex[2]);
        area = -area;
    }

    Edges edges;
    edges.area = area;
    // Pixel centres lie on whole coordinates, so the low bounds are rounded up and the high ones
    // down: a triangle from 10.5 to 20.5 covers columns 11 to 20. The cut to the target then keeps
    // every pixel address inside its rows and columns.
    int64_t minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    int64_t minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    edges.spanX = maxX - minX;
    edges.spanY = maxY - minY;
    int64_t left = edges.left = std::max<int64_t>(FloorDiv(minX + SubPixel - 1, SubPixel), 0);
    int64_t right = edges.right = std::min<int64_t>(FloorDiv(maxX, SubPixel), target->Width() - 1);
    int64_t top = edges.top = std::max<int64_t>(FloorDiv(minY + SubPixel - 1, SubPixel), 0);
    int64_t bottom = edges.bottom =
        std::min<int64_t>(FloorDiv(maxY, SubPixel), target->Height() - 1);
    // The triangle lies outside the target or slips between pixel centres.
    if (left > right || top > bottom) return;

    // Edge i is opposite vertex i. A pixel centre on an edge counts only for top and left
    // edges: a top edge runs to the right along a row, a left edge runs upwards.
    const FixedPoint* from[3] = {&p[1], &p[2], &p[0]};
    const FixedPoint* to[3] = {&p[2], &p[0], &p[1]};
    int64_t* bias = edges.bias;
    int64_t* stepX = edges.stepX;
    int64_t* stepY = edges.stepY;
    int64_t* rowStart = edges.rowStart;
    int64_t startX = left * SubPixel, startY = top * SubPixel;
    for (int e = 0; e < 3; ++e) {
        int64_t dx = to[e]->x - from[e]->x, dy = to[e]->y - from[e]->y;
        bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        // Edge values are whole numbers, so a bias of -1 turns "at least 0" into "greater than 0"
        // and excludes centres lying on the edge. Where two triangles meet on opposite sides, the
        // shared edge runs in opposite directions, so it is top or left for just one of them.
        bias[e] = topLeft ? 0 : -1;
        // One pixel is 256 units. By the formula of Cross, moving right by that much changes the
        // value by -dy * 256, moving down by dx * 256.
        stepX[e] = -dy * SubPixel;
        stepY[e] = dx * SubPixel;
        rowStart[e] = Cross(*from[e], *to[e], startX, startY);
    }

    // Attributes per vertex: texture coordinates in texels, colour channels 0-255. Each is
    // mixed by the edge weights, stepped along the row, and divided by the area last, so that
    // a quad drawn at a whole multiple of the texture's size meets every texel exactly.
    double textureWidth = texture ? texture->Width() : 1;
    double textureHeight = texture ? texture->Height() : 1;
    double u[3], v[3], channel[4][3];
    for (int i = 0; i < 3; ++i) {
        u[i] = double{vertex[i]->tu} * textureWidth;
        v[i] = double{vertex[i]->tv} * textureHeight;
        D3DCOLOR color = vertex[i]->color;
        channel[0][i] = (color >> 16) & 0xFF;
        channel[1][i] = (color >> 8) & 0xFF;
        channel[2][i] = color & 0xFF;
        channel[3][i] = (color >> 24) & 0xFF;
    }
    // Infinite or NaN texture coordinates would reach the integer conversion in Shade, so the
    // triangle is dropped before a pixel is written.
    for (double value : {u[0], u[1], u[2], v[0], v[1], v[2]})
        if (!std::isfinite(value)) return;
    bool flat = vertex[0]->color == vertex[1]->color && vertex[1]->color == vertex[2]->color;
    // Divided by the area, this is the attribute's value at the point where the weights were
    // taken. With stepX as the weights it gives the numerator's change per pixel.
    auto weighted = [](const double* values, const int64_t* weights) {
        return static_cast<double>(weights[0]) * values[0] +
               static_cast<double>(weights[1]) * values[1] +
               static_cast<double>(weights[2]) * values[2];
    };
    double areaValue = static_cast<double>(area);
    double uStep = weighted(u, stepX), vStep = weighted(v, stepX);
    double colorStep[4];
    for (int k = 0; k < 4; ++k) colorStep[k] = weighted(channel[k], stepX);
    Rgba flatDiffuse = {static_cast<uint32_t>(channel[0][0]), static_cast<uint32_t>(channel[1][0]),
                        static_cast<uint32_t>(channel[2][0]), static_cast<uint32_t>(channel[3][0])};
    // FillSpans refuses before it has written any pixel, so on false the loop below can draw the
    // whole triangle.
    if (flat && FillSpans(edges, u, v, flatDiffuse)) return;
    Layout targetLayout(target->Format());
    // Without a texture Shade does not use this layout; the target's format merely fills the
    // place.
    Layout textureLayout(texture ? texture->Format() : target->Format());
    uint32_t bytes = targetLayout.bytes;
    // Adding 0.5 rounds to the nearest, and the clamp catches small floating-point errors at the
    // ends of the range.
    auto channelValue = [&](double numerator) {
        return static_cast<uint32_t>(std::clamp(numerator / areaValue + 0.5, 0.0, 255.0));
    };

    for (int64_t y = top; y <= bottom; ++y) {
        int64_t w[3] = {rowStart[0], rowStart[1], rowStart[2]};
        // The sums are taken afresh from the whole-number weights in each row, so rounding errors
        // from stepping do not build up down the triangle.
        double uSum = weighted(u, w), vSum = weighted(v, w);
        double colorSum[4];
        for (int k = 0; k < 4; ++k) colorSum[k] = weighted(channel[k], w);
        uint8_t* row = target->Pixels() + y * target->Pitch();
        for (int64_t x = left; x <= right; ++x) {
            if (w[0] + bias[0] >= 0 && w[1] + bias[1] >= 0 && w[2] + bias[2] >= 0) {
                Rgba diffuse = flat ? flatDiffuse
                                    : Rgba{channelValue(colorSum[0]), channelValue(colorSum[1]),
                                           channelValue(colorSum[2]), channelValue(colorSum[3])};
                bool keyed = false;
                Rgba source =
                    Shade(uSum / areaValue, vSum / areaValue, textureLayout, diffuse, &keyed);
                if (!keyed) {
                    uint8_t* at = row + x * bytes;
                    Rgba result = source;
                    if (alphaBlend) {
                        Rgba dest = Read(targetLayout, ReadPixel(at, bytes));
                        // Both factors use the alpha left after the stage operation, not the
                        // texel's own.
                        uint32_t fs = BlendFactor(sourceBlend, source.a);
                        uint32_t fd = BlendFactor(destBlend, source.a);
                        auto blend = [&](uint32_t s, uint32_t d) {
                            // Rounded to the nearest and capped, since two factors of 255 can add
                            // up to more than full intensity. Source 200 over 100 with alpha 128
                            // gives (200 * 128 + 100 * 127 + 127) / 255 = 150.
                            return std::min<uint32_t>((s * fs + d * fd + 127) / 255, 255);
                        };
                        result = {blend(source.r, dest.r), blend(source.g, dest.g),
                                  blend(source.b, dest.b), blend(source.a, dest.a)};
                    }
                    WritePixel(at, bytes, Write(targetLayout, result));
                }
            }
            // The steps are taken for outside and keyed pixels too, as weights and sums must stay
            // in line with x.
            for (int e = 0; e < 3; ++e) w[e] += stepX[e];
            uSum += uStep;
            vSum += vStep;
            for (int k = 0; k < 4; ++k) colorSum[k] += colorStep[k];
        }
        for (int e = 0; e < 3; ++e) rowStart[e] += stepY[e];
    }
}

// The quick way for axis-aligned, evenly coloured quads. It must give the same pixels as the
// general loop, so each condition rules out a case where the two could differ. False means nothing
// was drawn.
bool Device::FillSpans(const Edges& edges, const double* u, const double* v,
                       const Rgba& diffuse) {
    // Texels straight from a texture in the target's 32-bit layout, with whole-byte channels.
    if (!texture) return false;
    const PixelFormat& targetFormat = target->Format();
    const PixelFormat& textureFormat = texture->Format();
    Layout layout(targetFormat), textureLayout(textureFormat);
    // With equal colour masks of whole bytes, a texel's colour bits can go to the target without
    // repacking. The alpha masks may differ, because the texture's alpha is dealt with separately
    // below.
    if (layout.bytes != 4 || textureLayout.bytes != 4 || !WholeByte(layout.red) ||
        !WholeByte(layout.green) || !WholeByte(layout.blue) ||
        (layout.alpha.mask && !WholeByte(layout.alpha)) ||
        textureFormat.redMask != targetFormat.redMask ||
        textureFormat.greenMask != targetFormat.greenMask ||
        textureFormat.blueMask != targetFormat.blueMask)
        return false;
    // The texel's colour as it is, and one alpha for the whole triangle.
    bool white = diffuse.r == 255 && diffuse.g == 255 && diffuse.b == 255;
    if (!(colorOp == D3DTOP_SELECTARG1 || (colorOp == D3DTOP_MODULATE && white))) return false;
    uint32_t sourceAlpha = diffuse.a;
    if (alphaOp != D3DTOP_SELECTARG2) {
        // An alpha channel could vary from texel to texel, while the runs are blended with one
        // constant pair of factors.
        if (textureLayout.alpha.mask) return false;
        // A texture without alpha reads as 255, so selecting it gives 255, and modulating gives
        // the vertex alpha itself.
        sourceAlpha = alphaOp == D3DTOP_SELECTARG1 ? 255 : Product(255, diffuse.a);
    }
    // Whole texel coordinates at the corners keep every sum of the general way a whole number
    // below 2^50, which its doubles hold exactly; its quotient then rounds down as the exact
    // one does.
    double largest = 1;
    for (int i = 0; i < 3; ++i) {
        if (u[i] != std::floor(u[i]) || v[i] != std::floor(v[i])) return false;
        largest = std::max({largest, std::fabs(u[i]), std::fabs(v[i])});
    }
    double spanX = static_cast<double>(edges.spanX), spanY = static_cast<double>(edges.spanY);
    // The bound covers three weights of two products each, plus a step beyond the bounding box. A
    // 64 x 64 pixel quad with coordinates up to 64 has spans of 16384 and comes to about 2^37, far
    // below the limit; huge or far-flung triangles go the general way.
    if (6 * largest * (spanX * spanY + SubPixel * (spanX + spanY)) >= 0x1p50) return false;
    int64_t wholeU[3], wholeV[3];
    for (int i = 0; i < 3; ++i) {
        wholeU[i] = static_cast<int64_t>(u[i]);
        wholeV[i] = static_cast<int64_t>(v[i]);
    }
    auto weighted = [](const int64_t* values, const int64_t* weights) {
        return weights[0] * values[0] + weights[1] * values[1] + weights[2] * values[2];
    };
    // The texture's axes along the screen's: u changes only along a row, v only down a column.
    if (weighted(wholeU, edges.stepY) != 0 || weighted(wholeV, edges.stepX) != 0) return false;
    int32_t count = static_cast<int32_t>(edges.right - edges.left + 1);
    // The target's width is enough for any run, since left and right were cut to it.
    if (!columns.Reserve(target->Width())) return false;

    // The column of each pixel of a row: the quotient u / area rounded down, stepped with its
    // remainder, clamped to the texture.
    int64_t area = edges.area;
    int64_t uStart = weighted(wholeU, edges.rowStart), uStep = weighted(wholeU, edges.stepX);
    // Rounding down leaves a remainder from 0 to area - 1, even for negative values, and the same
    // holds for the step. One carry per pixel is therefore enough.
    int64_t quotient = FloorDiv(uStart, area), remainder = uStart - quotient * area;
    int64_t quotientStep = FloorDiv(uStep, area), remainderStep = uStep - quotientStep * area;
    int64_t lastColumn = texture->Width() - 1, lastRow = texture->Height() - 1;
    int32_t* column = columns.Columns();
    // A texture 4 wide drawn 8 wide from column 0 steps by half the area: the quotient step is 0
    // and every second pixel carries, giving 0, 0, 1, 1, 2, 2, 3, 3. Mirrored, the quotient step
    // is -1 and the remainder step again half the area.
    for (int32_t i = 0; i < count; ++i) {
        column[i] = static_cast<int32_t>(std::clamp<int64_t>(quotient, 0, lastColumn));
        quotient += quotientStep;
        remainder += remainderStep;
        if (remainder >= area) {
            remainder -= area;
            ++quotient;
        }
    }
    // The kind is read once, so that the plan and the runs made from it agree.
    TexelKind kind = SpanKind;
    columns.Plan(kind, count, texture->Width());

    TexelBlend blend = {};
    DDCOLORKEY key;
    // The key is asked for only while keying is on, and its limits are read only if the texture
    // has one. They are masked as in Shade, so both ways skip the same texels.
    blend.keyed = colorKey && texture->SourceKey(&key);
    blend.colorBits = textureFormat.ColorBits();
    if (blend.keyed) {
        blend.low = key.dwColorSpaceLowValue & blend.colorBits;
        blend.high = key.dwColorSpaceHighValue & blend.colorBits;
    }
    blend.sourceBits = textureFormat.redMask | textureFormat.greenMask | textureFormat.blueMask;
    // The one alpha of the triangle, already in its place in the target's pixel; 0 if the target
    // has no alpha.
    blend.sourceAlpha = Narrow(sourceAlpha, layout.alpha);
    blend.destBits = blend.sourceBits | layout.alpha.mask;
    // Without blending, the factors 255 and 0 reduce the blend to the source: (s * 255 + 127) /
    // 255 is s.
    blend.sourceFactor = alphaBlend ? BlendFactor(sourceBlend, sourceAlpha) : 255;
    blend.destFactor = alphaBlend ? BlendFactor(destBlend, sourceAlpha) : 0;

    // Each row's run of inside pixels, from the edge functions at its first pixel.
    int64_t rowStart[3] = {edges.rowStart[0], edges.rowStart[1], edges.rowStart[2]};
    for (int64_t y = edges.top; y <= edges.bottom; ++y) {
        // Columns are counted from edges.left here, as in the column list. Each edge can only
        // narrow the run.
        int64_t first = 0, last = count - 1;
        for (int e = 0; e < 3; ++e) {
            // Solves value + step * x >= 0 for x. A rising edge at -10 with step 4 begins at 9 / 4
            // + 1 = 3, where the value is 2. A falling one at 10 with step -4 ends at 10 / 4 = 2.
            // An edge that is negative and does not rise empties the row by setting last to -1.
            int64_t value = rowStart[e] + edges.bias[e], step = edges.stepX[e];
            if (step > 0 && value < 0)
                first = std::max(first, (-value - 1) / step + 1);
            else if (step < 0)
                last = value < 0 ? -1 : std::min(last, value / -step);
            else if (step == 0 && value < 0)
                last = -1;
        }
        if (first <= last) {
            // v does not change along the row, so its value at the first column holds for the
            // whole run, even if that column lies outside the triangle. The weights are the
            // unbiased ones, as in the general loop.
            int64_t row = std::clamp<int64_t>(FloorDiv(weighted(wholeV, rowStart), area), 0, lastRow);
            BlendTexelRun(kind, blend, columns,
                          reinterpret_cast<uint32_t*>(target->Pixels() + y * target->Pitch()) +
                              edges.left,
                          reinterpret_cast<const uint32_t*>(texture->Pixels() + row * texture->Pitch()),
                          static_cast<int32_t>(first), static_cast<int32_t>(last));
        }
        for (int e = 0; e < 3; ++e) rowStart[e] += edges.stepY[e];
    }
    return true;
}

}  // namespace

// A kind that HasTexelKind denies is refused and the current one stays. A change applies to quads
// drawn afterwards, on every device.
bool SetQuadTexelKind(TexelKind kind) {
    if (!HasTexelKind(kind)) return false;
    SpanKind = kind;
    return true;
}

// Null when memory runs out; otherwise the caller owns the object's single reference. The display
// must not be null, as the constructor counts a reference on it.
IDirect3D7* CreateDirect3D(Display* display) { return new (std::nothrow) Direct3D(display); }

// The 3D device's exact pixels for quads like the intro's, against a plain model that works
// each pixel out on its own: inside when its centre (whole coordinates, 1/256 pixel) lies in a
// triangle or on a top or left edge of it; texel by the texture coordinate interpolated in exact
// integers and rounded down, clamped to the edge; cut out by the key; blended per channel as
// (s * a + d * (255 - a) + 127) / 255. Any change of a pixel fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "platform/headless/headless.h"
#include "platform/soft/display/rasterizer.h"
#include "platform/soft/display/texel_spans.h"
#include "tests/platform/soft/display/display_fixture.h"

namespace {

constexpr int ScreenWidth = 800, ScreenHeight = 600;

// A 32-bit format by its masks, each channel a whole byte or absent (mask 0).
struct Format {
    uint32_t masks[4];  // red, green, blue, alpha
};
constexpr Format RedHigh = {{0x00FF0000, 0x0000FF00, 0x000000FF, 0}};
constexpr Format BlueHigh = {{0x000000FF, 0x0000FF00, 0x00FF0000, 0}};
constexpr Format Argb = {{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}};

uint32_t ChannelOf(uint32_t value, uint32_t mask) {
    if (!mask) return 255;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return (value & mask) >> shift;
}

uint32_t Placed(uint32_t channel, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return channel << shift;
}

struct Picture {
    int width = 0, height = 0;
    Format format = RedHigh;
    std::vector<uint32_t> pixels;
    uint32_t& At(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

uint32_t NextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Random bytes everywhere, the unused top byte too.
Picture Noise(int width, int height, Format format, uint32_t seed) {
    Picture picture{width, height, format, std::vector<uint32_t>(size_t(width) * height)};
    for (uint32_t& pixel : picture.pixels) pixel = NextRandom(seed);
    return picture;
}

// A stand-in for the intro's picture: a disc of colours on black (the key), with black and
// nearly black texels scattered inside.
Picture Emblem(int size, Format format) {
    Picture picture = Noise(size, size, format, 801);
    double centre = size / 2.0, radius = centre - 6;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
            uint32_t& pixel = picture.At(x, y);
            if (dx * dx + dy * dy > radius * radius || (x * 7 + y * 3) % 37 == 0)
                pixel &= 0xFF000000;
            else if ((x + y * 5) % 41 == 0)
                pixel = (pixel & 0xFF000000) | 0x000001 << (8 * (x % 3));
        }
    return picture;
}

struct Quad {
    float x, y, width, height;
    uint32_t alpha;  // counts modulo 256, as the 3D sprites put it in the top byte
};

// How the texture is drawn: by its colour key (a range of colours, or none), or by its own
// alpha modulated by the vertex alpha (without the key), as the 3D sprites draw the two kinds.
struct Drawing {
    bool keyed;
    uint32_t low, high;
    bool perPixelAlpha;
};
constexpr Drawing KeyBlack = {true, 0, 0, false};

// ----- the model ---------------------------------------------------------------------------

struct Point {
    int64_t x, y;
};

int64_t Fixed(float coordinate) { return std::llround(double{coordinate} * 256); }

int64_t Cross(const Point& a, const Point& b, int64_t px, int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

int64_t FloorDiv(int64_t value, int64_t by) {
    int64_t quotient = value / by;
    return (value % by != 0 && (value < 0) != (by < 0)) ? quotient - 1 : quotient;
}

uint32_t ModelPixel(const Picture& texture, const Drawing& drawing, uint32_t alpha,
                    uint32_t texel, uint32_t dest, const Format& target) {
    uint32_t sourceAlpha = drawing.perPixelAlpha
                               ? (ChannelOf(texel, texture.format.masks[3]) * alpha + 127) / 255
                               : alpha;
    uint32_t result = 0;
    for (int c = 0; c < 4; ++c) {
        if (!target.masks[c]) continue;
        // The vertices are white: the texel's colour as it is.
        uint32_t s = c == 3 ? sourceAlpha : ChannelOf(texel, texture.format.masks[c]);
        uint32_t d = ChannelOf(dest, target.masks[c]);
        uint32_t blended = std::min<uint32_t>((s * sourceAlpha + d * (255 - sourceAlpha) + 127) / 255, 255);
        result |= Placed(blended, target.masks[c]);
    }
    return result;
}

void ModelQuad(Picture& target, const Picture& texture, const Drawing& drawing, const Quad& quad) {
    struct Corner {
        Point at;
        int64_t u, v;  // in texels
    };
    const Corner corners[4] = {
        {{Fixed(quad.x), Fixed(quad.y)}, 0, 0},
        {{Fixed(quad.x + quad.width), Fixed(quad.y)}, texture.width, 0},
        {{Fixed(quad.x), Fixed(quad.y + quad.height)}, 0, texture.height},
        {{Fixed(quad.x + quad.width), Fixed(quad.y + quad.height)}, texture.width, texture.height},
    };
    uint32_t alpha = quad.alpha & 0xFF;
    uint32_t colorBits = texture.format.masks[0] | texture.format.masks[1] | texture.format.masks[2];
    for (int first = 0; first < 2; ++first) {
        Corner c[3] = {corners[first], corners[first + 1], corners[first + 2]};
        int64_t area = Cross(c[0].at, c[1].at, c[2].at.x, c[2].at.y);
        if (area == 0) continue;
        if (area < 0) {
            std::swap(c[1], c[2]);
            area = -area;
        }
        // Only the pixels whose centres lie within the triangle's bounds can be inside.
        int64_t minX = std::min({c[0].at.x, c[1].at.x, c[2].at.x});
        int64_t maxX = std::max({c[0].at.x, c[1].at.x, c[2].at.x});
        int64_t minY = std::min({c[0].at.y, c[1].at.y, c[2].at.y});
        int64_t maxY = std::max({c[0].at.y, c[1].at.y, c[2].at.y});
        int left = int(std::max<int64_t>(FloorDiv(minX, 256), 0));
        int right = int(std::min<int64_t>(FloorDiv(maxX, 256), target.width - 1));
        int top = int(std::max<int64_t>(FloorDiv(minY, 256), 0));
        int bottom = int(std::min<int64_t>(FloorDiv(maxY, 256), target.height - 1));
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                int64_t weight[3];
                bool inside = true;
                for (int e = 0; e < 3; ++e) {
                    const Point& from = c[(e + 1) % 3].at;
                    const Point& to = c[(e + 2) % 3].at;
                    weight[e] = Cross(from, to, int64_t{x} * 256, int64_t{y} * 256);
                    int64_t dx = to.x - from.x, dy = to.y - from.y;
                    bool topOrLeft = (dy == 0 && dx > 0) || dy < 0;
                    if (weight[e] < (topOrLeft ? 0 : 1)) inside = false;
                }
                if (!inside) continue;
                int64_t u = 0, v = 0;
                for (int i = 0; i < 3; ++i) {
                    u += weight[i] * c[i].u;
                    v += weight[i] * c[i].v;
                }
                int64_t tx = std::clamp<int64_t>(FloorDiv(u, area), 0, texture.width - 1);
                int64_t ty = std::clamp<int64_t>(FloorDiv(v, area), 0, texture.height - 1);
                uint32_t texel = texture.At(int(tx), int(ty));
                uint32_t color = texel & colorBits;
                if (drawing.keyed && !drawing.perPixelAlpha && color >= (drawing.low & colorBits) &&
                    color <= (drawing.high & colorBits))
                    continue;
                target.At(x, y) = ModelPixel(texture, drawing, alpha, texel, target.At(x, y),
                                             target.format);
            }
    }
}

// ----- the device --------------------------------------------------------------------------

class QuadPixelsTest : public DisplayDeviceTest {
protected:
    void TearDown() override {
        CloseTarget();
        DisplayDeviceTest::TearDown();
    }

    void CloseTarget() {
        if (device) device->Release();
        if (texture) texture->Release();
        if (target) target->Release();
        if (direct3D) direct3D->Release();
        device = nullptr;
        texture = nullptr;
        target = nullptr;
        direct3D = nullptr;
        CloseScreen();
    }

    // The screen in the mode's 32-bit format, drawn into through its back buffer, or an
    // off-screen render target in the given format.
    void OpenTarget(const Format* offScreen) {
        OpenScreen(ScreenWidth, ScreenHeight, 32);
        if (offScreen) {
            DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                                              DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
            desc.dwWidth = ScreenWidth;
            desc.dwHeight = ScreenHeight;
            desc.ddpfPixelFormat = DescribeFormat(*offScreen);
            ASSERT_EQ(display->CreateSurface(&desc, &target, nullptr), DD_OK);
        } else {
            target = backBuffer;
            target->AddRef();
        }
        void* object = nullptr;
        ASSERT_EQ(display->QueryInterface(IID_IDirect3D7, &object), S_OK);
        direct3D = static_cast<IDirect3D7*>(object);
        ASSERT_EQ(direct3D->CreateDevice(IID_IDirect3DHALDevice, target, &device), D3D_OK);
    }

    static DDPIXELFORMAT DescribeFormat(const Format& format) {
        return {sizeof(DDPIXELFORMAT), DDPF_RGB | (format.masks[3] ? DDPF_ALPHAPIXELS : 0u), 0, 32,
                format.masks[0], format.masks[1], format.masks[2], format.masks[3]};
    }

    static void Upload(IDirectDrawSurface7* surface, const Picture& picture) {
        DDSURFACEDESC2 desc = LockWhole(surface);
        for (int y = 0; y < picture.height; ++y)
            std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch,
                        &picture.pixels[size_t(y) * picture.width], size_t(picture.width) * 4);
        surface->Unlock(nullptr);
    }

    void MakeTexture(const Picture& picture, bool explicitFormat) {
        if (texture) texture->Release();
        texture = nullptr;
        DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_TEXTURE);
        desc.dwWidth = picture.width;
        desc.dwHeight = picture.height;
        if (explicitFormat) {
            desc.dwFlags |= DDSD_PIXELFORMAT;
            desc.ddpfPixelFormat = DescribeFormat(picture.format);
        }
        ASSERT_EQ(display->CreateSurface(&desc, &texture, nullptr), DD_OK);
        Upload(texture, picture);
    }

    // Draws the quad as a 3D sprite does (the whole texture, white vertices with the alpha)
    // in a scene as the 3D sprites open it.
    void Draw(const Drawing& drawing, const Quad& quad) {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, drawing.keyed ? TRUE : FALSE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                     drawing.perPixelAlpha ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
        DDCOLORKEY key = {drawing.low, drawing.high};
        texture->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &key);
        D3DCOLOR color = (quad.alpha << 24) | 0x00FFFFFF;
        D3DTLVERTEX strip[4] = {
            {quad.x, quad.y, 0, 1, color, 0, 0, 0},
            {quad.x + quad.width, quad.y, 0, 1, color, 0, 1, 0},
            {quad.x, quad.y + quad.height, 0, 1, color, 0, 0, 1},
            {quad.x + quad.width, quad.y + quad.height, 0, 1, color, 0, 1, 1},
        };
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, strip, 4, 0), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
    }

    // Each quad over a backdrop of noise, by the model and by the device with every vector
    // kind the processor has; every pixel of the target must agree.
    void ExpectModelPixels(const Picture& picture, const Drawing& drawing,
                           const std::vector<Quad>& quads, const Format& targetFormat,
                           bool explicitTextureFormat) {
        MakeTexture(picture, explicitTextureFormat);
        for (const Quad& quad : quads) {
            SCOPED_TRACE(testing::Message() << "quad at " << quad.x << ", " << quad.y << " size "
                                            << quad.width << " x " << quad.height << " alpha "
                                            << quad.alpha);
            Picture backdrop = Noise(ScreenWidth, ScreenHeight, targetFormat, 7 + quad.alpha);
            Picture expected = backdrop;
            ModelQuad(expected, picture, drawing, quad);
            for (TexelKind kind : {TexelKind::Plain, TexelKind::Sse2, TexelKind::Avx2, TexelKind::Avx512}) {
                if (!SetQuadTexelKind(kind)) continue;
                SCOPED_TRACE(testing::Message() << "texel kind " << int(kind));
                Upload(target, backdrop);
                Draw(drawing, quad);
                std::vector<uint32_t> drawn = Pixels(target);
                ASSERT_EQ(drawn.size(), expected.pixels.size());
                size_t differing = 0, first = 0;
                for (size_t i = 0; i < drawn.size(); ++i)
                    if (drawn[i] != expected.pixels[i] && differing++ == 0) first = i;
                EXPECT_EQ(differing, 0u) << "first at " << first % ScreenWidth << ", "
                                         << first / ScreenWidth << ": " << std::hex << drawn[first]
                                         << " instead of " << expected.pixels[first];
            }
            SetQuadTexelKind(BestTexelKind());
        }
    }

    IDirect3D7* direct3D = nullptr;
    IDirect3DDevice7* device = nullptr;
    IDirectDrawSurface7* target = nullptr;
    IDirectDrawSurface7* texture = nullptr;
};

// The intro's quads: the 512 x 512 texture grown from the centre by 2 pixels a frame, then
// 598 x 598 at (100, 0) and at (99, -1), cut by the screen's top edge, fading from 254 to 1.
std::vector<Quad> IntroQuads() {
    std::vector<Quad> quads;
    for (int size : {0, 2, 4, 10, 100, 254, 256, 258, 510, 512, 514, 596}) {
        float at = float(400 - (size + 2) / 2);
        quads.push_back({at, at - 100, float(size), float(size), 255});
    }
    quads.push_back({100, 0, 598, 598, 254});
    for (uint32_t alpha : {253u, 200u, 128u, 127u, 64u, 2u, 1u}) quads.push_back({99, -1, 598, 598, alpha});
    return quads;
}

// Cut at each edge of the screen, larger than it, mirrored, off whole pixels, shrunk.
const std::vector<Quad> EdgeQuads = {
    {-300, 250, 598, 598, 100}, {500, 300, 598, 598, 77},  {-1, -1, 802, 602, 255},
    {790, 590, 30, 30, 128},    {700, 500, -400, -300, 150}, {10.5f, 20.25f, 100.75f, 50.5f, 180},
    {300, 200, 37, 41, 255},    {301, 203, 37, 41, 201},    {0, 0, 800, 600, 511},
};

TEST_F(QuadPixelsTest, TheIntroAsTheModelDrawsIt) {
    OpenTarget(nullptr);
    ExpectModelPixels(Emblem(512, RedHigh), KeyBlack, IntroQuads(), RedHigh, false);
}

TEST_F(QuadPixelsTest, QuadsAtTheScreensEdgesAsTheModelDrawsThem) {
    OpenTarget(nullptr);
    ExpectModelPixels(Emblem(512, RedHigh), KeyBlack, EdgeQuads, RedHigh, false);
}

TEST_F(QuadPixelsTest, OtherTexturesKeysAndFormatsAsTheModelDrawsThem) {
    const std::vector<Quad> quads = {{13, 7, 333, 97, 90}, {99, -1, 598, 598, 128}, {420, 310, 3, 2, 255},
                                     {650, -20, 200, 700, 33}};
    {
        SCOPED_TRACE("a small texture, a range of key colours");
        OpenTarget(nullptr);
        ExpectModelPixels(Noise(7, 5, RedHigh, 3), {true, 0x00200000, 0x00A0FFFF, false}, quads,
                          RedHigh, false);
    }
    {
        SCOPED_TRACE("the key off");
        ExpectModelPixels(Emblem(64, RedHigh), {false, 0, 0, false}, quads, RedHigh, false);
    }
    {
        SCOPED_TRACE("the texture's own alpha, without the key");
        Picture picture = Emblem(40, Argb);
        ExpectModelPixels(picture, {false, 0, 0, true}, quads, RedHigh, true);
    }
    {
        SCOPED_TRACE("texture and target in another format than the screen's");
        ExpectModelPixels(Emblem(64, BlueHigh), KeyBlack, quads, RedHigh, true);
    }
    {
        SCOPED_TRACE("a render target with alpha");
        CloseTarget();
        OpenTarget(&Argb);
        ExpectModelPixels(Emblem(64, RedHigh), KeyBlack, quads, Argb, true);
    }
    {
        SCOPED_TRACE("the screen with blue high");
        CloseTarget();
        HeadlessSetModeMask(32, 0x000000FF);
        OpenTarget(nullptr);
        ExpectModelPixels(Emblem(64, BlueHigh), KeyBlack, quads, BlueHigh, false);
    }
}

}  // namespace

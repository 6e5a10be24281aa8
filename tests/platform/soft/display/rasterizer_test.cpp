/*
 * Draws small quads through a Direct3D 7 device onto a 32 x 24 back buffer and compares the pixels
 * read back with values worked out in the tests. The fixture opens the screen and makes the
 * device; most tests then make a texture, open a scene, draw and read the back buffer. Render and
 * stage states stay set on the device from one draw to the next, so the order of the helper calls
 * matters. Other tests pin down the error codes: drawing outside a scene, arguments that are
 * refused, and a render target lost by switching away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "platform/headless/headless.h"
#include "platform/soft/window/switching.h"
#include "tests/platform/soft/display/display_fixture.h"

namespace {

constexpr int TW = 32, TH = 24;
// Red 0x20, green 0x40 and blue 0x60: the blending tests repeat these three numbers as the
// destination channels, so a change here must be made there too. Covered() takes a pixel of
// exactly this value as not drawn.
constexpr uint32_t Backdrop = 0x00204060;

// Appends the GUID of each device it is called for, so back() is the last one enumerated. The
// context must point to a std::vector<GUID>, and D3DENUMRET_OK lets the enumeration go on.
HRESULT RememberLast(char*, char*, D3DDEVICEDESC7* desc, void* context) {
    static_cast<std::vector<GUID>*>(context)->push_back(desc->deviceGUID);
    return D3DENUMRET_OK;
}

// Holds one reference each to the 3D interface, the device and the current texture. SetUp can stop
// halfway at a failed ASSERT, which is why TearDown tests each pointer before releasing it.
class RasterizerTest : public DisplayDeviceTest {
protected:
    void SetUp() override {
        DisplayDeviceTest::SetUp();
        OpenScreen(TW, TH, 32);
        void* object = nullptr;
        ASSERT_EQ(display->QueryInterface(IID_IDirect3D7, &object), S_OK);
        direct3D = static_cast<IDirect3D7*>(object);
        std::vector<GUID> devices;
        ASSERT_EQ(direct3D->EnumDevices(RememberLast, &devices), D3D_OK);
        ASSERT_FALSE(devices.empty());
        // The last enumerated device is taken, which the first test below shows to be the HAL one.
        ASSERT_EQ(direct3D->CreateDevice(devices.back(), backBuffer, &device), D3D_OK);
        Fill(backBuffer, Backdrop);
    }
    void TearDown() override {
        // The 3D objects go before the base class's TearDown runs, since they were made from its
        // display and back buffer.
        if (device) device->Release();
        if (texture) texture->Release();
        if (direct3D) direct3D->Release();
        DisplayDeviceTest::TearDown();
    }

    // A texture of the given pixels, row by row; with alpha in the explicit 32-bit format.
    void MakeTexture(int width, int height, const std::vector<uint32_t>& pixels,
                     bool alpha = false) {
        // The pointer is about to be overwritten, so the reference to an earlier texture has to be
        // dropped first.
        if (texture) texture->Release();
        DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_TEXTURE);
        desc.dwWidth = width;
        desc.dwHeight = height;
        if (alpha) {
            desc.dwFlags |= DDSD_PIXELFORMAT;
            desc.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32,
                                    0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        }
        ASSERT_EQ(display->CreateSurface(&desc, &texture, nullptr), DD_OK);
        // The vector must hold at least width * height values; it is indexed without a check.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) SetPixel(texture, x, y, pixels[y * width + x]);
        // Remembered for DrawQuad, which picks the key and alpha states by it.
        perPixelAlpha = alpha;
    }

    // A scene as the 3D sprites open it: blending by source alpha, colour key on.
    void BeginScene() {
        // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, TRUE);
    }

    // One quad as a 3D sprite draws it: the whole texture stretched over width x height pixels
    // from (x, y), white with the alpha in the top byte.
    HRESULT DrawQuad(float x, float y, float width, float height, uint32_t alpha) {
        // The shift drops everything above the low eight bits of alpha: 256 becomes 0 and 511
        // becomes 255.
        D3DCOLOR color = 0xFFFFFFFF & ((alpha << 24) | 0x00FFFFFF);
        // Top left, top right, bottom left, bottom right: as a strip this makes two triangles that
        // share the diagonal from top right to bottom left. A negative width or height puts the
        // corners with texture coordinate 1 on the left or top, which mirrors the picture.
        D3DTLVERTEX quad[4] = {
            {x, y, 0, 1, color, 0, 0, 0},
            {x + width, y, 0, 1, color, 0, 1, 0},
            {x, y + height, 0, 1, color, 0, 0, 1},
            {x + width, y + height, 0, 1, color, 0, 1, 1},
        };
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
        device->SetTexture(0, texture);
        // The key stays off after this draw until BeginScene() or the test turns it on again.
        if (perPixelAlpha) {
            device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, FALSE);
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        } else {
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        }
        // The result is handed back rather than asserted, so tests can also expect a refusal.
        return device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0);
    }

    // The pixels of the back buffer that differ from the backdrop, as a bounding rectangle;
    // {0, 0, 0, 0} when there are none.
    RECT Covered() {
        // The box starts inside out, so the first differing pixel sets all four sides. Right and
        // bottom are one past the last pixel, so a right of 0 can only mean that none was found.
        RECT box = {TW, TH, 0, 0};
        std::vector<uint32_t> pixels = Pixels(backBuffer);
        for (int y = 0; y < TH; ++y)
            for (int x = 0; x < TW; ++x)
                if (pixels[y * TW + x] != Backdrop) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        if (box.right == 0) return {0, 0, 0, 0};
        return box;
    }

    IDirect3D7* direct3D = nullptr;
    IDirect3DDevice7* device = nullptr;
    IDirectDrawSurface7* texture = nullptr;
    bool perPixelAlpha = false;
};

TEST_F(RasterizerTest, DevicesAreEnumeratedSoftwareFirstAndMadeOnlyOnThreeDSurfaces) {
    std::vector<GUID> devices;
    direct3D->EnumDevices(RememberLast, &devices);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_TRUE(IsEqualGUID(devices[0], IID_IDirect3DRGBDevice));
    EXPECT_TRUE(IsEqualGUID(devices[1], IID_IDirect3DHALDevice));

    IDirect3DDevice7* other = nullptr;
    // A surface made without the 3D capability is refused as a render target even for a valid
    // device GUID; the next call has a good target but a GUID that names no device.
    IDirectDrawSurface7* plain = MakeSurface(8, 8);
    EXPECT_EQ(direct3D->CreateDevice(IID_IDirect3DRGBDevice, plain, &other), DDERR_INVALIDCAPS);
    EXPECT_EQ(direct3D->CreateDevice(IID_IDirectDraw7, backBuffer, &other), DDERR_INVALIDPARAMS);
    EXPECT_EQ(other, nullptr);
    plain->Release();

    void* object = nullptr;
    HeadlessSetServiceFailing("3d", true);
    EXPECT_EQ(display->QueryInterface(IID_IDirect3D7, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

TEST_F(RasterizerTest, DrawingNeedsAnOpenSceneAndTheVerticesItKnows) {
    MakeTexture(1, 1, {0x00FFFFFF});
    // The states and the texture are set without a scene; it is the DrawPrimitive at the end of
    // DrawQuad that is refused.
    EXPECT_EQ(DrawQuad(0, 0, 4, 4, 255), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    BeginScene();
    // The refused second BeginScene must leave the first scene open, or the EndScene below would
    // not succeed.
    EXPECT_EQ(device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    D3DTLVERTEX vertices[3] = {};
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW, vertices, 3, 0),
              D3DERR_INVALIDVERTEXTYPE);
    EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_MAGFILTER, 2), DDERR_INVALIDPARAMS);
    EXPECT_EQ(device->SetRenderState(D3DRENDERSTATE_SRCBLEND, 11), DDERR_INVALIDPARAMS);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    // None of the refused calls may have left a pixel behind.
    EXPECT_EQ(Covered().right, 0);
}

TEST_F(RasterizerTest, AQuadCoversItsPixelsCutToTheTarget) {
    MakeTexture(1, 1, {0x00FFFFFF});
    struct Case {
        float x, y, width, height;
        RECT covered;
    };
    // Right and bottom edges are not covered: from 5 with width 12, columns 5 to 16 are drawn and
    // the box ends at 17. From 5.5 with width 2 the quad spans 5.5 to 7.5, which holds the centres
    // 6 and 7, so the box is 6 to 8.
    const Case cases[] = {
        {5, 4, 12, 9, {5, 4, 17, 13}},
        {-6, 20, 12, 9, {0, 20, 6, 24}},           // cut left and below
        {26, -3, 12, 9, {26, 0, 32, 6}},           // cut right and above
        {-100, -100, 300, 300, {0, 0, TW, TH}},    // larger than the target
        {12, 4, -8, 6, {4, 4, 12, 10}},            // mirrored: reaches left of x
        {5.5f, 4.5f, 2, 2, {6, 5, 8, 7}},          // pixel centres on whole coordinates
        {5, 4, 0, 0, {0, 0, 0, 0}},                // zero size: nothing
        {5, 4, 10, 0, {0, 0, 0, 0}},
        {1e9f, 4, 10, 10, {0, 0, 0, 0}},           // far outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " size " << c.width << " x "
                                        << c.height);
        // Without a fresh backdrop the pixels of the previous case would count towards this one's
        // box.
        Fill(backBuffer, Backdrop);
        BeginScene();
        ASSERT_EQ(DrawQuad(c.x, c.y, c.width, c.height, 255), D3D_OK);
        device->EndScene();
        // The box alone would not show a hole, so the loop below also looks at each pixel within
        // it. For an empty box the loop has nothing to do.
        RECT box = Covered();
        EXPECT_EQ(box.left, c.covered.left);
        EXPECT_EQ(box.top, c.covered.top);
        EXPECT_EQ(box.right, c.covered.right);
        EXPECT_EQ(box.bottom, c.covered.bottom);
        // Every pixel inside is covered.
        for (LONG y = box.top; y < box.bottom; ++y)
            for (LONG x = box.left; x < box.right; ++x)
                ASSERT_EQ(Pixel(backBuffer, x, y), 0x00FFFFFFu) << x << "," << y;
    }
}

TEST_F(RasterizerTest, StretchedTexelsStaySharpSquaresAndMirrorWithTheQuad) {
    // Eight different values, so a wrong column or row shows up as a wrong pixel.
    std::vector<uint32_t> texels = {0x000001, 0x000002, 0x000003, 0x000004,
                                    0x000005, 0x000006, 0x000007, 0x000008};
    MakeTexture(4, 2, texels);
    BeginScene();
    ASSERT_EQ(DrawQuad(2, 1, 8, 6, 255), D3D_OK);  // twice as wide, three times as high
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(Pixel(backBuffer, 2 + x, 1 + y), texels[(y / 3) * 4 + x / 2]) << x << "," << y;

    // Mirrored both ways the picture turns round. The pixel centres sit on whole coordinates,
    // so the edge with texture coordinate 1 takes one column and row more of the last texel.
    Fill(backBuffer, Backdrop);
    ASSERT_EQ(DrawQuad(20, 10, -8, -4, 255), D3D_OK);
    device->EndScene();
    // At x = 12 the texture coordinate is (20 - 12) / 8 = 1, which is texel 4 of 4 and is clamped
    // to 3. At 13 it is 3.5 and at 14 exactly 3, both rounded down to 3; at 15 it is 2.5, so 2.
    const int columns[8] = {3, 3, 3, 2, 2, 1, 1, 0};  // x 12 to 19
    const int rows[4] = {1, 1, 1, 0};                  // y 6 to 9
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(Pixel(backBuffer, 12 + x, 6 + y), texels[rows[y] * 4 + columns[x]])
                << x << "," << y;
    EXPECT_EQ(Covered().left, 12);
}

TEST_F(RasterizerTest, VertexAlphaBlendsOverTheTargetWithoutASeam) {
    const uint32_t texel = 0x00FF8000;  // red 255, green 128, blue 0
    MakeTexture(2, 2, std::vector<uint32_t>(4, texel));
    // Adding 127 rounds to the nearest value, and alpha 0 and 255 give exactly the destination and
    // the source. With alpha 128, red is (255 * 128 + 32 * 127 + 127) / 255 = 144.
    auto blend = [](uint32_t source, uint32_t dest, uint32_t alpha) {
        return (source * alpha + dest * (255 - alpha) + 127) / 255;
    };
    struct Case {
        uint32_t alpha, effective;
    };
    // Alpha counts modulo 256, as the 3D sprites put it into the top byte.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{64, 64}, Case{128, 128}, Case{255, 255},
                   Case{256, 0}, Case{511, 255}}) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        Fill(backBuffer, Backdrop);
        BeginScene();
        ASSERT_EQ(DrawQuad(3, 2, 20, 15, c.alpha), D3D_OK);
        device->EndScene();
        uint32_t expected = blend(0xFF, 0x20, c.effective) << 16 |
                            blend(0x80, 0x40, c.effective) << 8 | blend(0x00, 0x60, c.effective);
        // Every pixel of both triangles is blended once, the shared diagonal too.
        for (int y = 2; y < 17; ++y)
            for (int x = 3; x < 23; ++x) ASSERT_EQ(Pixel(backBuffer, x, y), expected) << x << "," << y;
        // The quad spans x 3 to 23, so column 23 is the first one outside.
        EXPECT_EQ(Pixel(backBuffer, 23, 2), Backdrop);
    }
}

TEST_F(RasterizerTest, TheColourKeyCutsOutTexelsOnlyWhileItIsOn) {
    MakeTexture(2, 1, {0x00000000, 0x00FFFFFF});
    // Low and high are both 0, so only the black texel matches. Stretched to twice its width it
    // fills columns 0 and 1, and the white one columns 2 and 3.
    DDCOLORKEY key = {0, 0};
    texture->SetColorKey(DDCKEY_SRCBLT, &key);
    BeginScene();
    ASSERT_EQ(DrawQuad(0, 0, 4, 2, 255), D3D_OK);
    EXPECT_EQ(Pixel(backBuffer, 1, 1), Backdrop);
    EXPECT_EQ(Pixel(backBuffer, 2, 1), 0x00FFFFFFu);
    device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, FALSE);
    // The same quad again, with the texture and stage states left by DrawQuad; only the key state
    // differs, so black now replaces the backdrop.
    D3DTLVERTEX strip[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0, 0}, {4, 0, 0, 1, 0xFFFFFFFF, 0, 1, 0},
                            {0, 2, 0, 1, 0xFFFFFFFF, 0, 0, 1}, {4, 2, 0, 1, 0xFFFFFFFF, 0, 1, 1}};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, strip, 4, 0), D3D_OK);
    EXPECT_EQ(Pixel(backBuffer, 1, 1), 0u);
    device->EndScene();
}

TEST_F(RasterizerTest, PerPixelAlphaIsModulatedByTheVertexAlpha) {
    // Alpha 0, 128 and 255 in the texture; black is drawn although it is the usual key colour,
    // since alpha textures are drawn without the key.
    MakeTexture(3, 1, {0x00FFFFFF, 0x80FFFFFF, 0xFF000000}, true);
    DDCOLORKEY key = {0, 0};
    texture->SetColorKey(DDCKEY_SRCBLT, &key);
    BeginScene();
    // One texel per pixel, so columns 0, 1 and 2 show the three alphas in turn.
    ASSERT_EQ(DrawQuad(0, 0, 3, 1, 128), D3D_OK);
    device->EndScene();
    auto channel = [](uint32_t source, uint32_t dest, uint32_t alpha) {
        return (source * alpha + dest * (255 - alpha) + 127) / 255;
    };
    auto expected = [&](uint32_t source, uint32_t textureAlpha) {
        // The two alphas are multiplied before blending: 128 with 128 gives (16384 + 127) / 255 =
        // 64, and 255 with 128 gives 128.
        uint32_t alpha = (textureAlpha * 128 + 127) / 255;
        return channel(source, 0x20, alpha) << 16 | channel(source, 0x40, alpha) << 8 |
               channel(source, 0x60, alpha);
    };
    EXPECT_EQ(Pixel(backBuffer, 0, 0), Backdrop);
    EXPECT_EQ(Pixel(backBuffer, 1, 0), expected(0xFF, 0x80));
    EXPECT_EQ(Pixel(backBuffer, 2, 0), expected(0x00, 0xFF));
}

TEST_F(RasterizerTest, VertexColoursAreInterpolatedAcrossTheQuad) {
    // No texture: the vertex colour alone, red rising from 0 on the left to 255 at x = 5.
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    D3DTLVERTEX strip[4] = {{0, 0, 0, 1, 0xFF000000, 0, 0, 0}, {5, 0, 0, 1, 0xFFFF0000, 0, 1, 0},
                            {0, 2, 0, 1, 0xFF000000, 0, 0, 1}, {5, 2, 0, 1, 0xFFFF0000, 0, 1, 1}};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, strip, 4, 0), D3D_OK);
    device->EndScene();
    // Red rises by 255 / 5 = 51 a column. Pixel centres lie on whole coordinates, so column 0 has
    // exactly 0 and column 4 has 204; column 5 is on the right edge and is not drawn.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Pixel(backBuffer, x, y), static_cast<uint32_t>(51 * x) << 16) << x << "," << y;
    EXPECT_EQ(Pixel(backBuffer, 5, 0), Backdrop);
}

TEST_F(RasterizerTest, ALostRenderTargetRefusesScenesAndDrawing) {
    MakeTexture(1, 1, {0x00FFFFFF});
    BeginScene();
    // Coming back does not restore the surfaces: they stay lost until RestoreAllSurfaces, even for
    // the scene opened before the switch.
    NotifySwitchedAway();
    NotifySwitchedBack();
    EXPECT_EQ(DrawQuad(0, 0, 4, 4, 255), DDERR_SURFACELOST);
    // Closes the scene left open, so that the next BeginScene is refused for the lost surface and
    // not for a scene already begun.
    device->EndScene();
    EXPECT_EQ(device->BeginScene(), DDERR_SURFACELOST);
    display->RestoreAllSurfaces();
    SetPixel(texture, 0, 0, 0x00FFFFFF);  // the texture was lost too: its pixels go back
    Fill(backBuffer, Backdrop);
    // The device and texture made before the loss are used again; after the restore neither has to
    // be created anew.
    BeginScene();
    EXPECT_EQ(DrawQuad(0, 0, 4, 4, 255), D3D_OK);
    device->EndScene();
    EXPECT_EQ(Pixel(backBuffer, 3, 3), 0x00FFFFFFu);
}

}  // namespace

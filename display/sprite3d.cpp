/*
 * Draws textured quads through one Direct3D 7 device that Begin3D creates on the back buffer and
 * CloseScreen releases. InitSprite3DSystem must run first, as it makes the table and obtains the
 * Direct3D interface. CreateSprite3D stores a quad at the origin, ZoomSprite3D resizes it, and
 * DisplaySprite3D moves and fades a copy between Begin3D and End3D. ColorKeyOn mirrors a device
 * render state, and InScene tracks the open scene.
 */
#include "display/sprite3d.h"

#include <cstring>

#include "core/object_table.h"
#include "core/display_state.h"
#include "display/sprite_store.h"

namespace {

ObjectTable* Sprite3DTable = nullptr;
IDirect3D7* Direct3D = nullptr;
GUID ChosenDevice = {};
bool InScene = false;
bool ColorKeyOn = false;  // the value last given to D3DRENDERSTATE_COLORKEYENABLE

// Keeps the last device reported.
HRESULT NoteDevice(char*, char*, D3DDEVICEDESC7* desc, void*) {
    if (desc) ChosenDevice = desc->deviceGUID;
    // Continues the enumeration, so a later device overwrites an earlier one.
    return D3DENUMRET_OK;
}

void SetQuad(Sprite3DRecord* record, float width, float height) {
    const float xs[4] = {0, width, 0, width};
    const float ys[4] = {0, 0, height, height};
    // Writes positions only, so texture coordinates and colour survive a zoom: 64 x 32 gives
    // (0,0), (64,0), (0,32), (64,32).
    for (int i = 0; i < 4; ++i) {
        record->Vertices[i].sx = xs[i];
        record->Vertices[i].sy = ys[i];
    }
}

void SetColorKeying(bool on) {
    // Skips redundant state changes, which is right only while code that sets the state directly
    // updates ColorKeyOn too, as Begin3D does.
    if (ColorKeyOn == on) return;
    Device3D->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, on ? TRUE : FALSE);
    ColorKeyOn = on;
}

}  // namespace

int32_t InitSprite3DSystem() {
    Sprite3DTable = CreateObjectTable(sizeof(Sprite3DRecord), 64, FreeSprite3D);
    int32_t result = 0;
    if (SharedDirectDraw) {
        void* direct3D = nullptr;
        if (SharedDirectDraw->QueryInterface(IID_IDirect3D7, &direct3D) == S_OK && direct3D) {
            // The old interface is given up only once the new one is in hand, so a failed query
            // keeps it.
            if (Direct3D) Direct3D->Release();
            Direct3D = static_cast<IDirect3D7*>(direct3D);
            result = 1;
        }
    }
    InScene = false;
    return result;
}

Sprite3DRecord* CreateSprite3D(int32_t number, int32_t sprite) {
    auto* record = static_cast<Sprite3DRecord*>(ObtainObject(Sprite3DTable, number));
    if (!record) return nullptr;
    auto* source = static_cast<SpriteRecord*>(FindObject(SpriteTable, sprite));
    if (!source || !(source->Mode & ModeTexture) || source->Depth == MemorySpriteDepth)
        return nullptr;
    for (D3DTLVERTEX& vertex : record->Vertices) {
        vertex = {};
        // The vertices are already in screen space, so rhw 1 means no perspective; the opaque
        // white colour lets DisplaySprite3D set the opacity by masking.
        vertex.rhw = 1.0f;
        vertex.color = 0xFFFFFFFF;
    }
    SetQuad(record, source->Width, source->Height);
    record->Vertices[1].tu = record->Vertices[3].tu = 1.0f;
    record->Vertices[2].tv = record->Vertices[3].tv = 1.0f;
    record->Texture = source->Surface;
    record->Mode = source->Mode;
    return record;
}

void ZoomSprite3D(int32_t number, int32_t width, int32_t height) {
    auto* record = static_cast<Sprite3DRecord*>(FindObject(Sprite3DTable, number));
    if (record) SetQuad(record, static_cast<float>(width), static_cast<float>(height));
}

int32_t Begin3D() {
    if (!Device3D) {
        if (!Direct3D || !ScreenState.BackBuffer) return 0;
        // If the enumeration fails, the software RGB device is used.
        if (Direct3D->EnumDevices(NoteDevice, nullptr) != D3D_OK)
            ChosenDevice = IID_IDirect3DRGBDevice;
        IDirect3DDevice7* device = nullptr;
        if (Direct3D->CreateDevice(ChosenDevice, ScreenState.BackBuffer, &device) != D3D_OK ||
            !device)
            return 0;
        Device3D = device;
    }
    if (Device3D->BeginScene() != D3D_OK) return 0;
    Device3D->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    Device3D->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    Device3D->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Set directly and not through SetColorKeying, because a new device need not match what
    // ColorKeyOn remembers.
    Device3D->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, TRUE);
    ColorKeyOn = true;
    InScene = true;
    return 1;
}

void DisplaySprite3D(int32_t number, int32_t x, int32_t y, int32_t alpha) {
    auto* record = static_cast<Sprite3DRecord*>(FindObject(Sprite3DTable, number));
    if (!record || !Device3D) return;
    // A copy per draw, so that the stored quad never takes on a position or an alpha.
    D3DTLVERTEX quad[4];
    std::memcpy(quad, record->Vertices, sizeof quad);
    // Alpha 128 gives 0x80FFFFFF, which takes the white vertex colour to about half opacity; 256
    // is shifted out entirely and draws as 0.
    const D3DCOLOR opacity = static_cast<D3DCOLOR>(alpha) << 24 | 0x00FFFFFF;
    for (D3DTLVERTEX& vertex : quad) {
        vertex.sx += static_cast<float>(x);
        vertex.sy += static_cast<float>(y);
        vertex.color &= opacity;
    }
    Device3D->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    Device3D->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    Device3D->SetTexture(0, record->Texture);
    // With ModeAlpha the texture's alpha is multiplied by the vertex alpha; otherwise the vertex
    // alpha alone counts and the colour key cuts out pixels.
    if (record->Mode & ModeAlpha) {
        SetColorKeying(false);
        Device3D->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    } else {
        SetColorKeying(true);
        Device3D->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    }
    Device3D->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0);
}

void End3D() {
    if (!InScene) return;
    // CloseScreen may have released the device while a scene was open, so it is tested here as
    // well.
    if (Device3D) Device3D->EndScene();
    InScene = false;
}

void FreeSprite3D(int32_t number) {
    // No surface reference is given back, as CreateSprite3D took none.
    if (FindObject(Sprite3DTable, number)) ReleaseObject(Sprite3DTable, number);
}

void FreeAllSprites3D() {
    if (!Sprite3DTable) return;
    StartObjectScan(Sprite3DTable);
    int32_t number = 0;
    while (NextScannedObject(Sprite3DTable, &number)) FreeSprite3D(number);
}

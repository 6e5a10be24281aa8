// The 3D device: obtained from the display object (QueryInterface with IID_IDirect3D7), it
// renders pre-transformed, lit vertices (D3DTLVERTEX) as triangle strips into a surface that
// was created with DDSCAPS_3DDEVICE.
//
// Limits of this device: one texture stage; point sampling only, texture coordinates clamped to
// the texture's edge; alpha blending with the factors zero, one, source alpha and inverse
// source alpha; colour or per-pixel alpha from the texture, modulated by the vertex colour;
// the texture's source colour key when colour keying is on. Triangles of either winding are
// drawn (nothing is culled), so a quad with a negative size shows mirrored. Render targets of
// 16, 24 and 32 bits.
#pragma once

#include <cstdint>

#include "platform/com.h"
#include "platform/ddraw.h"

constexpr HRESULT D3D_OK = S_OK;
constexpr HRESULT D3DERR_INVALIDPRIMITIVETYPE = MakeDirectDrawResult(701);
constexpr HRESULT D3DERR_INVALIDVERTEXTYPE = MakeDirectDrawResult(702);
constexpr HRESULT D3DERR_SCENE_IN_SCENE = MakeDirectDrawResult(721);
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = MakeDirectDrawResult(722);

inline constexpr GUID IID_IDirect3D7 = {
    0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
// The software rasteriser and the hardware device; here both are the same software device.
inline constexpr GUID IID_IDirect3DRGBDevice = {
    0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
inline constexpr GUID IID_IDirect3DHALDevice = {
    0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};

using D3DVALUE = float;
using D3DCOLOR = DWORD;  // ARGB, alpha in the top byte

struct D3DTLVERTEX {
    D3DVALUE sx;
    D3DVALUE sy;
    D3DVALUE sz;
    D3DVALUE rhw;
    D3DCOLOR color;
    D3DCOLOR specular;
    D3DVALUE tu;
    D3DVALUE tv;
};

struct D3DDEVICEDESC7 {
    DWORD dwDevCaps;
    GUID deviceGUID;
};

enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
};

constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TLVERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

enum D3DRENDERSTATETYPE : uint32_t {
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_COLORKEYENABLE = 41,
};

enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
};

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
};

// Stage operations; argument 1 is the texture, argument 2 the vertex colour.
enum D3DTEXTUREOP : uint32_t {
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
};

enum D3DTEXTUREMAGFILTER : uint32_t { D3DTFG_POINT = 1 };
enum D3DTEXTUREMINFILTER : uint32_t { D3DTFN_POINT = 1 };

constexpr HRESULT D3DENUMRET_CANCEL = 0;
constexpr HRESULT D3DENUMRET_OK = 1;

using LPD3DENUMDEVICESCALLBACK7 = HRESULT (*)(char* description, char* name,
                                              D3DDEVICEDESC7* desc, void* context);

struct IDirect3DDevice7 : IUnknown {
    // A scene must be open for drawing. D3DERR_SCENE_IN_SCENE for a second BeginScene,
    // DDERR_SURFACELOST while the render target is lost.
    virtual HRESULT BeginScene() = 0;
    // D3DERR_SCENE_NOT_IN_SCENE without an open scene.
    virtual HRESULT EndScene() = 0;
    // The states above; DDERR_INVALIDPARAMS for other states or values, the state unchanged.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    // Stage 0 only, the states above; point filters only.
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                         DWORD value) = 0;
    // A surface created with DDSCAPS_TEXTURE, or null for none (counted while set).
    virtual HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) = 0;
    // Draws count vertices of D3DFVF_TLVERTEX as a strip (or list) of triangles into the render
    // target, clipped to it. Pixel centres lie on whole coordinates; a pixel is covered when its
    // centre is inside a triangle or on its top or left edge.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, void* vertices,
                                  DWORD count, DWORD flags) = 0;
};

struct IDirect3D7 : IUnknown {
    // Reports each device to the callback until it answers D3DENUMRET_CANCEL: the software
    // rasteriser first, then the hardware device.
    virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) = 0;
    // A device of that GUID rendering into the surface (DDSCAPS_3DDEVICE, 16 bits or more).
    virtual HRESULT CreateDevice(REFCLSID guid, IDirectDrawSurface7* target,
                                 IDirect3DDevice7** device) = 0;
};

// The program's one window and its procedure (activation, the keys of switching away, paint and
// close), the one display object shared by the screen, the sprites and the 3D sprites, and a
// table of further display objects released at program end.
//
// The window is made once and lives until the process ends; the desktop's close request does
// not destroy it but runs the close hook, which ends the program. Deactivation runs the deactivation hook (saving the sprite pixels) once per loss of
// the screen, before the display memory can be lost.
#pragma once

#include <cstdint>

#include "core/object_table.h"
#include "platform/ddraw.h"
#include "platform/window.h"

// The window class of the main window.
inline constexpr char MainWindowClassName[] = "RiduzodaziRevi Class";

// Run once per loss of the screen, at deactivation or at the release of Tab or Alt, whichever
// comes first; null until OpenScreen installs SaveSpritePixels.
extern void (*DeactivationHook)();

// Run when the desktop asks the window to close; the game's start-up installs its exit path.
// Null: the request is ignored.
extern void (*CloseRequestHook)();

// The display objects kept for release at program end: one interface pointer per record.
extern ObjectTable* DirectDrawObjectTable;

// Makes the hidden 1 x 1 main window once. 1 when the window exists, 0 when the class or the
// window cannot be made (a later call tries again).
int32_t CreateMainWindow();

// The recovery gave the saved pixels back and let their copies go: the next deactivation (or
// release of Tab or Alt) saves again, even when a release of Tab or Alt already ran the hook
// after the activation, which happens when loss, return and release come in one batch.
void ArmDeactivationHook();

// The main window's procedure: activation, key releases, paint, erase, close, mouse clicks.
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// SharedDirectDraw, made from "DDRAW.DLL" on first use; null on failure. Counts one use either
// way, to be ended by ReleaseDirectDraw.
IDirectDraw7* AcquireDirectDraw();

// Ends one use; the last one releases the display object and the library.
void ReleaseDirectDraw();

// Creates DirectDrawObjectTable (and SharedDirectDraw if missing, without counting a use).
// Non-zero on success, 0 when no display object can be had.
ObjectTable* InitDirectDrawObjects();

// Releases every object in DirectDrawObjectTable; the table stays.
void FreeDirectDrawObjects();

// Releases the object under the number, if any (the table's obtain callback).
void ReleaseDirectDrawObject(int32_t number);

// Shared between the files of the SDL backend; not for the system.
#pragma once

#include <SDL.h>

#include <cstdint>

// The program's name on the desktop: its window's title, and its name in the sound mixer.
inline constexpr const char* ProgramName = "Sternensturm";
// The window's class (X11's WM_CLASS, Wayland's app id). The .desktop entry names it as its
// StartupWMClass, so that the desktop files the window under the entry and its icon; keep in step
// with tools/desktop/sternensturm.desktop.in.
inline constexpr const char* WindowClass = "sternensturm";

// SDL with its hints set and the signal handlers in place, once. Every other start goes
// through it.
void StartSdl();

// The video subsystem (and with it keyboard and mouse events), started on first use; false
// when there is no display to open.
bool VideoReady();

// The audio subsystem, started on first use; false when there is none.
bool AudioReady();

// The gamepads (game controllers), started with the video when SDL has them; false when there
// are none to be had.
bool PadsReady();

// Takes a gamepad event (a pad plugged in or out, a button, an axis); false for any other.
bool DeliverPadEvent(const SDL_Event& event);

// Closes the pads that are open (process exit).
void ClosePads();

// A SIGINT or SIGTERM arrived: the process ends now through the normal exit, which closes
// audio, window and mouse capture. Does nothing while no signal is pending.
void EndIfSignalled();

// The program's SDL window while the program shows it, else null.
SDL_Window* ShownWindow();

// The program's SDL window, made if need be (hidden until the program shows it); null when
// none can be made. For message boxes, which show it themselves.
SDL_Window* ProgramWindow();

// Shows a picture of 0x00RRGGBB pixels that covers the window's drawable 1:1 (a message box
// draws its own screen); false when it cannot be shown.
bool ShowPicture(const uint32_t* pixels, int32_t width, int32_t height);

// Alt+Return or F11 went down: switches between full screen and a window and answers true; any
// other key answers false. For every loop that reads keys, the game's and a message box's.
bool ToggleWindowOnKey(const SDL_KeyboardEvent& event);

// The window gained or lost the keyboard focus: while the player is away the desktop's pointer
// shows over it, whatever the game asked for.
void FollowFocus(bool focused);

// Tears the window and its renderer down (process exit).
void CloseVideo();

// The audio device reported removed; reopens the default one.
void AudioDeviceRemoved(SDL_AudioDeviceID device);

// Called at every pump: retries a removed audio output that could not be reopened yet.
void KeepAudioOpen();

// Closes the audio output, ending its thread, until ResumeAudioOutput; false when none was open.
bool SuspendAudioOutput();

// Opens the audio output again after SuspendAudioOutput, if the program still wants it.
void ResumeAudioOutput();

// Message boxes of the play backend through SDL's own box, which needs no running video: OK,
// or "Ja" and "Nein" with Return for Yes and Escape for No. The texts come in UTF-8. A box that
// cannot be shown (no display at all) answers 0 at once, as a failed box does; the caller has
// already written it to standard error.
//
// SDL's X11 box runs in a child that it forks from this process. A child forked while another
// thread holds a lock that the child needs (the allocator's, when the audio thread is inside it)
// hangs for good, and the program with it, waiting for the answer. So no audio thread runs while
// a box is up: the audio output is closed for it and opened again afterwards.
#include "platform/backend.h"
#include "platform/sdl/backend.h"
#include "platform/window.h"

int32_t BackendMessageBox(const char* caption, const char* text, uint32_t buttons) {
    StartSdl();
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
         "OK"}};
    const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Ja"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "Nein"}};
    bool question = buttons == MB_YESNO;
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = ShownWindow();
    box.title = caption;
    box.message = text;
    box.numbuttons = question ? 2 : 1;
    box.buttons = question ? yesNo : ok;
    int pressed = -1;
    bool audio = SuspendAudioOutput();
    bool shown = SDL_ShowMessageBox(&box, &pressed) == 0;
    if (!shown) SDL_Log("message box: cannot be shown: %s", SDL_GetError());
    if (audio) ResumeAudioOutput();
    if (!shown) return 0;
    // Closed by the desktop without a button: as Escape.
    if (pressed < 0) return question ? IDNO : IDOK;
    return pressed;
}

/*
 * Brings the subsystems up one after another, feeds the pack's entries to the sprite and sound
 * loaders, then hands control to the title and the frame loop. Options stored beforehand steer the
 * pack, the sound question and the damage report. A failed start and a normal end share one route,
 * ExitGame, and differ only in the exit code that Fail sets.
 */
#include "game/startup.h"

#include <initializer_list>
#include <vector>

#include "core/chain.h"
#include "core/message_box.h"
#include "core/random.h"
#include "core/text.h"
#include "display/main_window.h"
#include "display/screen.h"
#include "display/sprite3d.h"
#include "display/sprite_draw.h"
#include "display/sprite_store.h"
#include "display/text_draw.h"
#include "game/frame_loop.h"
#include "game/game_state.h"
#include "game/title.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "pack/pack_reader.h"
#include "platform/heap.h"
#include "platform/record.h"
#include "platform/system.h"
#include "platform/window.h"
#include "sound/sound.h"

namespace {

constexpr int32_t TextureMode = 4;

StartOptions Options;
// Set before a failure's box, so that a close request while the box is up still ends the
// program as a failed start.
UINT ExitCode = 0;

[[noreturn]] void Fail(const char* text) {
    ExitCode = 1;
    ShowMessageBox("Fehler", text, MB_OK);
    ExitGame();
}

// Reads the next pack entry; null when there is none.
const uint8_t* NextEntry(uint32_t& size) {
    const uint8_t* entry = ReadPackEntry();
    // At the end of the pack the reader keeps its last entry, so PackEntrySize would still give
    // that entry's size beside a null pointer.
    size = entry ? PackEntrySize() : 0;
    return entry;
}

// Reads the next pack entry; null when there is none. Notes the entry when it failed its check.
const uint8_t* CheckedEntry(uint32_t& size, int32_t number, std::vector<int32_t>& damaged) {
    const uint8_t* entry = NextEntry(size);
    // A damaged entry may still be non-null. Once the pack itself is damaged, later reads return
    // null with the flag cleared, so only the first such entry is noted.
    if (PackEntryDamaged()) damaged.push_back(number);
    return entry;
}

// Position alone tells which entry is which, so the loops must follow the pack's order. Each entry
// is passed on before the next read, which frees its buffer.
void LoadAssets() {
    if (Options.packPath) OpenPack(Options.packPath);
    std::vector<int32_t> damaged;
    int32_t number = 1;
    uint32_t size = 0;
    for (int32_t sprite = SpriteTitle; sprite <= SpriteButtonSheet; ++sprite) {
        const uint8_t* entry = CheckedEntry(size, number++, damaged);
        LoadSprite(sprite, entry, size);
    }
    const uint8_t* picture = CheckedEntry(size, number++, damaged);
    LoadSpriteWithMode(SpriteIntroPicture, picture, size, TextureMode);
    for (int32_t sound = SoundIntroLoop; sound <= SoundShield; ++sound) {
        const uint8_t* entry = CheckedEntry(size, number++, damaged);
        LoadSound(sound, entry, size);
    }
    ClosePack();
    if (!damaged.empty() && Options.damagedEntries)
        Options.damagedEntries(Options.packPath, damaged);
}

}  // namespace

// Copies the pointer, not the path's text, which must stay valid until LoadAssets has reported the
// damage.
void SetStartOptions(const StartOptions& options) { Options = options; }

void GameMain() {
    GameState = {};
    ExitCode = 0;
    GameState.HighScore = RecordedHighScore();
    GameState.AppInstance = GetModuleHandleA(nullptr);
    GameState.AppHeap = HeapCreate(0, 4096, 0);
    CloseRequestHook = ExitGame;
    CreateNodeHeap();
    InitTextDrawing();
    InitCommonControls();
    InitStringArena();
    if (Options.packRequired && !Options.packPath)
        Fail("Die Datei shooter.pak wurde nicht gefunden");

    if (!InitSpriteSystem() || !InitDirectDrawObjects() || !InitKeyboard() ||
        !InitSprite3DSystem())
        Fail("DirectX 7 oder h\xF6her nicht installiert");
    if (!InitMouse()) Fail("Keine Maus gefunden");
    if (!InitSound()) {
        GameState.SoundAnswer =
            ShowMessageBox("Keine Soundkarte gefunden", "Spiel startet ohne Sound", MB_OK);
        GameState.SoundOff = 1;
    } else {
        GameState.SoundAnswer =
            Options.soundAnswer
                ? Options.soundAnswer
                : ShowMessageBox("Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO);
        GameState.SoundOff = GameState.SoundAnswer == IDYES ? 0 : 1;
    }
    // The literal is split because f is a hex digit and would otherwise be read as part of the
    // \xF6 escape.
    if (!OpenScreen(800, 600, 32, "NoName")) Fail("Kann Grafikbildschirm nicht \xF6" "ffnen");

    GameState.TicksPerSecond = 16;
    GameState.TickInterval = 62;  // 1000 / 16 = 62.5, rounded to even
    CreateGameLists();
    LoadAssets();
    CreateSprite3D(Sprite3DIntro, SpriteIntroPicture);
    for (int32_t sprite : {SpriteWaveBanner, SpriteBackdrop, SpriteCellSheet})
        SetTransparentColor(sprite, MakeRGB(0, 0, 0));

    RunTitleScreen();
    RunFrameLoop();
}

void ShutDown() {
    FreeAllSprites3D();
    FreeAllSounds();
    FreeDirectDrawObjects();
    ClosePack();
    ReleaseMouse();
    EndSpriteSystem();
    ReleaseKeyboard();
    DestroyNodeHeap();
}

void ExitGame() {
    ShutDown();
    // Comes after ShutDown, whose ClosePack still frees into this heap; it also takes the keyboard
    // format's records, which ReleaseKeyboard leaves allocated.
    HeapDestroy(GameState.AppHeap);
    GameState.AppHeap = nullptr;
    ExitProcess(ExitCode);
}

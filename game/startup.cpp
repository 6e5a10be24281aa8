#include "game/startup.h"

#include <initializer_list>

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
#include "platform/system.h"
#include "platform/window.h"
#include "sound/sound.h"

namespace {

constexpr char PackName[] = "shooter.pak";
constexpr int32_t TextureMode = 4;

[[noreturn]] void Fail(const char* text) {
    ShowMessageBox("Fehler", text, MB_OK);
    ExitGame();
}

// Reads the next pack entry; null when there is none.
const uint8_t* NextEntry(uint32_t& size) {
    const uint8_t* entry = ReadPackEntry();
    size = entry ? PackEntrySize() : 0;
    return entry;
}

void LoadAssets() {
    OpenPack(PackName);
    uint32_t size = 0;
    for (int32_t sprite = SpriteTitle; sprite <= SpriteButtonSheet; ++sprite) {
        const uint8_t* entry = NextEntry(size);
        LoadSprite(sprite, entry, size);
    }
    const uint8_t* picture = NextEntry(size);
    LoadSpriteWithMode(SpriteIntroPicture, picture, size, TextureMode);
    for (int32_t sound = SoundIntroLoop; sound <= SoundShield; ++sound) {
        const uint8_t* entry = NextEntry(size);
        LoadSound(sound, entry, size);
    }
    ClosePack();
}

}  // namespace

void GameMain() {
    GameState = {};
    GameState.AppInstance = GetModuleHandleA(nullptr);
    GameState.AppHeap = HeapCreate(0, 4096, 0);
    CreateNodeHeap();
    InitTextDrawing();
    InitCommonControls();
    InitStringArena();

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
            ShowMessageBox("Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO);
        GameState.SoundOff = GameState.SoundAnswer == IDYES ? 0 : 1;
    }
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
    HeapDestroy(GameState.AppHeap);
    GameState.AppHeap = nullptr;
    ExitProcess(0);
}

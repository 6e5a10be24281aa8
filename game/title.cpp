#include "game/title.h"

#include "core/random.h"
#include "display/screen.h"
#include "display/sprite3d.h"
#include "display/sprite_draw.h"
#include "game/frame_loop.h"
#include "game/game_state.h"
#include "game/sheet.h"
#include "game/startup.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/record.h"

Screen CurrentScreen = Screen::Play;

namespace {

constexpr int32_t ItemLeft = 325;
constexpr int32_t ItemRight = 475;
constexpr int32_t ItemHeight = 50;
constexpr int32_t ItemTops[4] = {220, 290, 360, 430};

// What one call of the title routine keeps.
struct Menu {
    int32_t selection;  // the item last under the pointer, 0 before any
    int32_t leave;
    int32_t showEnemies;
    int32_t showFireworks;
    int32_t hovering[4];  // per item: the pointer is over it, so its sound played already
    // Button 1 is not acted on until it has been seen up: a sub-screen was left by a press
    // that is still held, or the title was entered with the button held from the game.
    int32_t awaitRelease;
};

void NewGame() {
    ResetList(GameState.Enemies);
    while (NextElement(GameState.Enemies)) DeleteElement(GameState.Enemies);
    if (GameState.Score > GameState.HighScore) {
        GameState.HighScore = GameState.Score;
        KeepHighScore(GameState.HighScore);  // so that it outlasts the run
    }
    GameState.MovingRight = 1;
    GameState.MovingLeft = 0;
    GameState.TripleShots = 0;
    GameState.ShieldEnergy = 0;
    GameState.Lives = 3;
    GameState.FireChance = 0;
    GameState.Score = 0;
    GameState.GameOverY = 0;
    GameState.WaveKind = 0;
}

void AdvanceAnimation(int32_t wrapAt) {
    if (GameState.TickFlag == 1) {
        GameState.AnimFrame += 1;
        if (GameState.AnimFrame >= wrapAt) GameState.AnimFrame = 0;
    }
}

// A sub-screen is opened by a press that is still held, so it ends at the first pass that
// sees button 1 down after having seen it up: a click opens it, the next press closes it.
bool SubScreenDone(int32_t* releaseSeen) {
    if (MouseButton(1) == 0) {
        *releaseSeen = 1;
        return false;
    }
    return *releaseSeen != 0;
}

// One pass per frame until the next press of button 1; at least one pass.
void RunEnemyScreen(Menu& menu) {
    constexpr int32_t Columns[4] = {80, 304, 496, 688};
    int32_t releaseSeen = 0;
    do {
        menu.showEnemies = 0;
        ClearScreen(MakeRGB(0, 0, 0));
        DisplaySprite(SpriteEnemyScreen, 0, 0);
        for (int32_t kind = 0; kind < 8; ++kind)
            DrawSheetCell(CellsPerEnemyKind * kind + GameState.AnimFrame, Columns[kind % 4],
                          kind < 4 ? 400 : 496, SheetCells);
        PollKeyboard();
        PollMouse();
        AdvanceAnimation(20);
        UpdateTick();
        CurrentScreen = Screen::Enemies;
        FlipBuffers();
    } while (!SubScreenDone(&releaseSeen));
    menu.awaitRelease = 1;
}

// The particles of the fireworks stay in EnemyDebris and fly on into the next game.
void RunFireworksScreen(Menu& menu) {
    int32_t releaseSeen = 0;
    do {
        menu.showFireworks = 0;
        ClearScreen(MakeRGB(0, 0, 0));
        for (int32_t angle = 1; angle <= 360; angle += 36) {
            int32_t y = Random(599);
            int32_t x = Random(799);
            AddEnemyDebris(x, y, angle);
        }
        MoveParticles(GameState.EnemyDebris, 8, 8, CellEnemyDebris, 0);
        DisplaySprite(SpriteFireworks, 100, 100);
        PollKeyboard();
        PollMouse();
        CurrentScreen = Screen::Fireworks;
        FlipBuffers();
    } while (!SubScreenDone(&releaseSeen));
    menu.awaitRelease = 1;
}

// One menu pass. Button 1 is read as a level and the selection stays set; only a press held
// into the menu (from the game, or the one that closed a sub-screen) is not acted on until it
// has been released.
void MenuPass(Menu& menu) {
    ClearScreen(MakeRGB(0, 0, 0));
    PollKeyboard();
    PollMouse();
    DisplaySprite(SpriteTitle, 0, 0);
    int32_t x = MouseX();
    int32_t y = MouseY();
    for (int32_t item = 1; item <= 4; ++item) {
        int32_t top = ItemTops[item - 1];
        bool over = x > ItemLeft && x < ItemRight && y > top && y < top + ItemHeight;
        if (over) {
            DrawSheetCell(ButtonCellHighlighted(item), ItemLeft, top, SheetButtons);
            menu.selection = item;
            if (menu.hovering[item - 1] == 0) {
                menu.hovering[item - 1] = 1;
                PlayEffect(SoundMenuItem);
            }
        } else {
            DrawSheetCell(ButtonCell(item), ItemLeft, top, SheetButtons);
            menu.hovering[item - 1] = 0;
        }
    }
    if (MouseButton(1) == 0) menu.awaitRelease = 0;
    if (MouseButton(1) == 1 && menu.awaitRelease == 0) {
        switch (menu.selection) {
            case 1:
                menu.leave = 1;
                StopEffect(SoundMenuLoop);
                break;
            case 2: menu.showEnemies = 1; break;
            case 3: menu.showFireworks = 1; break;
            case 4: ExitGame();
            default: break;
        }
    }
    if (menu.showEnemies) RunEnemyScreen(menu);
    if (menu.showFireworks) RunFireworksScreen(menu);
    DrawSheetCell(CellPointer, MouseX(), MouseY(), SheetCells);
    DrawScoreDigits(350, 560, GameState.HighScore);
    CurrentScreen = Screen::Title;
    FlipBuffers();
    AdvanceAnimation(20);
    UpdateTick();
}

}  // namespace

void RunTitleScreen() {
    NewGame();
    if (GameState.IntroShown == 0) {
        PlayEffect(SoundIntroLoop, 1);
        PlayIntro();
        GameState.IntroShown = 1;
    }
    PlayEffect(SoundMenuLoop, 1);
    StopEffect(SoundIntroLoop);
    Menu menu = {};
    menu.awaitRelease = 1;
    while (menu.leave == 0) MenuPass(menu);
    CurrentScreen = Screen::Play;
}

void PlayIntro() {
    int32_t size = 0;
    int32_t alpha = 255;
    do {
        ClearScreen(MakeRGB(0, 0, 0));
        PollKeyboard();
        if (size < 600) ZoomSprite3D(Sprite3DIntro, size, size);
        if (size >= 600) size = 600;
        size += 2;
        if (size >= 600) alpha -= 1;
        if (alpha <= 1) alpha = 1;
        Begin3D();
        DisplaySprite3D(Sprite3DIntro, 400 - size / 2, 300 - size / 2, alpha);
        End3D();
        CurrentScreen = Screen::Intro;
        FlipBuffers();
    } while (alpha != 1);
}

void DrawGameOver() {
    constexpr int32_t Columns[8] = {200, 250, 300, 350, 450, 500, 550, 600};
    GameState.GameOverY += 1;
    if (GameState.GameOverY >= 300) GameState.GameOverY = 300;
    // Odd letters ride 20 pixels higher than even ones.
    for (int32_t i = 0; i < 8; ++i)
        DrawSheetCell(CellGameOverFirst + i, Columns[i],
                      i % 2 == 0 ? GameState.GameOverY - 20 : GameState.GameOverY, SheetCells);
}

// The game's one global record, its six entity lists and the numbers of its media.
//
// GameState is zero-filled once as the program's first action; there is no other initialiser.
// Its first two fields are process-wide handles that the runtime reads too, through
// core/app_handles.h. Every position is the top-left corner of a 32 x 32 sheet cell on the
// 800 x 600 screen; flags hold 0 or 1.
#pragma once

#include <cstdint>

#include "core/list.h"
#include "platform/win_types.h"

struct GameStateRecord {
    HANDLE AppHeap;
    HANDLE AppInstance;
    int32_t PlayerHit;
    int32_t PlayerX;
    int32_t PlayerY;
    int32_t GridX;
    int32_t GridY;
    int32_t TickInterval;
    int32_t PlayerReady;
    int32_t FireChance;
    int32_t SingleFired;
    int32_t TripleFired;
    int32_t TicksPerSecond;
    int32_t BannerY;
    int32_t GameOverY;
    int32_t HighScore;
    int32_t Lives;
    int32_t MovingRight;
    int32_t SoundOff;
    int32_t DeathPending;
    int32_t ShieldSoundOn;
    int32_t Button1Held;
    int32_t Button2Held;
    int32_t BannerSoundDone;
    int32_t SoundAnswer;
    int32_t MovingLeft;
    int32_t ShieldUp;
    int32_t ShieldEnergy;
    int32_t Score;
    int32_t IntroShown;
    int32_t LastTickTime;
    int32_t AnimFrame;
    int32_t TickFlag;
    int32_t DrainPending;
    int32_t TripleShots;
    int32_t HasTripleShots;
    int32_t FormationSpeed;
    int32_t WaveKind;
    int32_t BurstAngle;
    int32_t WreckAngle;
    ListVariable PlayerShots;
    ListVariable EnemyShots;
    ListVariable Enemies;
    ListVariable EnemyDebris;
    ListVariable PlayerDebris;
    ListVariable BackdropItems;
};

extern GameStateRecord GameState;

// The 32-bit fields of GameState by name, in record order. Keep in step with GameStateRecord.
struct GameStateField {
    const char* Name;
    int32_t GameStateRecord::*Field;
};
extern const GameStateField GameStateFields[];
extern const int32_t GameStateFieldCount;

// Payloads of the list elements, fields in order.
struct ShotPayload {  // PlayerShots, EnemyShots
    int16_t X;
    int16_t Y;
};
struct EnemyPayload {  // Enemies
    int16_t CellBase;  // kind x 20: the first cell of its animation
    int16_t X;
    int16_t Y;
    int16_t Hit;       // 1 once a player shot struck it in this frame
    int16_t FireRoll;  // the last fire roll, 0 .. 100
};
struct DebrisPayload {  // EnemyDebris, PlayerDebris
    float X;
    float Y;
    float Angle;  // degrees, always a whole number
};
struct BackdropItemPayload {  // BackdropItems
    int16_t Cell;   // 180 .. 184
    int16_t X;
    int16_t Y;
    int16_t Speed;  // pixels per frame, 1 .. 6
};
static_assert(sizeof(ShotPayload) == 4 && sizeof(EnemyPayload) == 10);
static_assert(sizeof(DebrisPayload) == 12 && sizeof(BackdropItemPayload) == 8);

// Creates the six lists, in record order, each for its payload.
void CreateGameLists();

// The six spawners: each inserts an element behind its list's current element (at the head
// when there is none), which becomes current, and fills the payload in order. Coordinates are
// truncated to 16 bits, or converted to float for the debris. Nothing happens without memory.
void AddPlayerShot(int32_t x, int32_t y);
void AddEnemyShot(int32_t x, int32_t y);
void AddEnemy(int32_t kind, int32_t x, int32_t y, int32_t hit, int32_t roll);
void AddEnemyDebris(int32_t x, int32_t y, int32_t angle);
void AddPlayerDebris(int32_t x, int32_t y, int32_t angle);
void AddBackdropItem(int32_t cell, int32_t x, int32_t y, int32_t speed);

// Sprites.
constexpr int32_t SpriteTitle = 0;         // drawn opaque at (0, 0) in the title menu
constexpr int32_t SpriteEnemyScreen = 1;   // menu item 2, opaque at (0, 0)
constexpr int32_t SpriteFireworks = 2;     // menu item 3, opaque at (100, 100)
constexpr int32_t SpriteWaveBanner = 3;    // transparent black, at (200, BannerY)
constexpr int32_t SpriteBackdrop = 4;      // opaque at (0, 0), first in every frame
constexpr int32_t SpriteCellSheet = 5;     // sheet kind 1: 640 x 640 in 32 x 32 cells
constexpr int32_t SpriteButtonSheet = 6;   // sheet kind 2: 300 x 200 in 150 x 50 cells
constexpr int32_t SpriteIntroPicture = 8;  // loaded as a texture for the intro's 3D sprite
constexpr int32_t Sprite3DIntro = 7;       // 3D sprite made from sprite 8

// Sounds.
constexpr int32_t SoundIntroLoop = 9;
constexpr int32_t SoundMenuLoop = 10;
constexpr int32_t SoundMenuItem = 11;
constexpr int32_t SoundSingleShot = 12;
constexpr int32_t SoundEnemyDestroyed = 13;
constexpr int32_t SoundShipDestroyed = 14;
constexpr int32_t SoundEnemyFires = 15;
constexpr int32_t SoundWaveCleared = 16;
constexpr int32_t SoundTripleShot = 17;
constexpr int32_t SoundShield = 18;

// Sheet kinds.
constexpr int32_t SheetCells = 1;
constexpr int32_t SheetButtons = 2;

// Cells of the cell sheet: cell n at column n mod 20, row n div 20.
constexpr int32_t CellsPerRow = 20;
constexpr int32_t CellEnemyFirst = 0;    // kind k: 20k .. 20k + 19, one per animation frame
constexpr int32_t CellsPerEnemyKind = 20;
constexpr int32_t CellShieldFirst = 160;  // 160 .. 179, one per animation frame
constexpr int32_t CellShieldIcon = 168;
constexpr int32_t CellBackdropFirst = 180;  // 180 .. 184
constexpr int32_t CellShip = 185;           // also the lives icons
constexpr int32_t CellPlayerShot = 186;
constexpr int32_t CellEnemyShot = 187;
constexpr int32_t CellEnemyDebris = 188;
constexpr int32_t CellShipDebris = 189;
constexpr int32_t CellTripleShotIcon = 200;
constexpr int32_t CellGameOverFirst = 201;  // 201 .. 208: G A M E O V E R
constexpr int32_t CellPointer = 209;
constexpr int32_t CellDigitFirst = 390;     // 390 + d shows digit d

// Cells of the button sheet: menu item i (1 .. 4) in its normal look and highlighted.
constexpr int32_t ButtonCell(int32_t item) { return 2 * (item - 1); }
constexpr int32_t ButtonCellHighlighted(int32_t item) { return 2 * (item - 1) + 1; }

/*
 * Plays the shooting stage: a single endless loop repeats a fixed sequence of numbered steps, each
 * a small function that reads and changes the shared GameState and its element lists. Input is
 * polled early, shots and hits are settled next, and movement and most drawing come last, before
 * the buffers are flipped. Several values are written late in one frame and read early in the
 * next, such as TickFlag, HasTripleShots and PlayerReady, so the order of the steps is part of the
 * rules of play. Lists are walked with ResetList and NextElement, and elements are deleted during
 * the walk.
 */
#include "game/frame_loop.h"

#include <cmath>

#include "core/portable_math.h"
#include "core/random.h"
#include "core/text.h"
#include "core/timing.h"
#include "display/screen.h"
#include "display/sprite_draw.h"
#include "display/text_draw.h"
#include "game/game_state.h"
#include "game/sheet.h"
#include "game/title.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "sound/sound.h"

namespace {

constexpr int32_t ShipRow = 568;
constexpr int32_t ShipRightmost = 768;
constexpr int32_t PlayerShotSpeed = 8;
constexpr int32_t EnemyShotSpeed = 5;
constexpr int32_t KeyEscape = 1;
constexpr int32_t KeySpace = 57;

// Not the exact pi / 180: the float nearest to 3.1415 / 180.
constexpr float DegreeFactor = static_cast<float>(3.1415 / 180.0);

// Gives the payload of the element the list's walk stands on, so it is meant for use after
// NextElement has returned nonzero. Callers read what they need from the reference before they
// call DeleteElement on that element.
template <typename Payload>
Payload& Current(ListVariable& list) {
    return *PayloadOf<Payload>(list.Current);
}

// Cell bases lie 20 apart because AnimFrame, 0 to 19, is added to them when an enemy is drawn.
// Each kind is worth 5 points more than the one before: base 60 is the fourth kind and gives 20.
int32_t PointsOf(int32_t cellBase) {
    switch (cellBase) {
        case 0: return 5;
        case 20: return 10;
        case 40: return 15;
        case 60: return 20;
        case 80: return 25;
        case 100: return 30;
        case 120: return 35;
        case 140: return 40;
        default: return 0;
    }
}

// A full grid is 9 columns by 6 rows, 54 enemies, and starts at speed 1; the speed becomes 2 when
// 43 are left and 5 when 10 are left. With none left the last speed is kept.
int32_t SpeedFor(int32_t enemiesLeft, int32_t current) {
    if (enemiesLeft >= 44) return 1;
    if (enemiesLeft >= 33) return 2;
    if (enemiesLeft >= 22) return 3;
    if (enemiesLeft >= 11) return 4;
    if (enemiesLeft >= 1) return 5;
    return current;
}

// A number in the HUD's blue text, its top-left corner at (x, y), with suffix appended.
void DrawHudNumber(int32_t x, int32_t y, int32_t value, const char* suffix) {
    // The text is built at the arena's present end and the length is put back afterwards, so
    // drawing numbers every frame does not make the arena grow. The start is kept as an offset and
    // turned into a pointer only once the text is complete.
    int32_t start = StringArena.Length;
    BeginTextDrawing(BackBufferTarget());
    SetDrawingMode(1);
    SetDrawingColor(MakeRGB(0, 0, 255));
    IntToText(value, start);
    if (suffix) AppendText(suffix);
    DrawTextAt(x, y, StringArena.Buffer ? StringArena.Buffer + start : nullptr);
    EndTextDrawing();
    StringArena.Length = start;
}

// Steps 1 and 2: the banner slides down while the formation is empty; at 600 a wave spawns.
void AdvanceBannerAndSpawn() {
    // The sound flag makes the cleared-wave sound play once per descent, although this branch runs
    // in every frame of it. From -100 at 2 pixels a frame the banner needs 350 frames to reach
    // 600.
    if (CountElements(GameState.Enemies) == 0) {
        if (GameState.BannerSoundDone == 0) {
            GameState.BannerSoundDone = 1;
            PlayEffect(SoundWaveCleared);
        }
        GameState.BannerY += 2;
    }
    if (GameState.BannerY >= 600) {
        GameState.BannerSoundDone = 0;
        if (CountElements(GameState.Enemies) == 0) {
            for (GameState.GridX = 64; GameState.GridX <= 600; GameState.GridX += 64)
                for (GameState.GridY = 64; GameState.GridY <= 400; GameState.GridY += 64)
                    AddEnemy(GameState.WaveKind, GameState.GridX, GameState.GridY, 0, 0);
        }
    }
}

// Step 4.
void DrawHud() {
    // The icons are aligned to the right: three lives give x = 704, 736 and 768, one life only
    // 768. Other counts draw nothing.
    if (GameState.Lives >= 1 && GameState.Lives <= 3)
        for (int32_t x = 768 - 32 * (GameState.Lives - 1); x <= 768; x += 32)
            DrawSheetCell(CellShip, x, 10, SheetCells);
    DrawSheetCell(CellTripleShotIcon, 500, 10, SheetCells);
    DrawHudNumber(540, 20, GameState.TripleShots, nullptr);
    DrawScoreDigits(10, 10, GameState.Score);
    DrawSheetCell(CellShieldIcon, 300, 10, SheetCells);
    DrawHudNumber(340, 20, GameState.ShieldEnergy, " %");
}

// Step 7.
void StartWave() {
    // Runs in the same frame as the spawn, after it, so the new enemies still have the old
    // WaveKind and the increment is for the next wave. The test is for exactly 600, which steps of
    // 2 from -100 do meet; another step or start value must still land on it. Clearing the two
    // fired flags holds the enemies' fire until the player shoots.
    if (GameState.BannerY != 600) return;
    GameState.SingleFired = 0;
    GameState.TripleFired = 0;
    GameState.BannerY = -100;
    GameState.WaveKind += 1;
    GameState.FireChance += 1;
    if (GameState.FireChance >= 10) GameState.FireChance = 10;
    if (GameState.WaveKind > 7) GameState.WaveKind = 0;
}

bool UnderControl() {
    return GameState.PlayerHit == 0 && GameState.PlayerReady == 1 && GameState.Lives > 0;
}

// Step 10.
void SteerShip() {
    // Without control the ship keeps its last position, which is where the wreckage is then
    // created.
    if (UnderControl()) {
        GameState.PlayerX = MouseX();
        GameState.PlayerY = ShipRow;
    }
    if (GameState.PlayerX <= 0) GameState.PlayerX = 0;
    if (GameState.PlayerX > ShipRightmost) GameState.PlayerX = ShipRightmost;
}

// ShieldUp is still the previous frame's value here, because step 14 runs after both kinds of
// shot.
bool WeaponsFree() {
    return GameState.ShieldUp == 0 && GameState.PlayerReady == 1 &&
           CountElements(GameState.Enemies) > 0 && GameState.Lives > 0;
}

// Step 11. A press that begins while a condition fails is consumed: the held flag follows the
// button whether or not the shot fired.
void SingleShot() {
    // Button1Held turns the button's state into a single event: a shot needs a frame with the
    // button down after one with it up, so holding it fires once.
    int32_t held = MouseButton(1);
    if (held == 1 && GameState.Button1Held == 0 && WeaponsFree()) {
        GameState.Button1Held = 1;
        GameState.SingleFired = 1;
        PlayEffect(SoundSingleShot);
        AddPlayerShot(GameState.PlayerX, GameState.PlayerY - 32);
    } else {
        GameState.Button1Held = held == 1 ? 1 : 0;
    }
}

// Step 12.
void EscapeAfterGameOver() {
    if (IsKeyDown(KeyEscape) != 0 && GameState.GameOverY == 300) RunTitleScreen();
}

// Step 13.
void TripleShot() {
    // HasTripleShots was set at the end of the previous frame. Firing the last one brings
    // TripleShots to 0, and step 28 clears the flag before another press can be seen, so the count
    // does not go below 0 here.
    int32_t held = MouseButton(2);
    if (held == 1 && GameState.Button2Held == 0 && WeaponsFree() &&
        GameState.HasTripleShots == 1) {
        GameState.Button2Held = 1;
        GameState.TripleFired = 1;
        PlayEffect(SoundTripleShot);
        AddPlayerShot(GameState.PlayerX, GameState.PlayerY - 32);
        AddPlayerShot(GameState.PlayerX - 16, GameState.PlayerY - 16);
        AddPlayerShot(GameState.PlayerX + 16, GameState.PlayerY - 16);
        GameState.TripleShots -= 1;
    } else {
        GameState.Button2Held = held == 1 ? 1 : 0;
    }
}

// Step 14.
void Shield() {
    bool wanted = MouseButton(3) == 1 || IsKeyDown(KeySpace) != 0;
    if (wanted && GameState.PlayerReady == 1 && GameState.ShieldEnergy > 0 &&
        GameState.Lives > 0) {
        GameState.ShieldUp = 1;
        // ShieldSoundOn limits the sound to one start each time the shield goes up.
        if (GameState.ShieldSoundOn == 0) PlayEffect(SoundShield);
        GameState.ShieldSoundOn = 1;
        DrawSheetCell(CellShieldFirst + GameState.AnimFrame, GameState.PlayerX, GameState.PlayerY,
                      SheetCells);
    } else {
        GameState.ShieldUp = 0;
        StopEffect(SoundShield);
        GameState.ShieldSoundOn = 0;
    }
}

// Step 15. The overlap test uses the clip that the last cell drawn left on the sheet.
void PlayerShotsAgainstEnemies() {
    // A shot is deleted at its first overlap, so it cannot hit two enemies. Two shots on one enemy
    // are both used up, yet it scores once, because Hit is only a mark that step 17 acts on. As
    // the clip decides the overlap, adding or moving a DrawSheetCell call ahead of this step can
    // change what counts as a hit.
    ResetList(GameState.Enemies);
    while (NextElement(GameState.Enemies)) {
        EnemyPayload& enemy = Current<EnemyPayload>(GameState.Enemies);
        ResetList(GameState.PlayerShots);
        while (NextElement(GameState.PlayerShots)) {
            const ShotPayload& shot = Current<ShotPayload>(GameState.PlayerShots);
            if (SpritesOverlap(SpriteCellSheet, shot.X, shot.Y, SpriteCellSheet, enemy.X,
                               enemy.Y) != 0) {
                DeleteElement(GameState.PlayerShots);
                enemy.Hit = 1;
            }
        }
    }
}

// Step 16.
void EnemyShotsAgainstShip() {
    // With the shield up, a shot that touches the ship is removed without harm and without costing
    // energy. Once PlayerHit is set, further shots pass through the ship until step 20 clears it.
    ResetList(GameState.EnemyShots);
    while (NextElement(GameState.EnemyShots)) {
        const ShotPayload& shot = Current<ShotPayload>(GameState.EnemyShots);
        if (SpritesOverlap(SpriteCellSheet, shot.X, shot.Y, SpriteCellSheet, GameState.PlayerX,
                           GameState.PlayerY) != 0 &&
            GameState.PlayerHit == 0) {
            DeleteElement(GameState.EnemyShots);
            if (GameState.ShieldUp == 0) {
                GameState.PlayerHit = 1;
                GameState.DeathPending = 1;
            }
        }
    }
}

// Step 17.
void DestroyHitEnemies() {
    ResetList(GameState.Enemies);
    while (NextElement(GameState.Enemies)) {
        const EnemyPayload& enemy = Current<EnemyPayload>(GameState.Enemies);
        if (enemy.Hit != 1) continue;
        PlayEffect(SoundEnemyDestroyed);
        // The angles run 1, 37, 73 up to 325, ten pieces for each enemy.
        for (GameState.BurstAngle = 1; GameState.BurstAngle <= 360; GameState.BurstAngle += 36)
            AddEnemyDebris(enemy.X, enemy.Y, GameState.BurstAngle);
        GameState.ShieldEnergy += 1;
        // Energy stays at 100 when full, so every further kill goes to 101, is cut back to 100 and
        // earns another triple shot, up to five in stock.
        if (GameState.ShieldEnergy >= 100) {
            GameState.ShieldEnergy = 100;
            GameState.TripleShots += 1;
            if (GameState.TripleShots > 5) GameState.TripleShots = 5;
        }
        GameState.Score += PointsOf(enemy.CellBase);
        DeleteElement(GameState.Enemies);
    }
}

// Step 18.
void RemoveSpentShots() {
    ResetList(GameState.PlayerShots);
    while (NextElement(GameState.PlayerShots))
        if (Current<ShotPayload>(GameState.PlayerShots).Y < 55) DeleteElement(GameState.PlayerShots);
    ResetList(GameState.EnemyShots);
    while (NextElement(GameState.EnemyShots))
        if (Current<ShotPayload>(GameState.EnemyShots).Y > 600) DeleteElement(GameState.EnemyShots);
}

// Step 19. The random numbers are drawn in the order speed, x, cell.
void BackdropItems() {
    // Separate variables fix the order of the draws; as arguments of one call they could be
    // evaluated in any order, and the same random sequence would give different items.
    int32_t speed = Random(5) + 1;
    int32_t x = Random(799);
    int32_t cell = CellBackdropFirst + Random(4);
    AddBackdropItem(cell, x, 0, speed);
    ResetList(GameState.BackdropItems);
    while (NextElement(GameState.BackdropItems)) {
        BackdropItemPayload& item = Current<BackdropItemPayload>(GameState.BackdropItems);
        item.Y = static_cast<int16_t>(item.Y + item.Speed);
        DrawSheetCell(item.Cell, item.X, item.Y, SheetCells);
        if (item.Y > 600) DeleteElement(GameState.BackdropItems);
    }
}

// Step 20.
void ShipReadinessAndLoss() {
    // A loss takes several frames. In the frame of the hit DeathPending is 1, so a life is taken
    // and 108 pieces of wreckage are added. PlayerReady is then 0 until the last piece is gone,
    // after which PlayerHit is cleared and control returns. The DeathPending test on the next line
    // keeps a fresh hit from being erased before it is handled.
    GameState.PlayerReady = CountElements(GameState.PlayerDebris) == 0 ? 1 : 0;
    if (GameState.PlayerReady == 1 && GameState.DeathPending == 0) GameState.PlayerHit = 0;
    if (GameState.PlayerHit == 1 && GameState.PlayerReady == 1 && GameState.DeathPending == 1) {
        PlayEffect(SoundShipDestroyed);
        GameState.SingleFired = 0;
        GameState.TripleFired = 0;
        GameState.DeathPending = 0;
        GameState.Lives -= 1;
        if (GameState.Lives < 0) GameState.Lives = 0;
        for (GameState.WreckAngle = 1; GameState.WreckAngle <= 360; GameState.WreckAngle += 10) {
            AddPlayerDebris(GameState.PlayerX, GameState.PlayerY, GameState.WreckAngle);
            AddPlayerDebris(GameState.PlayerX, GameState.PlayerY - 50, GameState.WreckAngle);
            AddPlayerDebris(GameState.PlayerX, GameState.PlayerY - 100, GameState.WreckAngle);
        }
    }
}

// Step 21. Within one walk a later enemy overrides an earlier one.
void SweepFormation() {
    // The direction is settled in a first walk and applied in a second, so that the whole
    // formation turns in the same frame; in a single walk, enemies ahead of the one at the edge
    // would still move the old way. The edge is tested before moving, so an enemy at 766 with
    // speed 5 reaches 771 and turns in the next frame.
    ResetList(GameState.Enemies);
    while (NextElement(GameState.Enemies)) {
        const EnemyPayload& enemy = Current<EnemyPayload>(GameState.Enemies);
        if (enemy.X >= 767) {
            GameState.MovingRight = 0;
            GameState.MovingLeft = 1;
        }
        if (enemy.X <= 0) {
            GameState.MovingLeft = 0;
            GameState.MovingRight = 1;
        }
    }
    ResetList(GameState.Enemies);
    while (NextElement(GameState.Enemies)) {
        EnemyPayload& enemy = Current<EnemyPayload>(GameState.Enemies);
        if (GameState.MovingLeft == 1)
            enemy.X = static_cast<int16_t>(enemy.X - GameState.FormationSpeed);
        if (GameState.MovingRight == 1)
            enemy.X = static_cast<int16_t>(enemy.X + GameState.FormationSpeed);
    }
}

// Steps 23 and 24: shots are drawn where they are, then move.
void MoveShots(ListVariable& list, int32_t cell, int32_t step) {
    ResetList(list);
    while (NextElement(list)) {
        ShotPayload& shot = Current<ShotPayload>(list);
        DrawSheetCell(cell, shot.X, shot.Y, SheetCells);
        shot.Y = static_cast<int16_t>(shot.Y + step);
    }
}

// Step 25. Enemies fire only in the last animation frame, and only once the player has fired
// in this wave since the last ship loss.
void DrawEnemiesAndFire() {
    ResetList(GameState.Enemies);
    while (NextElement(GameState.Enemies)) {
        EnemyPayload& enemy = Current<EnemyPayload>(GameState.Enemies);
        DrawSheetCell(enemy.CellBase + GameState.AnimFrame, enemy.X, enemy.Y, SheetCells);
        // Every enemy draws a number in every frame, even when it may not fire. Putting the roll
        // behind the other conditions would shift the random sequence for everything after it.
        // With FireChance 3, rolls below 3 fire.
        enemy.FireRoll = static_cast<int16_t>(Random(100));
        if (enemy.FireRoll < GameState.FireChance && GameState.AnimFrame == 19 &&
            (GameState.SingleFired == 1 || GameState.TripleFired == 1)) {
            AddEnemyShot(enemy.X, enemy.Y);
            PlayEffect(SoundEnemyFires);
        }
    }
}

// Step 27. The drain comes in the first frame after a stretch with the shield up at frame 0.
void DrainShield() {
    // Holding the shield through animation frame 0 only sets DrainPending, however many screen
    // frames that lasts; the 25 is taken once, afterwards, even if the shield has dropped by then.
    // A full 100 thus pays for four passes.
    if (GameState.ShieldUp == 1 && GameState.AnimFrame == 0) {
        GameState.DrainPending = 1;
    } else if (GameState.DrainPending == 1) {
        GameState.DrainPending = 0;
        GameState.ShieldEnergy -= 25;
        if (GameState.ShieldEnergy <= 0) GameState.ShieldEnergy = 0;
    }
}

}  // namespace

void PlayEffect(int32_t number, int32_t mode) {
    if (GameState.SoundOff == 0) PlaySound(number, mode);
}

void StopEffect(int32_t number) {
    if (GameState.SoundOff == 0) StopSound(number);
}

// Steps 5 and 25 see this flag's effect in the next frame. The comparison is strict, so an
// interval of 40 ticks at 41 ms. The new start is the present time, so any excess is not carried
// over and a slow frame gives one tick at most. Across the wrap, from 2147483640 to -2147483640
// counts as 16.
void UpdateTick() {
    // The signed 32-bit difference, wrapping like the tick count itself.
    int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(ElapsedMilliseconds()) -
                                           static_cast<uint32_t>(GameState.LastTickTime));
    if (elapsed > GameState.TickInterval) {
        GameState.TickFlag = 1;
        GameState.LastTickTime = ElapsedMilliseconds();
    } else {
        GameState.TickFlag = 0;
    }
}

// Each particle flies in a straight line along its angle in degrees, with the step scaled
// separately in x and y; at angle 91 with steps 4 and 8 it goes almost 8 down and hardly sideways.
// It is drawn before the bounds test, so it is deleted only after its last drawing outside them.
void MoveParticles(ListVariable& list, float stepX, float stepY, int32_t cell, float topLimit) {
    ResetList(list);
    while (NextElement(list)) {
        DebrisPayload& particle = Current<DebrisPayload>(list);
        float angle = particle.Angle * DegreeFactor;
        // The cosine and sine of the float angle, rounded to float, the same on every build.
        double turns = static_cast<double>(angle) / (2 * Pi);
        particle.X = particle.X + static_cast<float>(CosineTurns(turns)) * stepX;
        particle.Y = particle.Y + static_cast<float>(SineTurns(turns)) * stepY;
        // Drawn at the nearest pixel, ties to even.
        DrawSheetCell(cell, static_cast<int32_t>(std::nearbyint(particle.X)),
                      static_cast<int32_t>(std::nearbyint(particle.Y)), SheetCells);
        if (particle.X > 800 || particle.X < 0 || particle.Y > 600 || particle.Y < topLimit)
            DeleteElement(list);
    }
}

void RunFrame() {
    AdvanceBannerAndSpawn();                                        // 1, 2
    ClearScreen(MakeRGB(0, 0, 0));                                  // 3
    DisplaySprite(SpriteBackdrop, 0, 0);
    DrawHud();                                                      // 4
    // The animation advances by ticks, not by screen frames, so one value of AnimFrame can last
    // for several frames.
    if (GameState.TickFlag == 1) {                                  // 5
        GameState.AnimFrame += 1;
        if (GameState.AnimFrame == 20) GameState.AnimFrame = 0;
    }
    PollKeyboard();                                                 // 6
    PollMouse();
    StartWave();                                                    // 7
    // Counted after the spawn but before this frame's kills, which therefore affect the speed one
    // frame later.
    GameState.FormationSpeed =                                      // 8
        SpeedFor(CountElements(GameState.Enemies), GameState.FormationSpeed);
    DisplayTransparentSprite(SpriteWaveBanner, 200, GameState.BannerY);  // 9
    SteerShip();                                                    // 10
    SingleShot();                                                   // 11
    EscapeAfterGameOver();                                          // 12
    TripleShot();                                                   // 13
    Shield();                                                       // 14
    PlayerShotsAgainstEnemies();                                    // 15
    EnemyShotsAgainstShip();                                        // 16
    DestroyHitEnemies();                                            // 17
    RemoveSpentShots();                                             // 18
    BackdropItems();                                                // 19
    ShipReadinessAndLoss();                                         // 20
    SweepFormation();                                               // 21
    // Asked again after step 20, so a ship hit in this frame is already left out and its wreckage,
    // drawn in step 26, takes its place.
    if (UnderControl())                                             // 22
        DrawSheetCell(CellShip, GameState.PlayerX, GameState.PlayerY, SheetCells);
    MoveShots(GameState.PlayerShots, CellPlayerShot, -PlayerShotSpeed);  // 23
    // Enemy shots are moved before step 25 adds new ones, so a new shot is first tested against
    // the ship, then drawn, in the next frame.
    MoveShots(GameState.EnemyShots, CellEnemyShot, EnemyShotSpeed);     // 24
    DrawEnemiesAndFire();                                           // 25
    MoveParticles(GameState.EnemyDebris, 8, 16, CellEnemyDebris, 55);   // 26
    // This must go on running after a loss: PlayerReady returns only when the list it empties has
    // no elements left.
    MoveParticles(GameState.PlayerDebris, 4, 8, CellShipDebris, 55);
    DrainShield();                                                  // 27
    GameState.HasTripleShots = GameState.TripleShots > 0 ? 1 : 0;   // 28
    if (GameState.Lives == 0) DrawGameOver();                       // 29
    UpdateTick();                                                   // 30
    SetFrameRate(100);                                              // 31
    FlipBuffers();
}

// Never returns, so code placed after a call to it would not run.
void RunFrameLoop() {
    for (;;) RunFrame();
}

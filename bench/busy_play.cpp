#include "bench/busy_play.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "core/list.h"
#include "core/random.h"
#include "core/display_state.h"
#include "display/screen.h"
#include "display/sprite_store.h"
#include "game/frame_loop.h"
#include "game/game_state.h"
#include "game/startup.h"
#include "game/title.h"
#include "platform/headless/headless.h"

namespace {

bool GameStarted = false;

struct FirstFrame {};
void StopAtFirstFrame(int32_t) { throw FirstFrame{}; }

}  // namespace

// GameMain up to the first frame it presents (the intro's first); false if it never got there.
// The sound question's box, which the platform notes on standard error, is not shown.
bool EnterGame() {
    std::fflush(stderr);
    int savedError = dup(2);
    int nothing = open("/dev/null", O_WRONLY);
    if (nothing >= 0) dup2(nothing, 2);
    HeadlessSetPresentHook(StopAtFirstFrame);
    bool presented = false;
    try {
        GameMain();
    } catch (const FirstFrame&) {
        presented = true;
    }
    HeadlessSetPresentHook(nullptr);
    std::fflush(stderr);
    if (savedError >= 0) dup2(savedError, 2);
    for (int fd : {savedError, nothing})
        if (fd >= 0) close(fd);
    return presented;
}


namespace {

void EmptyList(ListVariable& list) {
    ResetList(list);
    while (NextElement(list)) DeleteElement(list);
}

}  // namespace

// A wave in full, the ship just lost (its burst of 108), 30 enemies just burst (300
// particles) and 100 backdrop items down the screen; the same state before every frame.
void SetUpBusyFrame() {
    for (ListVariable* list : {&GameState.PlayerShots, &GameState.EnemyShots, &GameState.Enemies,
                               &GameState.EnemyDebris, &GameState.PlayerDebris,
                               &GameState.BackdropItems})
        EmptyList(*list);
    GameState.Lives = 2;
    GameState.Score = 1234560;
    GameState.ShieldEnergy = 75;
    GameState.TripleShots = 3;
    GameState.HasTripleShots = 1;
    GameState.FireChance = 4;
    GameState.WaveKind = 3;
    GameState.BannerY = -100;
    GameState.MovingRight = 1;
    GameState.MovingLeft = 0;
    GameState.SingleFired = 0;
    GameState.TripleFired = 0;
    GameState.PlayerX = 384;
    GameState.PlayerY = 568;
    GameState.PlayerHit = 1;
    GameState.PlayerReady = 0;
    GameState.DeathPending = 0;
    for (int32_t x = 64; x <= 600; x += 64)
        for (int32_t y = 64; y <= 400; y += 64) AddEnemy(GameState.WaveKind, x, y, 0, 0);
    for (int32_t angle = 1; angle <= 360; angle += 10) {
        AddPlayerDebris(GameState.PlayerX, GameState.PlayerY, angle);
        AddPlayerDebris(GameState.PlayerX, GameState.PlayerY - 50, angle);
        AddPlayerDebris(GameState.PlayerX, GameState.PlayerY - 100, angle);
    }
    for (int32_t enemy = 0; enemy < 30; ++enemy)
        for (int32_t angle = 1; angle <= 360; angle += 36)
            AddEnemyDebris(64 + 64 * (enemy % 9), 128 + 64 * (enemy / 9), angle);
    for (int32_t item = 0; item < 100; ++item) {
        int32_t speed = Random(5) + 1;
        int32_t x = Random(799);
        AddBackdropItem(CellBackdropFirst + Random(4), x, 6 * item, speed);
    }
}

// The game up to its first frame, then in play as the title routine leaves it: new-game values,
// no loop sounding. No refresh rate is reported, so the presentation does not pace.
bool StartGameHere() {
    if (GameStarted) return true;
    HeadlessSetMonitorFrequency(0);
    SeedRandom(7);
    if (!EnterGame()) return false;
    GameStarted = true;
    return EnterPlay();
}

bool GameStartedHere() { return GameStarted; }

bool EnterPlay() {
    StopEffect(SoundIntroLoop);
    CurrentScreen = Screen::Play;
    GameState.GameOverY = 0;
    return FindObject(SpriteTable, SpriteCellSheet) &&
           ScreenState.MonitorFrequency == ScreenState.RefreshRate;
}


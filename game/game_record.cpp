// The game's record and the handles at its head: a library of its own (game_record), so that
// the runtime below the game, which reads the handles, links this and never the game.
#include "core/app_handles.h"
#include "game/game_state.h"

GameStateRecord GameState = {};

// The runtime's view of the handles at the head of the record.
HANDLE& AppHeap = GameState.AppHeap;
HANDLE& AppInstance = GameState.AppInstance;

#define GAME_STATE_FIELD(name) {#name, &GameStateRecord::name}
const GameStateField GameStateFields[] = {
    GAME_STATE_FIELD(PlayerHit),       GAME_STATE_FIELD(PlayerX),
    GAME_STATE_FIELD(PlayerY),         GAME_STATE_FIELD(GridX),
    GAME_STATE_FIELD(GridY),           GAME_STATE_FIELD(TickInterval),
    GAME_STATE_FIELD(PlayerReady),     GAME_STATE_FIELD(FireChance),
    GAME_STATE_FIELD(SingleFired),     GAME_STATE_FIELD(TripleFired),
    GAME_STATE_FIELD(TicksPerSecond),  GAME_STATE_FIELD(BannerY),
    GAME_STATE_FIELD(GameOverY),       GAME_STATE_FIELD(HighScore),
    GAME_STATE_FIELD(Lives),           GAME_STATE_FIELD(MovingRight),
    GAME_STATE_FIELD(SoundOff),        GAME_STATE_FIELD(DeathPending),
    GAME_STATE_FIELD(ShieldSoundOn),   GAME_STATE_FIELD(Button1Held),
    GAME_STATE_FIELD(Button2Held),     GAME_STATE_FIELD(BannerSoundDone),
    GAME_STATE_FIELD(SoundAnswer),     GAME_STATE_FIELD(MovingLeft),
    GAME_STATE_FIELD(ShieldUp),        GAME_STATE_FIELD(ShieldEnergy),
    GAME_STATE_FIELD(Score),           GAME_STATE_FIELD(IntroShown),
    GAME_STATE_FIELD(LastTickTime),    GAME_STATE_FIELD(AnimFrame),
    GAME_STATE_FIELD(TickFlag),        GAME_STATE_FIELD(DrainPending),
    GAME_STATE_FIELD(TripleShots),     GAME_STATE_FIELD(HasTripleShots),
    GAME_STATE_FIELD(FormationSpeed),  GAME_STATE_FIELD(WaveKind),
    GAME_STATE_FIELD(BurstAngle),      GAME_STATE_FIELD(WreckAngle),
};
#undef GAME_STATE_FIELD
const int32_t GameStateFieldCount = sizeof GameStateFields / sizeof GameStateFields[0];

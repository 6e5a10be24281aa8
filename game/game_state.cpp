/*
 * Holds the game's global record, a table that reaches its integer fields by name, and the
 * functions that fill its entity lists. CreateGameLists gives each list its payload size and has
 * to run before anything is spawned. The spawners share one helper that inserts an element and
 * hands back its payload, which they then overwrite as a whole.
 */
#include "game/game_state.h"

#include "core/app_handles.h"

GameStateRecord GameState = {};

// The runtime's view of the handles at the head of the record.
HANDLE& AppHeap = GameState.AppHeap;
HANDLE& AppInstance = GameState.AppInstance;

// Name and member pointer come from the same token, so they cannot disagree: Lives becomes
// {"Lives", &GameStateRecord::Lives}. Only int32_t fields fit; a handle or a list would not
// compile.
#define GAME_STATE_FIELD(name) {#name, &GameStateRecord::name}
// A field missing from this table causes no compile error, so a new integer field must be added
// here by hand, at its place in the record.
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
// Computed here because the header declares the array without a size, so other source files cannot
// take its sizeof.
const int32_t GameStateFieldCount = sizeof GameStateFields / sizeof GameStateFields[0];

namespace {

template <typename Payload>
Payload* Spawn(ListVariable& list) {
    // The new element becomes the list's current one, so spawning into a list during a walk over
    // it would shift that walk. The steps of the frame loop spawn only into lists they are not
    // walking at that moment.
    ListElement* element = InsertElement(list);
    return element ? PayloadOf<Payload>(element) : nullptr;
}

}  // namespace

// Each size must belong to the payload type that the matching spawner writes; a larger type there
// would run past the element's space.
void CreateGameLists() {
    CreateList(GameState.PlayerShots, sizeof(ShotPayload));
    CreateList(GameState.EnemyShots, sizeof(ShotPayload));
    CreateList(GameState.Enemies, sizeof(EnemyPayload));
    CreateList(GameState.EnemyDebris, sizeof(DebrisPayload));
    CreateList(GameState.PlayerDebris, sizeof(DebrisPayload));
    CreateList(GameState.BackdropItems, sizeof(BackdropItemPayload));
}

void AddPlayerShot(int32_t x, int32_t y) {
    if (ShotPayload* shot = Spawn<ShotPayload>(GameState.PlayerShots))
        *shot = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void AddEnemyShot(int32_t x, int32_t y) {
    if (ShotPayload* shot = Spawn<ShotPayload>(GameState.EnemyShots))
        *shot = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// The kind is stored only as its first cell: kind 3 becomes 60 and animates through cells 60 to
// 79. Scoring reads the same value, so changing CellsPerEnemyKind also means changing the cases in
// PointsOf.
void AddEnemy(int32_t kind, int32_t x, int32_t y, int32_t hit, int32_t roll) {
    if (EnemyPayload* enemy = Spawn<EnemyPayload>(GameState.Enemies))
        *enemy = {static_cast<int16_t>(kind * CellsPerEnemyKind), static_cast<int16_t>(x),
                  static_cast<int16_t>(y), static_cast<int16_t>(hit), static_cast<int16_t>(roll)};
}

void AddEnemyDebris(int32_t x, int32_t y, int32_t angle) {
    if (DebrisPayload* debris = Spawn<DebrisPayload>(GameState.EnemyDebris))
        *debris = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(angle)};
}

void AddPlayerDebris(int32_t x, int32_t y, int32_t angle) {
    if (DebrisPayload* debris = Spawn<DebrisPayload>(GameState.PlayerDebris))
        *debris = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(angle)};
}

void AddBackdropItem(int32_t cell, int32_t x, int32_t y, int32_t speed) {
    if (BackdropItemPayload* item = Spawn<BackdropItemPayload>(GameState.BackdropItems))
        *item = {static_cast<int16_t>(cell), static_cast<int16_t>(x), static_cast<int16_t>(y),
                 static_cast<int16_t>(speed)};
}

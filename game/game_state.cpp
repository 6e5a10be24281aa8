/*
 * Sets up the six entity lists of GameState and adds elements to them. CreateGameLists fixes the
 * payload size of each list, so it comes before the first Add call. Each Add function then has
 * Spawn insert an element and fills the payload it gets back.
 */
#include "game/game_state.h"

namespace {

// Payload must be the type whose size CreateGameLists gave this list; the two are matched only by
// hand.
template <typename Payload>
Payload* Spawn(ListVariable& list) {
    ListElement* element = InsertElement(list);
    return element ? PayloadOf<Payload>(element) : nullptr;
}

}  // namespace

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

// The cell base is stored ready multiplied: kind 3 gives 60, so animation frame 5 shows cell 65.
void AddEnemy(int32_t kind, int32_t x, int32_t y, int32_t hit, int32_t roll) {
    if (EnemyPayload* enemy = Spawn<EnemyPayload>(GameState.Enemies))
        *enemy = {static_cast<int16_t>(kind * CellsPerEnemyKind), static_cast<int16_t>(x),
                  static_cast<int16_t>(y), static_cast<int16_t>(hit), static_cast<int16_t>(roll)};
}

// Positions are floats because MoveParticles adds fractional cosine and sine steps.
void AddEnemyDebris(int32_t x, int32_t y, int32_t angle) {
    if (DebrisPayload* debris = Spawn<DebrisPayload>(GameState.EnemyDebris))
        *debris = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(angle)};
}

void AddPlayerDebris(int32_t x, int32_t y, int32_t angle) {
    if (DebrisPayload* debris = Spawn<DebrisPayload>(GameState.PlayerDebris))
        *debris = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(angle)};
}

// The values follow the payload's field order; as all are int16_t, a swapped pair would still
// compile.
void AddBackdropItem(int32_t cell, int32_t x, int32_t y, int32_t speed) {
    if (BackdropItemPayload* item = Spawn<BackdropItemPayload>(GameState.BackdropItems))
        *item = {static_cast<int16_t>(cell), static_cast<int16_t>(x), static_cast<int16_t>(y),
                 static_cast<int16_t>(speed)};
}

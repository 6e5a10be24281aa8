/*
 * Checks where the fields of the game's state record lie and how the spawners add elements to its
 * lists. The layout test only does pointer arithmetic on a local record, while the fixture's tests
 * start from lists that SetUp creates on the app heap. A spawner leaves the list's cursor on the
 * element it has added, so the tests read the new payload through Current. The cursor also decides
 * where the next element goes, which is why the order of resets, walks and spawns matters.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "game/game_state.h"
#include "tests/support/app_heap.h"

namespace {

class GameStateTest : public AppHeapTest {
protected:
    void SetUp() override {
        AppHeapTest::SetUp();
        CreateGameLists();
    }
    // Reads the payload under the list's cursor without a null check, so a spawner must have
    // succeeded on that list first.
    template <typename Payload>
    static Payload& Current(ListVariable& list) {
        return *PayloadOf<Payload>(list.Current);
    }
};

// The 32-bit fields follow the two handles back to back in the order of the field table, and
// the six lists follow them.
TEST(GameStateLayout, FieldsInOrderAndWidth) {
    ASSERT_EQ(GameStateFieldCount, 38);
    EXPECT_EQ(std::string(GameStateFields[0].Name), "PlayerHit");
    EXPECT_EQ(std::string(GameStateFields[GameStateFieldCount - 1].Name), "WreckAngle");
    GameStateRecord record = {};
    const char* base = reinterpret_cast<const char*>(&record);
    for (int32_t i = 0; i < GameStateFieldCount; ++i) {
        const char* field = reinterpret_cast<const char*>(&(record.*GameStateFields[i].Field));
        // With 8-byte handles, field 0 must lie at 16 and field 37 at 16 + 4 * 37 = 164. A field
        // added, widened or moved without its table entry shifts the offsets from there on.
        EXPECT_EQ(field - base, static_cast<ptrdiff_t>(2 * sizeof(HANDLE) + 4 * i))
            << GameStateFields[i].Name;
    }
    // The 38 fields take 152 bytes, a multiple of 8, so no padding comes before the lists even
    // with 8-byte pointers.
    EXPECT_EQ(offsetof(GameStateRecord, PlayerShots), 2 * sizeof(HANDLE) + 4 * 38);
    EXPECT_EQ(offsetof(GameStateRecord, BackdropItems),
              offsetof(GameStateRecord, PlayerShots) + 5 * sizeof(ListVariable));
}

TEST_F(GameStateTest, CoordinatesAreTruncatedTo16BitsAndReadBackSignExtended) {
    struct Case {
        int32_t given;
        int16_t stored;
    };
    // Values outside the 16-bit range wrap by 65536: 40000 - 65536 = -25536, 70000 - 65536 = 4464
    // and -40000 + 65536 = 25536.
    for (Case c : {Case{568, 568}, Case{-100, -100}, Case{40000, -25536}, Case{70000, 4464},
                   Case{-40000, 25536}, Case{32767, 32767}, Case{32768, -32768}}) {
        AddPlayerShot(c.given, -c.given);
        EXPECT_EQ(Current<ShotPayload>(GameState.PlayerShots).X, c.stored) << c.given;
        EXPECT_EQ(Current<ShotPayload>(GameState.PlayerShots).Y,
                  static_cast<int16_t>(-c.given)) << c.given;
        AddBackdropItem(181, c.given, 7, 3);
        const BackdropItemPayload& item = Current<BackdropItemPayload>(GameState.BackdropItems);
        EXPECT_EQ(item.Cell, 181);
        EXPECT_EQ(item.X, c.stored);
        EXPECT_EQ(item.Y, 7);
        EXPECT_EQ(item.Speed, 3);
    }
}

TEST_F(GameStateTest, SpawnersFillTheirPayloadsInOrder) {
    AddEnemy(7, 100, 68, 0, 0);
    const EnemyPayload& enemy = Current<EnemyPayload>(GameState.Enemies);
    // The cell base is 20 times the first argument: 7 gives 140, and 3 gives 60 below.
    EXPECT_EQ(enemy.CellBase, 140);
    EXPECT_EQ(enemy.X, 100);
    EXPECT_EQ(enemy.Y, 68);
    EXPECT_EQ(enemy.Hit, 0);
    EXPECT_EQ(enemy.FireRoll, 0);
    AddEnemy(3, 1, 2, 1, 99);
    EXPECT_EQ(Current<EnemyPayload>(GameState.Enemies).CellBase, 60);
    EXPECT_EQ(Current<EnemyPayload>(GameState.Enemies).FireRoll, 99);

    AddEnemyShot(-5, 600);
    EXPECT_EQ(Current<ShotPayload>(GameState.EnemyShots).X, -5);
    EXPECT_EQ(Current<ShotPayload>(GameState.EnemyShots).Y, 600);

    AddEnemyDebris(16777217, -3, 350);  // 2^24 + 1 is the nearest float, 2^24
    const DebrisPayload& debris = Current<DebrisPayload>(GameState.EnemyDebris);
    EXPECT_EQ(debris.X, 16777216.0f);
    EXPECT_EQ(debris.Y, -3.0f);
    EXPECT_EQ(debris.Angle, 350.0f);
    AddPlayerDebris(384, 568, 10);
    EXPECT_EQ(Current<DebrisPayload>(GameState.PlayerDebris).X, 384.0f);
    EXPECT_EQ(Current<DebrisPayload>(GameState.PlayerDebris).Angle, 10.0f);
}

// After a walk has run to its end the cursor stays on the last element, so a spawner appends.
TEST_F(GameStateTest, SpawnersAfterAWalkAppendAtTheTail) {
    AddPlayerShot(1, 0);
    AddPlayerShot(2, 0);
    ResetList(GameState.PlayerShots);
    while (NextElement(GameState.PlayerShots)) {
    }
    AddPlayerShot(3, 0);
    ResetList(GameState.PlayerShots);
    AddPlayerShot(0, 0);  // after a reset, at the head
    std::string order;
    // The spawns give 1, 2, then 3 at the tail, then 0 at the head. The reset is needed because
    // the last spawn left the cursor on its own element.
    ResetList(GameState.PlayerShots);
    while (ListElement* e = NextElement(GameState.PlayerShots))
        order += std::to_string(PayloadOf<ShotPayload>(e)->X);
    EXPECT_EQ(order, "0123");
}

TEST_F(GameStateTest, WithoutMemoryASpawnerDoesNothing) {
    // The heap has room for the list's header alone, so CreateList works but the element AddEnemy
    // wants cannot be allocated. The list must stay empty with its cursor null.
    UseAppHeap(sizeof(LinkedList));
    CreateList(GameState.Enemies, sizeof(EnemyPayload));
    AddEnemy(1, 2, 3, 0, 0);
    EXPECT_EQ(CountElements(GameState.Enemies), 0);
    EXPECT_EQ(GameState.Enemies.Current, nullptr);
}

}  // namespace

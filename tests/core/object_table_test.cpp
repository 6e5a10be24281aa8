/*
 * Checks a table of fixed-size records addressed by number: how it grows, when a slot counts as
 * empty, and how scans and visitors cope with objects released on the way. A slot is empty while
 * the first word of its record is zero, so obtaining a number gives a zeroed record that cannot be
 * found until the caller fills that word. Obtaining also runs the table's callback, which here
 * logs the number and releases the old object. The callback reaches the table through a global, so
 * Table must be set before anything is obtained.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/object_table.h"
#include "tests/support/app_heap.h"

namespace {

struct Record {
    uint32_t Handle;  // non-zero while the slot holds an object
    uint32_t Data[3];
};

// The table under test and what its obtain callback saw, for the callback to reach.
ObjectTable* Table = nullptr;
std::vector<int32_t> Obtained;

// Frees what the number holds, as every kind's callback does.
void FreeOnObtain(int32_t number) {
    // Logged before the release and also for an empty slot, so the log shows each call and not
    // just those that freed something.
    Obtained.push_back(number);
    ReleaseObject(Table, number);
}

class ObjectTableTest : public AppHeapTest {
protected:
    void SetUp() override {
        AppHeapTest::SetUp();
        // The log is global and would otherwise carry numbers over from the test before.
        Obtained.clear();
        Table = CreateObjectTable(sizeof(Record), 64, FreeOnObtain);
        ASSERT_NE(Table, nullptr);
    }
    void TearDown() override {
        Table = nullptr;
        AppHeapTest::TearDown();
    }
    // The handle must not be zero, or the filled slot would still count as empty.
    static void Fill(int32_t number, uint32_t handle) {
        Record* record = static_cast<Record*>(ObtainObject(Table, number));
        ASSERT_NE(record, nullptr);
        *record = {handle, {handle, handle, handle}};
    }
    static std::vector<int32_t> Scan(bool releaseEach) {
        std::vector<int32_t> numbers;
        int32_t number = -1;
        StartObjectScan(Table);
        while (NextScannedObject(Table, &number)) {
            numbers.push_back(number);
            if (releaseEach) ReleaseObject(Table, number);
        }
        return numbers;
    }
};

TEST_F(ObjectTableTest, GrowsByTheStepBeyondTheAskedNumber) {
    struct Case {
        int32_t number;
        int32_t capacity;
    };
    // A number beyond the end grows the table to that number plus the step of 64: 64 gives 128 and
    // 100 gives 164. Number 63 still fits the first 64 slots.
    for (Case c : {Case{0, 64}, Case{63, 64}, Case{64, 128}, Case{100, 164}}) {
        Table = CreateObjectTable(sizeof(Record), 64, FreeOnObtain);
        Fill(c.number, 7);
        EXPECT_EQ(Table->Capacity, c.capacity) << c.number;
        for (int32_t n = 0; n < Table->Capacity; ++n)
            EXPECT_EQ(FindObject(Table, n) != nullptr, n == c.number) << c.number << " " << n;
    }
    // Objects keep their contents through successive growths.
    Fill(3, 5);
    // The table is still the one from the last round, with 164 slots and object 100 holding 7. It
    // grows to 264 here and to 464 for number 400.
    Fill(200, 6);
    Fill(400, 7);
    EXPECT_EQ(Table->Capacity, 464);
    EXPECT_EQ(static_cast<Record*>(FindObject(Table, 3))->Data[2], 5u);
    EXPECT_EQ(static_cast<Record*>(FindObject(Table, 100))->Data[2], 7u);
    EXPECT_EQ(static_cast<Record*>(FindObject(Table, 200))->Data[2], 6u);
}

TEST_F(ObjectTableTest, ObtainFreesWhatTheNumberHeldFirst) {
    Fill(5, 1);
    Record* record = static_cast<Record*>(ObtainObject(Table, 5));
    ASSERT_NE(record, nullptr);
    // The callback ran twice: once when Fill obtained the empty slot and once when the number was
    // obtained again.
    EXPECT_EQ(Obtained, (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(record->Handle, 0u);
    EXPECT_EQ(record->Data[2], 0u);
    EXPECT_EQ(FindObject(Table, 5), nullptr);
}

TEST_F(ObjectTableTest, FindAndReleaseOutsideOrEmptyFindNothing) {
    Fill(3, 9);
    for (int32_t n : {-1, 2, 4, 64, 1000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(FindObject(Table, n), nullptr) << n;
        ReleaseObject(Table, n);
    }
    // Looking up or releasing a number outside the table must not make it grow; only obtaining
    // does that.
    EXPECT_EQ(Table->Capacity, 64);
    EXPECT_NE(FindObject(Table, 3), nullptr);
    ReleaseObject(Table, 3);
    EXPECT_EQ(FindObject(Table, 3), nullptr);
    // The whole record is zero, not only its first word.
    const Record* slot = reinterpret_cast<const Record*>(Table->Records) + 3;
    EXPECT_EQ(slot->Data[0] | slot->Data[1] | slot->Data[2], 0u);
    Fill(3, 4);
    EXPECT_NE(FindObject(Table, 3), nullptr);
    EXPECT_EQ(ObtainObject(Table, -1), nullptr);
}

TEST_F(ObjectTableTest, ScanDeliversAscendingAndSurvivesReleasing) {
    Fill(5, 1);
    Fill(2, 1);
    Fill(9, 1);
    EXPECT_EQ(Scan(false), (std::vector<int32_t>{2, 5, 9}));
    // Complete: further calls keep returning null until the next start.
    int32_t number = -1;
    EXPECT_EQ(NextScannedObject(Table, &number), nullptr);
    EXPECT_EQ(NextScannedObject(Table, &number), nullptr);
    // A finished scan leaves the caller's number untouched.
    EXPECT_EQ(number, -1);
    EXPECT_EQ(Scan(true), (std::vector<int32_t>{2, 5, 9}));
    EXPECT_EQ(Scan(false), (std::vector<int32_t>{}));
}

TEST_F(ObjectTableTest, ForEachVisitsAscendingAndStopsOnZero) {
    Fill(7, 1);
    Fill(1, 1);
    Fill(4, 1);
    struct Walk {
        std::vector<int32_t> seen;
        size_t stopAfter;
    };
    auto visitor = [](int32_t number, void* record, void* context) -> int32_t {
        Walk* walk = static_cast<Walk*>(context);
        EXPECT_EQ(record, FindObject(Table, number));
        walk->seen.push_back(number);
        ReleaseObject(Table, number);  // the visitor may release what it is given
        // Zero stops the walk. With stopAfter 1 the first visit gives 1 < 1, which is 0, so only
        // object 1 is seen. That visit also released it, so the second walk finds 4 and 7.
        return walk->seen.size() < walk->stopAfter;
    };
    Walk first{{}, 1};
    ForEachObject(Table, visitor, &first);
    EXPECT_EQ(first.seen, (std::vector<int32_t>{1}));
    Walk rest{{}, 100};
    ForEachObject(Table, visitor, &rest);
    EXPECT_EQ(rest.seen, (std::vector<int32_t>{4, 7}));
}

// A record's first word is a pointer; one whose low 32 bits are zero still holds an object.
TEST_F(AppHeapTest, APointerWithZeroLowBitsStillHoldsAnObject) {
    // A table may have no callback; obtaining then just hands out the slot.
    ObjectTable* table = CreateObjectTable(sizeof(void*), 4, nullptr);
    ASSERT_NE(table, nullptr);
    auto* record = static_cast<uintptr_t*>(ObtainObject(table, 2));
    *record = uintptr_t{1} << 32;
    EXPECT_EQ(FindObject(table, 2), record);
    int32_t number = -1;
    StartObjectScan(table);
    EXPECT_EQ(NextScannedObject(table, &number), record);
    EXPECT_EQ(number, 2);
}

TEST_F(ObjectTableTest, AFailedGrowthLeavesTheTableAsItWas) {
    // The heap holds one table of 64 records exactly, so neither the growth for number 64 nor a
    // second table can be allocated.
    UseAppHeap(sizeof(ObjectTable) + 64 * sizeof(Record));
    Table = CreateObjectTable(sizeof(Record), 64, FreeOnObtain);
    ASSERT_NE(Table, nullptr);
    Fill(10, 3);
    uint8_t* records = Table->Records;
    EXPECT_EQ(ObtainObject(Table, 64), nullptr);
    EXPECT_EQ(Table->Capacity, 64);
    // The old records must stay in place, since the table goes on using them after the failure.
    EXPECT_EQ(Table->Records, records);
    EXPECT_NE(FindObject(Table, 10), nullptr);
    EXPECT_EQ(CreateObjectTable(sizeof(Record), 64, nullptr), nullptr);
}

}  // namespace

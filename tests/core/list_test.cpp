/*
 * Drives a doubly linked list that carries its own cursor, mostly through short text programs
 * whose steps, final contents and cursor are compared with expected values. The links, count and
 * cursor are checked again after each operation of a program. Further tests cover nested walks,
 * counting, clearing, and replacing a list on a heap with no room to spare. The fixture sets up
 * the application heap first, because the list is allocated from it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/list.h"
#include "tests/support/app_heap.h"

namespace {

int32_t& Value(ListElement* element) { return *PayloadOf<int32_t>(element); }

// Checks the list's links both ways, First, Last, Count and that the cursor is in the list.
void ExpectSound(const ListVariable& list) {
    ASSERT_NE(list.Header, nullptr);
    const LinkedList& header = *list.Header;
    int32_t seen = 0;
    // A null cursor is valid: it means the list stands before its first element.
    bool currentFound = list.Current == nullptr;
    ListElement* prev = nullptr;
    for (ListElement* e = header.First; e; prev = e, e = e->Next) {
        ASSERT_EQ(e->Prev, prev);
        if (e == list.Current) currentFound = true;
        ++seen;
        // This also ends the walk if the links form a ring, which would otherwise loop for ever.
        ASSERT_LE(seen, header.Count) << "more elements than counted";
    }
    EXPECT_EQ(header.Last, prev);
    EXPECT_EQ(seen, header.Count);
    EXPECT_TRUE(currentFound) << "the cursor is not on an element of the list";
}

std::vector<int32_t> Contents(const ListVariable& list) {
    std::vector<int32_t> values;
    // Walks the links directly, so reading the contents does not move the cursor under test.
    for (ListElement* e = list.Header->First; e; e = e->Next) values.push_back(Value(e));
    return values;
}

// Runs a tiny program on the list: "i7" inserts 7, "r" resets, "n" steps (appending the value
// stepped to, or "-" for null, to the returned log), "d" deletes. Checks the list after each.
std::string RunProgram(ListVariable& list, const std::string& program) {
    std::string log;
    for (size_t i = 0; i < program.size(); ++i) {
        char op = program[i];
        if (op == 'i') {
            size_t end = i + 1;
            while (end < program.size() && isdigit(static_cast<unsigned char>(program[end])))
                ++end;
            ListElement* element = InsertElement(list);
            EXPECT_NE(element, nullptr);
            EXPECT_EQ(Value(element), 0) << "new payloads start zero";
            Value(element) = std::stoi(program.substr(i + 1, end - i - 1));
            // Stops on the last digit because the loop adds one. For "i10n", end is 3, i becomes
            // 2, and the next operation read is the "n" at 3.
            i = end - 1;
        } else if (op == 'r') {
            ResetList(list);
        } else if (op == 'n') {
            ListElement* element = NextElement(list);
            log += element ? std::to_string(Value(element)) : "-";
            log += ' ';
        } else if (op == 'd') {
            DeleteElement(list);
        }
        ExpectSound(list);
    }
    return log;
}

class ListTest : public AppHeapTest {
protected:
    void SetUp() override {
        AppHeapTest::SetUp();
        CreateList(list_, sizeof(int32_t));
        ASSERT_NE(list_.Header, nullptr);
    }
    // Starts with a null Header, so the first CreateList finds no old list to free.
    ListVariable list_ = {};
};

struct CursorCase {
    const char* name;
    const char* program;
    const char* log;                    // what the steps returned
    std::vector<int32_t> contents;      // the list afterwards, first to last
    int32_t current;                    // value of the current element, -1 for none
};

// GoogleTest finds this function by its name and argument type, and so shows the program in its
// messages instead of the raw bytes of the case.
void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.program; }

class ListCursorTest : public ListTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(ListCursorTest, Program) {
    const CursorCase& c = GetParam();
    EXPECT_EQ(RunProgram(list_, c.program), c.log);
    EXPECT_EQ(Contents(list_), c.contents);
    // -1 can stand for no current element because the programs insert only digits, which are never
    // negative.
    EXPECT_EQ(list_.Current ? Value(list_.Current) : -1, c.current);
    EXPECT_EQ(CountElements(list_), static_cast<int32_t>(c.contents.size()));
}

// Deleting moves the cursor to the predecessor, or to null if the first element went, so the next
// step gives the follower. In "i1i2i3rnndn" the walk reaches 2, the delete puts the cursor on 1,
// and the step returns 3. In "i1i2rndd" deleting 1 leaves no cursor, so the second delete has
// nothing to act on. Stepping past the end returns null but leaves the cursor on the last element,
// which is why a later insert appends.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListCursorTest,
    ::testing::Values(
        CursorCase{"EmptyStepThenInsert", "nni1", "- - ", {1}, 1},
        CursorCase{"InsertGoesBehindCurrent", "i1i2i3", "", {1, 2, 3}, 3},
        CursorCase{"InsertAfterResetGoesToFront", "i1i2ri9", "", {9, 1, 2}, 9},
        CursorCase{"EndOfWalkStaysOnLast", "i1i2rnnnn", "1 2 - - ", {1, 2}, 2},
        CursorCase{"InsertAfterWalkAppends", "i1i2rnnni3", "1 2 - ", {1, 2, 3}, 3},
        CursorCase{"DeleteFirstThenStepGivesNewFirst", "i1i2i3rndn", "1 2 ", {2, 3}, 2},
        CursorCase{"DeleteMiddleContinuesWithFollower", "i1i2i3rnndn", "1 2 3 ", {1, 3}, 3},
        CursorCase{"DeleteLastEndsTheWalk", "i1i2i3rnnndn", "1 2 3 - ", {1, 2}, 2},
        CursorCase{"DeleteEverythingVisitsEachOnce", "i1i2i3rndndndn", "1 2 3 - ", {}, -1},
        CursorCase{"TwoDeletesTakeThePredecessor", "i1i2i3rnnndd", "1 2 3 ", {1}, 1},
        CursorCase{"DeleteAfterFirstGoneDoesNothing", "i1i2rndd", "1 ", {2}, -1},
        CursorCase{"InsertWhereDeletedStood", "i1i2i3rnndi7", "1 2 ", {1, 7, 3}, 7},
        CursorCase{"DeleteWithoutCurrentDoesNothing", "i1rd", "", {1}, -1},
        CursorCase{"DeleteOnlyElement", "i1dn", "- ", {}, -1}),
    [](const ::testing::TestParamInfo<CursorCase>& param) { return param.param.name; });

TEST_F(ListTest, NestedWalksKeepTheirOwnCursors) {
    ListVariable other = {};
    CreateList(other, sizeof(int32_t));
    RunProgram(list_, "i1i2i3");
    RunProgram(other, "i10i11i12i13");
    // For every element of the outer list, delete the first even value of the inner one.
    std::vector<int32_t> outerSeen;
    ResetList(list_);
    // The inner list starts as 10, 11, 12, 13. The first outer element removes 10, the second
    // passes 11 and removes 12, and the third finds no even value, which leaves 11 and 13.
    while (ListElement* outer = NextElement(list_)) {
        outerSeen.push_back(Value(outer));
        ResetList(other);
        while (ListElement* inner = NextElement(other)) {
            if (Value(inner) % 2 == 0) {
                DeleteElement(other);
                break;
            }
        }
        ExpectSound(other);
        EXPECT_EQ(list_.Current, outer);
    }
    EXPECT_EQ(outerSeen, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Contents(other), (std::vector<int32_t>{11, 13}));
}

TEST_F(ListTest, CountIsInsertionsLessDeletions) {
    for (int i = 0; i < 10; ++i) InsertElement(list_);
    ResetList(list_);
    int deleted = 0;
    // Each of the first four rounds deletes the front element, which resets the cursor to null, so
    // the next step gives the new front. The other six elements are then only walked: 10 - 4 = 6.
    while (NextElement(list_)) {
        if (deleted < 4) {
            DeleteElement(list_);
            ++deleted;
        }
    }
    EXPECT_EQ(CountElements(list_), 6);
    ExpectSound(list_);
}

// On a heap that holds exactly one list of three elements, a second CreateList on the same
// variable can only fill three elements again if the first list's memory was given back.
TEST_F(ListTest, CreateListFreesTheOldListAndOutOfMemoryChangesNothing) {
    // The limit counts the header and three elements with their payloads, so the fourth insert in
    // each round must fail.
    UseAppHeap(sizeof(LinkedList) + 3 * (sizeof(ListElement) + sizeof(int32_t)));
    ListVariable list = {};
    for (int round = 0; round < 3; ++round) {
        CreateList(list, sizeof(int32_t));
        ASSERT_NE(list.Header, nullptr) << round;
        EXPECT_EQ(CountElements(list), 0);
        RunProgram(list, "i1i2i3");
        EXPECT_EQ(InsertElement(list), nullptr);
        EXPECT_EQ(Contents(list), (std::vector<int32_t>{1, 2, 3}));
        // The failed insert must leave the cursor on the last element, not only the contents
        // unchanged.
        EXPECT_EQ(Value(list.Current), 3);
    }
    FreeList(list);
    EXPECT_EQ(list.Header, nullptr);
    FreeList(list);  // a second FreeList does nothing
    EXPECT_EQ(InsertElement(list), nullptr);
    EXPECT_EQ(NextElement(list), nullptr);
    EXPECT_EQ(CountElements(list), 0);
}

TEST_F(ListTest, ClearListEmptiesButKeepsTheHeader) {
    // The final "rn" puts the cursor on the first element, so that clearing has a cursor to reset.
    RunProgram(list_, "i1i2i3rn");
    LinkedList* header = list_.Header;
    ClearList(list_);
    EXPECT_EQ(list_.Header, header);
    EXPECT_EQ(list_.Current, nullptr);
    EXPECT_EQ(CountElements(list_), 0);
    ExpectSound(list_);
    // ElementSize covers the links as well as the payload, and must survive clearing for later
    // inserts to allocate the right size.
    EXPECT_EQ(header->ElementSize, sizeof(ListElement) + sizeof(int32_t));
}

}  // namespace

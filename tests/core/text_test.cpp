/*
 * Checks the operations that build texts in one shared arena and copy them out to string
 * variables, both of which live in StringHeap. A text is written at an arena offset,
 * StringArena.Length then marks its end, and setting Length back gives the space up for the next
 * text. Each test starts on a fresh arena and destroys the heap at its end. The last test swaps in
 * a heap of fixed size to see what survives when memory runs out.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "platform/heap.h"

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override { InitStringArena(); }
    // Destroying the heap frees the arena buffer and any variable still in it, so the pointer and
    // the arena record are cleared afterwards and nothing dangles.
    void TearDown() override {
        HeapDestroy(StringHeap);
        StringHeap = nullptr;
        StringArena = {};
    }
    // The text at an arena offset.
    static std::string At(int32_t offset) { return StringArena.Buffer + offset; }
};

TEST_F(TextTest, TheFirstNumberTextGrowsTheArena) {
    EXPECT_EQ(StringArena.Capacity, 16);
    EXPECT_EQ(StringArena.Length, 0);
    // One digit would fit into 16 bytes, yet the arena grows, so the space reserved for a number
    // is larger than its text. The heap block is 5 bytes longer than Capacity.
    IntToText(5, 0);
    EXPECT_EQ(StringArena.Capacity, 32 + 16384);
    EXPECT_EQ(HeapSize(StringHeap, 0, StringArena.Buffer), size_t{32 + 16384 + 5});
    EXPECT_EQ(StringArena.Length, 1);
}

TEST_F(TextTest, IntToText) {
    struct Case {
        int32_t value;
        const char* text;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so its digits cannot come from a plain
    // signed negation.
    for (Case c : {Case{0, "0"}, Case{7, "7"}, Case{-5, "-5"}, Case{2147483647, "2147483647"},
                   Case{INT32_MIN, "-2147483648"}, Case{1000000, "1000000"}}) {
        int32_t start = StringArena.Length;
        IntToText(c.value, start);
        EXPECT_EQ(At(start), c.text);
        EXPECT_EQ(StringArena.Length, start + static_cast<int32_t>(std::string(c.text).size()));
        StringArena.Length = start;
    }
}

TEST_F(TextTest, RightText) {
    struct Case {
        const char* text;
        int32_t n;
        const char* result;
    };
    // A count beyond the length gives the whole text; zero, a negative count or a null source
    // gives an empty one.
    for (Case c : {Case{"987", 1, "7"}, Case{"987", 2, "87"}, Case{"987", 3, "987"},
                   Case{"987", 5, "987"}, Case{"987", 0, ""}, Case{"987", -3, ""},
                   Case{nullptr, 2, ""}, Case{"", 2, ""}}) {
        RightText(c.text, c.n, 0);
        EXPECT_EQ(At(0), c.result) << (c.text ? c.text : "null") << " " << c.n;
        EXPECT_EQ(StringArena.Length, static_cast<int32_t>(std::string(c.result).size()));
        StringArena.Length = 0;
    }
}

// The source is a number text in the arena, and the reservation for the result does not fit,
// so the arena grows (and, under the address sanitizer, moves) while RightText copies from it.
TEST_F(TextTest, RightTextOfAnArenaTextThatMoves) {
    IntToText(1, 0);
    StringArena.Length = 0;
    IntToText(1234567, 0);
    StringArena.Length += 1;  // the number's zero byte now lies inside the used part
    int32_t capacity = StringArena.Capacity;
    // Length is 8 here, seven digits and the zero byte, so this takes capacity - 17 bytes from
    // offset 8 and leaves 9 free.
    ReserveArenaText(capacity - 9 - StringArena.Length, StringArena.Length);
    ASSERT_EQ(StringArena.Capacity, capacity);
    int32_t at = StringArena.Length;
    // The source pointer leads into the arena itself, so the copy has to follow the buffer when
    // growing moves it.
    RightText(StringArena.Buffer, 5, at);
    EXPECT_GT(StringArena.Capacity, capacity);
    EXPECT_EQ(At(at), "34567");
    EXPECT_EQ(At(0), "1234567");
}

TEST_F(TextTest, TextToInt) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Blanks are skipped, one sign is taken, and reading stops at the first character that is no
    // digit. Larger values wrap to 32 bits: 4294967297 is 2^32 + 1 and gives 1.
    for (Case c : {Case{"  \t-42x", -42}, Case{"+7", 7}, Case{"12 34", 12}, Case{"- 5", 0},
                   Case{"abc", 0}, Case{"", 0}, Case{nullptr, 0}, Case{"4294967297", 1},
                   Case{"-2147483648", INT32_MIN}, Case{"2147483648", INT32_MIN},
                   Case{"007", 7}, Case{"+-3", 0}}) {
        EXPECT_EQ(TextToInt(c.text), c.value) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(TextLength(nullptr), 0);
    EXPECT_EQ(TextLength("abc"), 3);
}

// The game's HUD text: a number with " %" appended, then the space given back.
TEST_F(TextTest, ExpressionsReuseTheSameOffsetsWithoutReallocating) {
    // This first number makes the arena grow, so the buffer address noted below should hold for
    // the whole loop.
    IntToText(0, 0);
    StringArena.Length = 0;
    char* buffer = StringArena.Buffer;
    for (int32_t value : {75, 100, 0}) {
        int32_t start = StringArena.Length;
        IntToText(value, start);
        AppendText(" %");
        EXPECT_EQ(At(start), std::to_string(value) + " %");
        StringArena.Length = start;
    }
    EXPECT_EQ(StringArena.Buffer, buffer);
    EXPECT_EQ(StringArena.Length, 0);
}

TEST_F(TextTest, AppendNullOnlyTerminates) {
    IntToText(42, 0);
    // Overwrites the zero byte behind "42", so the last check passes only if the append writes it
    // again.
    StringArena.Buffer[2] = 'x';
    AppendText(nullptr);
    EXPECT_EQ(StringArena.Length, 2);
    EXPECT_EQ(At(0), "42");
}

TEST_F(TextTest, AssignStringResizesAndGivesTheSpaceBack) {
    char* variable = nullptr;
    // Lengths of 7, 1 and 11 make the variable's block shrink and then grow: 12, 6 and 16 bytes
    // with the 5 extra.
    for (int32_t value : {1234567, 5, -2147483647}) {
        IntToText(value, 0);
        AssignString(variable, 0);
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(std::string(variable), std::to_string(value));
        EXPECT_EQ(HeapSize(StringHeap, 0, variable), std::to_string(value).size() + 5);
        EXPECT_EQ(StringArena.Length, 0);
    }
    FreeString(variable);
    FreeString(nullptr);
}

TEST_F(TextTest, CopyTextTerminates) {
    char out[8] = "xxxxxxx";
    CopyText(out, "abcdef", 3);
    EXPECT_EQ(std::string(out), "abc");
}

// StringHeap holds the 21-byte arena, one 7-byte variable block, and 5 bytes more.
TEST_F(TextTest, WithoutMemoryTheArenaAndVariablesStayAsTheyWere) {
    HeapDestroy(StringHeap);
    StringHeap = HeapCreate(HEAP_NO_SERIALIZE, 0, 21 + 7 + 5);
    // The 21 bytes are the capacity of 16 plus the 5 extra bytes that each arena block has.
    StringArena = {static_cast<char*>(HeapAlloc(StringHeap, 0, 21)), 0, 16};
    char* buffer = StringArena.Buffer;
    EXPECT_EQ(IntToText(5, 0), nullptr);
    EXPECT_EQ(AppendText("a text longer than the arena"), nullptr);
    EXPECT_EQ(StringArena.Buffer, buffer);
    EXPECT_EQ(StringArena.Length, 0);
    EXPECT_EQ(StringArena.Capacity, 16);

    // Small texts still fit without growing.
    ASSERT_NE(RightText("abc", 2, 0), nullptr);
    char* variable = nullptr;
    // "bc" takes a block of 2 + 5 = 7 bytes, which leaves 5 in the heap.
    AssignString(variable, 0);
    ASSERT_NE(variable, nullptr);
    // Ten characters fit the arena but need a 15-byte variable block. Even the old 7 bytes and the
    // 5 spare ones make just 12, so the assignment fails, keeps "bc" and still gives the arena
    // space back.
    CopyText(ReserveArenaText(10, 0), "0123456789", 10);
    AssignString(variable, 0);
    EXPECT_EQ(std::string(variable), "bc");
    EXPECT_EQ(StringArena.Length, 0);
    FreeString(variable);
}

}  // namespace

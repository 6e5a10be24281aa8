/*
 * Checks the Win32-style heap calls: zero filling, resizing, the size limit, refusal of bad
 * arguments and release of everything on destruction. Each test creates its own heaps and destroys
 * them at the end, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/heap.h"

namespace {

bool AllZero(const void* block, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

TEST(Heap, ZeroFilledBlocksAndGrowthKeepContents) {
    HANDLE heap = HeapCreate(0, 4096, 0);
    ASSERT_NE(heap, nullptr);
    auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 100));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(AllZero(block, 100));
    EXPECT_EQ(HeapSize(heap, 0, block), 100u);

    // A nonzero pattern tells the old contents apart from the zero-filled growth: after the resize
    // bytes 0 to 99 must still be 0xAB and bytes 100 to 99999 must be 0.
    std::memset(block, 0xAB, 100);
    block = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 100000));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], 0xAB) << i;
    EXPECT_TRUE(AllZero(block + 100, 100000 - 100));

    block = static_cast<unsigned char*>(HeapReAlloc(heap, 0, block, 10));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(block[i], 0xAB) << i;
    EXPECT_EQ(HeapSize(heap, 0, block), 10u);
    EXPECT_TRUE(HeapFree(heap, 0, block));
    EXPECT_TRUE(HeapDestroy(heap));
}

// The leak checker of the sanitizer build fails this test if destroying leaves blocks behind.
TEST(Heap, DestroyReleasesEveryBlock) {
    HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 1024, 0);
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i) blocks.push_back(HeapAlloc(heap, 0, 16 + i));
    for (int i = 0; i < 1000; i += 3) HeapFree(heap, 0, blocks[i]);
    // The two loops touch different blocks: indices 0, 3, 6 are freed, 1, 4, 7 are grown, and 2,
    // 5, 8 stay as allocated. Destroying thus meets freed, resized and untouched blocks together.
    for (int i = 1; i < 1000; i += 3) blocks[i] = HeapReAlloc(heap, 0, blocks[i], 5000);
    EXPECT_TRUE(HeapDestroy(heap));
}

TEST(Heap, MaximumSizeRefusesAndFreeingMakesRoom) {
    HANDLE heap = HeapCreate(0, 0, 1000);
    void* a = HeapAlloc(heap, 0, 600);
    ASSERT_NE(a, nullptr);
    // The limit counts requested bytes exactly: 600 + 401 = 1001 is refused, while 600 + 400 =
    // 1000 below just fits.
    EXPECT_EQ(HeapAlloc(heap, 0, 401), nullptr);
    void* b = HeapAlloc(heap, HEAP_ZERO_MEMORY, 400);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(HeapAlloc(heap, 0, 1), nullptr);

    // A refused resize leaves the block as it was.
    std::memset(a, 7, 600);
    EXPECT_EQ(HeapReAlloc(heap, 0, a, 601), nullptr);
    EXPECT_EQ(HeapSize(heap, 0, a), 600u);
    EXPECT_EQ(static_cast<unsigned char*>(a)[599], 7);

    EXPECT_TRUE(HeapFree(heap, 0, b));
    // With b gone, the block may grow to the full 1000. Its old 600 bytes are not counted on top
    // of the new size.
    EXPECT_NE(HeapReAlloc(heap, 0, a, 1000), nullptr);
    HeapDestroy(heap);
}

TEST(Heap, RefusesNullAndForeignBlocks) {
    HANDLE first = HeapCreate(0, 0, 0);
    HANDLE second = HeapCreate(0, 0, 0);
    void* block = HeapAlloc(first, 0, 8);
    EXPECT_FALSE(HeapFree(second, 0, block));
    EXPECT_EQ(HeapReAlloc(second, 0, block, 16), nullptr);
    EXPECT_FALSE(HeapFree(first, 0, nullptr));
    EXPECT_FALSE(HeapFree(nullptr, 0, block));
    EXPECT_EQ(HeapAlloc(nullptr, 0, 8), nullptr);
    EXPECT_FALSE(HeapDestroy(nullptr));
    // Succeeds only because the refused calls above left the block allocated in its own heap.
    EXPECT_TRUE(HeapFree(first, 0, block));
    HeapDestroy(first);
    HeapDestroy(second);
}

}  // namespace

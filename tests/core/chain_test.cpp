/*
 * Builds chains on a heap made fresh for each test and checks that links and payloads survive
 * removals and a failed allocation. A new node becomes the head of the chain. Its payload lies
 * directly behind the node, and the payload pointer is what names the node to remove.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/chain.h"
#include "platform/heap.h"

namespace {

class ChainTest : public ::testing::Test {
protected:
    void SetUp() override { CreateNodeHeap(); }
    void TearDown() override { DestroyNodeHeap(); }

    // Payloads from newest to oldest, after checking the links both ways.
    static std::vector<int32_t> Walk(ChainNode* chain) {
        std::vector<int32_t> values;
        ChainNode* newer = nullptr;
        for (ChainNode* node = chain; node; newer = node, node = node->Next) {
            EXPECT_EQ(node->Prev, newer);
            values.push_back(*reinterpret_cast<int32_t*>(node + 1));
        }
        return values;
    }
    static int32_t* Add(ChainNode*& chain, int32_t value) {
        int32_t* payload = static_cast<int32_t*>(AddChainNode(chain, sizeof(int32_t)));
        EXPECT_NE(payload, nullptr);
        EXPECT_EQ(*payload, 0);
        *payload = value;
        return payload;
    }
};

TEST_F(ChainTest, RemovingNewestOldestAndMiddleKeepsTheLinks) {
    struct Case {
        int remove;  // index of the node to remove, in order of adding
        std::vector<int32_t> left;
    };
    for (Case c : {Case{2, {2, 1}}, Case{0, {3, 2}}, Case{1, {3, 1}}}) {
        ChainNode* chain = nullptr;
        // A braced list is evaluated left to right, so index 0 is the oldest node. Removing index
        // 2 takes value 3 and leaves 2, 1.
        int32_t* payloads[3] = {Add(chain, 1), Add(chain, 2), Add(chain, 3)};
        ASSERT_EQ(Walk(chain), (std::vector<int32_t>{3, 2, 1}));
        RemoveChainNode(chain, payloads[c.remove]);
        EXPECT_EQ(Walk(chain), c.left) << c.remove;
        while (chain) RemoveChainNode(chain, chain + 1);
    }
}

TEST_F(ChainTest, NoNodeWhenTheHeapIsFull) {
    HANDLE unlimited = NodeHeap;
    // The size limit leaves room for one node with its 8 bytes, so the second add must fail
    // without changing the head.
    NodeHeap = HeapCreate(0, 0, sizeof(ChainNode) + 8);
    ChainNode* chain = nullptr;
    EXPECT_NE(AddChainNode(chain, 8), nullptr);
    ChainNode* newest = chain;
    EXPECT_EQ(AddChainNode(chain, 8), nullptr);
    EXPECT_EQ(chain, newest);
    EXPECT_EQ(Walk(chain).size(), 1u);
    HeapDestroy(NodeHeap);
    NodeHeap = unlimited;
}

}  // namespace

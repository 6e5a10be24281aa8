/*
 * Links and unlinks heap blocks laid out as two links followed by a payload. Callers keep the
 * payload address, and removal steps back one ChainNode from it to find the block to free.
 */
#include "core/chain.h"

#include "platform/heap.h"

HANDLE NodeHeap = nullptr;

void CreateNodeHeap() { NodeHeap = HeapCreate(0, 1024, 0); }

void DestroyNodeHeap() {
    if (NodeHeap) HeapDestroy(NodeHeap);
    NodeHeap = nullptr;
}

void* AddChainNode(ChainNode*& chain, uint32_t payloadSize) {
    ChainNode* node = static_cast<ChainNode*>(
        HeapAlloc(NodeHeap, HEAP_ZERO_MEMORY, sizeof(ChainNode) + size_t{payloadSize}));
    if (!node) return nullptr;
    node->Next = chain;
    node->Prev = nullptr;
    if (chain) chain->Prev = node;
    chain = node;
    return node + 1;
}

void RemoveChainNode(ChainNode*& chain, void* payload) {
    if (!payload) return;
    ChainNode* node = static_cast<ChainNode*>(payload) - 1;
    if (node == chain) {
        // The newest node is the one the chain variable points to, so the variable must move on
        // before the block is freed.
        chain = node->Next;
        if (chain) chain->Prev = nullptr;
    } else {
        if (node->Prev) node->Prev->Next = node->Next;
        if (node->Next) node->Next->Prev = node->Prev;
    }
    HeapFree(NodeHeap, 0, node);
}

// Chains of nodes from NodeHeap: doubly linked, entered at the newest end. Users hold and pass
// the nodes' payload addresses, never the nodes themselves.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

struct ChainNode {
    ChainNode* Next;  // the next older node, null at the oldest
    ChainNode* Prev;  // the next newer node, null at the newest
    // the payload follows, zero-filled
};

// The heap of chain nodes; null until CreateNodeHeap.
extern HANDLE NodeHeap;

// Creates NodeHeap (1024 bytes to start, growable).
void CreateNodeHeap();

// Destroys NodeHeap with every node still in it.
void DestroyNodeHeap();

// A new zero-filled node that becomes the chain's newest; its payload, or null (nothing linked)
// when NodeHeap cannot supply it. chain points to the newest node, null when empty.
void* AddChainNode(ChainNode*& chain, uint32_t payloadSize);

// Unlinks the node of payload from the chain and frees it.
void RemoveChainNode(ChainNode*& chain, void* payload);

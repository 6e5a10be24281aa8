// A fresh AppHeap for each test, optionally capped, destroyed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "platform/heap.h"

class AppHeapTest : public ::testing::Test {
protected:
    void SetUp() override { UseAppHeap(0); }
    void TearDown() override {
        HeapDestroy(GameState.AppHeap);
        GameState = {};
    }
    // Replaces AppHeap (and everything in it) by a new heap of at most maximumSize bytes.
    void UseAppHeap(size_t maximumSize) {
        if (GameState.AppHeap) HeapDestroy(GameState.AppHeap);
        GameState = {};
        GameState.AppHeap = HeapCreate(0, 4096, maximumSize);
        ASSERT_NE(GameState.AppHeap, nullptr);
    }
};

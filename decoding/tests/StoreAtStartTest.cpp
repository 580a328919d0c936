// SPDX-License-Identifier: GPL-3.0-or-later
//
// The store as the program starts, before anything touched it: its own executable, so no other
// test has run first.
#include <gtest/gtest.h>

#include "RecordStore.h"

namespace {

using Module1::Records;

TEST(RecordStore, StartsEmptyWithEverySlotZero) {
    EXPECT_EQ(Module1::RecordCount, 0);
    EXPECT_EQ(Module1::FramesFound, 0);
    EXPECT_TRUE(Module1::CurrentLine.empty());
    for (int slot = 1; slot <= Module1::RecordSlots; ++slot) {
        for (int q = 1; q <= Module1::QuantityCount; ++q)
            EXPECT_EQ(Records(slot).Value(q), 0.0);
    }
}

}  // namespace

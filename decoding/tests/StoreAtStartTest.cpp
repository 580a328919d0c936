// SPDX-License-Identifier: GPL-3.0-or-later
//
// The store as the program starts, before anything touched it: its own executable, so no other
// test has run first.
#include <gtest/gtest.h>

#include "RecordStore.h"
#include "TestSupport.h"

namespace {

TEST(RecordStore, StartsEmptyWithEverySlotZero) {
    EXPECT_EQ(Module1::RecordCount, 0);
    EXPECT_EQ(Module1::FramesFound, 0);
    EXPECT_TRUE(Module1::CurrentLine.empty());
    EXPECT_EQ(TestSupport::Snapshot(), TestSupport::StoreValues{});
}

}  // namespace

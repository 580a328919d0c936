// SPDX-License-Identifier: GPL-3.0-or-later
#include <stdexcept>

#include "StoreFixture.h"

namespace {

using Module1::Records;

// Checks that the store accepts slots 1 to 100 and quantities 1 to 3, throws outside them, and
// keeps its values apart.
TEST_F(FreshStore, IndexesOutsideTheStoreThrow) {
    for (const int slot : {-1, 0, 101, 32767}) {
        EXPECT_THROW(Records(slot), std::out_of_range) << "slot " << slot;
    }
    for (const int q : {0, 4, -3}) {
        EXPECT_THROW(Records(1).Value(q), std::out_of_range) << "quantity " << q;
    }
    // Access through a const reference must check the same bounds.
    const auto& readOnly = Records;
    EXPECT_THROW(readOnly(101).Value(1), std::out_of_range);
    EXPECT_THROW(readOnly(1).Value(0), std::out_of_range);
}

TEST_F(FreshStore, SlotsAndQuantitiesAreDistinct) {
    Records(1).Value(1) = 1.5;
    Records(1).Value(3) = 3.5;
    Records(100).Value(2) = -2.5;
    EXPECT_EQ(Records(1).Value(1), 1.5);
    EXPECT_EQ(Records(1).Value(2), 0.0);
    EXPECT_EQ(Records(1).Value(3), 3.5);
    // Slot 99 borders the written slot 100; its zero shows that the write did not spill over.
    EXPECT_EQ(Records(99).Value(2), 0.0);
    EXPECT_EQ(Records(100).Value(2), -2.5);
}

}  // namespace

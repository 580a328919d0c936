// SPDX-License-Identifier: GPL-3.0-or-later
//
// The record store is program-wide data; each test starts from the store as the program starts.
#pragma once

#include <gtest/gtest.h>

#include "RecordStore.h"

class FreshStore : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int slot = 1; slot <= Module1::RecordSlots; ++slot) {
            for (int q = 1; q <= Module1::QuantityCount; ++q)
                Module1::Records(slot).Value(q) = 0.0;
        }
        Module1::RecordCount = 0;
        Module1::FramesFound = 0;
        Module1::CurrentLine.clear();
    }
};

// SPDX-License-Identifier: GPL-3.0-or-later
//
// The record store is program-wide data; each test starts from the store as the program starts.
#pragma once

#include <gtest/gtest.h>

#include "TestSupport.h"

class FreshStore : public ::testing::Test {
  protected:
    void SetUp() override { TestSupport::ResetStore(); }
};

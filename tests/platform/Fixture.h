#pragma once

#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/Stage.h"

// A fresh player per test: new stage, manual clock, 24 fps.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { pf::runtime().resetForTest(); }
  void TearDown() override { pf::runtime().resetForTest(); }
  pf::Stage& stage() { return pf::runtime().stage(); }
};

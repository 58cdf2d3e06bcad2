// Tests of the platform alone that touch its modules' state: the machine
// is fresh before each test and made fresh again after it, so nothing one
// test leaves behind (an exit procedure, a setting, a handler) reaches
// another, in whatever order they run.
#pragma once

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace platform {

class FreshMachineTest : public testing::Test {
 protected:
  void SetUp() override { ResetMachine(); }
  void TearDown() override { ResetMachine(); }
};

}  // namespace platform

#include "platform/machine.h"

#include <gtest/gtest.h>

#include "platform/cpu.h"

namespace platform {
namespace {

TEST(MachineTest, FreshMachineIsVgaColourInMode3) {
  ResetMachine();
  Registers regs;
  regs.ax = 0x0F00;
  Intr(0x10, regs);
  EXPECT_EQ(regs.Al(), 3);
  EXPECT_EQ(regs.Ah(), 80);
}

}  // namespace
}  // namespace platform

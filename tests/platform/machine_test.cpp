#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/cpu.h"

namespace platform {
namespace {

TEST(MachineTest, FreshMachineIsVgaColourInMode3WithoutTerminal) {
  ResetMachine();
  Registers regs;
  regs.ax = 0x0F00;
  Intr(0x10, regs);
  EXPECT_EQ(regs.Al(), 3);
  EXPECT_EQ(regs.Ah(), 80);
  EXPECT_FALSE(Settings().use_terminal);
  EXPECT_TRUE(Settings().ems_enabled);
}

struct EnvironmentCase {
  const char* no_color;
  const char* adapter;
  const char* rows;
  const char* ems;
  Adapter expected_adapter;
  int expected_rows;
  bool expected_ems;
  int expected_ems_kilobytes;
};

constexpr EnvironmentCase kEnvironments[] = {
    {nullptr, nullptr, nullptr, nullptr, Adapter::kVgaColour, 0, true, 1024},
    {"1", nullptr, nullptr, nullptr, Adapter::kMono, 0, true, 1024},
    {"", nullptr, nullptr, nullptr, Adapter::kVgaColour, 0, true, 1024},  // empty NO_COLOR does not count
    {"1", "ega", nullptr, nullptr, Adapter::kEgaColour, 0, true, 1024},
    {nullptr, "CGA", "43", "off", Adapter::kCga, 43, false, 1024},
    {nullptr, "vga-mono", "30", "2048", Adapter::kVgaMono, 0, true, 2048},
    {nullptr, "hercules", "50", "on", Adapter::kVgaColour, 50, true, 1024},
    {nullptr, "mcga-mono", nullptr, nullptr, Adapter::kMcgaMono, 0, true, 1024},
    {nullptr, "mda", nullptr, nullptr, Adapter::kMono, 0, true, 1024},
};

class EnvironmentTest : public testing::TestWithParam<EnvironmentCase> {
 protected:
  static void Put(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const char* name : {"NO_COLOR", "DOCREADER_ADAPTER", "DOCREADER_ROWS", "DOCREADER_EMS"}) unsetenv(name);
    ResetMachine();
  }
};

TEST_P(EnvironmentTest, SettingsComeFromTheEnvironment) {
  const EnvironmentCase& c = GetParam();
  Put("NO_COLOR", c.no_color);
  Put("DOCREADER_ADAPTER", c.adapter);
  Put("DOCREADER_ROWS", c.rows);
  Put("DOCREADER_EMS", c.ems);
  LoadSettingsFromEnvironment();
  EXPECT_EQ(Settings().adapter, c.expected_adapter);
  EXPECT_EQ(Settings().rows, c.expected_rows);
  EXPECT_EQ(Settings().ems_enabled, c.expected_ems);
  EXPECT_EQ(Settings().ems_kilobytes, c.expected_ems_kilobytes);
  EXPECT_TRUE(Settings().use_terminal);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentTest, testing::ValuesIn(kEnvironments));

}  // namespace
}  // namespace platform

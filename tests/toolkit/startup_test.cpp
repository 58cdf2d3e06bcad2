// The toolkit's start-up and detection against each adapter the machine models.
#include <gtest/gtest.h>

#include "platform/bios/video_bios.h"
#include "platform/machine/machine.h"
#include "platform/runtime/console.h"
#include "tests/toolkit/test_machine.h"
#include "toolkit/blink.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"

namespace toolkit_test {
namespace {

using platform::Adapter;

// One adapter and what start-up must make of it. The fields are stated separately, because
// segment, colour, mode and class do not follow from each other: McgaMono has no colour but uses
// segment B800h.
struct AdapterCase {
  const char* name;
  Adapter adapter;
  std::uint16_t segment;
  bool snow;
  bool colour;
  bool ega_vga;
  bool mono_mode;
  std::uint8_t adapter_class;
  std::uint16_t normal_cursor;  // ShowCursor's CX
};

void PrintTo(const AdapterCase& c, std::ostream* out) { *out << c.name; }

class AdapterStartTest : public ::testing::TestWithParam<AdapterCase> {
 protected:
  // The started modules outlive the test object, so they are reset here as well as at the top of
  // StartTestMachine; no case leaves its adapter to the next test.
  void TearDown() override { app::ResetFloors(); }
};

TEST_P(AdapterStartTest, DetectsTheDisplayAndSetsBothSnowSwitches) {
  const AdapterCase& c = GetParam();
  StartTestMachine(c.adapter);
  EXPECT_EQ(toolkit::VideoSegment(), c.segment);
  EXPECT_EQ(toolkit::TargetSegment(), c.segment);
  EXPECT_EQ(toolkit::SnowCheck(), c.snow);
  EXPECT_EQ(platform::ConsoleSnowCheck(), c.snow) << "the console waits exactly when the toolkit does";
  EXPECT_EQ(toolkit::IsColourDisplay(), c.colour);
  EXPECT_EQ(toolkit::IsEgaVgaPresent(), c.ega_vga);
  EXPECT_EQ(toolkit::IsMonoMode(), c.mono_mode);
  toolkit::ShowCursor();
  EXPECT_EQ(platform::VideoBios().cursor_shape, c.normal_cursor);

  // What reaches the screen lands where the presenter looks.
  toolkit::WriteAttrStr(3, 2, 0x1F, "ok");
  // A cell is two bytes, character then attribute, and columns and rows count from 1. Column 3 of
  // row 2 is cell 1 * 80 + 2 = 82, so 'o' is at byte 164 and the attribute of 'k' at byte 167.
  EXPECT_EQ(platform::CurrentScreenState().cells[(1 * 80 + 2) * 2], 'o');
  EXPECT_EQ(platform::CurrentScreenState().cells[(1 * 80 + 3) * 2 + 1], 0x1F);
}

TEST_P(AdapterStartTest, BlinkSwitchByTheAdaptersClass) {
  const AdapterCase& c = GetParam();
  StartTestMachine(c.adapter);
  // Blinking must be on beforehand, or the mono cases could not show that DisableBlink leaves it
  // alone.
  ASSERT_TRUE(platform::VideoBios().blink_enabled);
  toolkit::DisableBlink(c.adapter_class);
  // DisableBlink does nothing for the mono class, so blinking stays on there and goes off for the
  // other classes.
  EXPECT_EQ(platform::CurrentScreenState().blink_enabled, c.adapter_class == toolkit::AdapterMono);
  toolkit::EnableBlink(c.adapter_class);
  EXPECT_TRUE(platform::CurrentScreenState().blink_enabled);
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Adapters, AdapterStartTest,
    ::testing::Values(
        AdapterCase{"VgaColour", Adapter::VgaColour, 0xB800, false, true, true, false, toolkit::AdapterEgaVga, 0x0607},
        AdapterCase{"VgaMono", Adapter::VgaMono, 0xB000, false, false, true, true, toolkit::AdapterMono, 0x0C0D},
        AdapterCase{"McgaColour", Adapter::McgaColour, 0xB800, false, true, true, false, toolkit::AdapterEgaVga,
                    0x0607},
        AdapterCase{"McgaMono", Adapter::McgaMono, 0xB800, false, false, true, false, toolkit::AdapterMono, 0x0607},
        AdapterCase{"EgaColour", Adapter::EgaColour, 0xB800, false, true, true, false, toolkit::AdapterEgaVga, 0x0607},
        AdapterCase{"EgaMono", Adapter::EgaMono, 0xB000, false, false, true, true, toolkit::AdapterMono, 0x0C0D},
        AdapterCase{"Cga", Adapter::Cga, 0xB800, true, true, false, false, toolkit::AdapterCga, 0x0607},
        AdapterCase{"Mono", Adapter::Mono, 0xB000, false, false, false, true, toolkit::AdapterMono, 0x0C0D}),
    [](const ::testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace toolkit_test

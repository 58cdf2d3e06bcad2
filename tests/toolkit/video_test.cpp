/*
 * Checks attribute building, adapter detection, the cell writers, the snow wait and the blink
 * switch against a simulated machine. A fake video BIOS answers and records interrupt calls, a
 * script feeds status port 3DAh, and the tests read the results back from video memory, the
 * recorded calls and the interrupt mask counters. All of that state is global, so the fixture
 * renews it before each test, and loops over several cases renew the part they depend on. The
 * adapter has to be chosen before InitVideoSegment runs, because that is when the segment and the
 * snow switch are settled.
 */
#include "toolkit/video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/memory.h"
#include "tests/toolkit/fake_video_bios.h"
#include "tests/toolkit/screen_helpers.h"
#include "toolkit/blink.h"
#include "toolkit/strings.h"

namespace toolkit_test {
namespace {

using toolkit::InitVideoSegment;

// Port 3DAh fed from a script; once it runs out it reports a vertical retrace.
struct StatusScript {
  std::vector<std::uint8_t> values;
  std::size_t next = 0;
  // Counts reads past the end of the script too, so it can exceed the number of values.
  int reads = 0;
};
StatusScript& Status() {
  static StatusScript script;
  return script;
}
std::uint8_t ReadStatus(std::uint16_t) {
  StatusScript& s = Status();
  ++s.reads;
  // 09h has the vertical retrace bit (08h) and the blanking bit (01h) set. The snow wait ends at a
  // vertical retrace, so a script that runs out cannot leave it looping.
  return s.next < s.values.size() ? s.values[s.next++] : 0x09;
}

class VideoTest : public ::testing::Test {
 protected:
  // Also called directly by a test that starts the video state several times, so it must work on a
  // used machine as well as a new one.
  void SetUp() override {
    platform::ResetMemory();
    InstallFakeVideoBios();
    Status() = StatusScript{};
    platform::SetPortHandlers(0x3DA, ReadStatus, nullptr);
    toolkit::ResetVideoState();
  }
  // Brings the toolkit up on one adapter, then clears the BIOS calls, mask counters and port reads
  // that start-up caused. Counts checked afterwards belong to the test's own calls alone.
  void StartAs(void (*adapter)(FakeVideoBios&)) {
    adapter(Bios());
    InitVideoSegment();
    Bios().calls.clear();
    platform::ResetInterruptMask();
    Status().reads = 0;
  }
};

// The last two cases go beyond four bits. Foreground 17 (11h) with background 1 (10h) gives 11h,
// where a plain sum would give 21h. Background 16 shifts to 100h, which falls out of the byte and
// leaves the foreground 01h.
TEST_F(VideoTest, MakeAttrCombinesColoursInEightBits) {
  struct Case {
    std::uint8_t fore, back, attr;
  };
  const Case cases[] = {{15, 1, 0x1F}, {0, 7, 0x70}, {14, 4, 0x4E}, {0, 15, 0xF0}, {17, 1, 0x11}, {1, 16, 0x01}};
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::MakeAttr(c.fore, c.back), c.attr) << int(c.fore) << "," << int(c.back);
  }
}

TEST_F(VideoTest, StartUpPicksSegmentAndSnowCheckByModeAndAdapter) {
  struct Case {
    const char* name;
    void (*adapter)(FakeVideoBios&);
    std::uint8_t mode;
    std::uint16_t segment;
    bool snow;
    // Number of EGA/VGA probes start-up makes. Mode 7 settles the segment and needs none;
    // otherwise probing stops at the first answer, so a VGA takes 1, an MCGA 2 and an EGA 3. A CGA
    // also takes 3, all unanswered, and that turns the snow check on.
    int probes;
  };
  const Case cases[] = {
      {"mono adapter", AsMonoAdapter, 7, 0xB000, false, 0},
      {"vga in mode 7", AsVga, 7, 0xB000, false, 0},
      {"cga in mode 3", AsCga, 3, 0xB800, true, 3},
      {"ega in mode 3", AsEga, 3, 0xB800, false, 3},
      {"vga in mode 3", AsVga, 3, 0xB800, false, 1},
      {"mcga in mode 3", AsMcga, 3, 0xB800, false, 2},
  };
  for (const Case& c : cases) {
    // Start-up state and recorded calls carry over between cases, so the whole fixture is set up
    // again for each one.
    SetUp();
    c.adapter(Bios());
    Bios().mode = c.mode;
    InitVideoSegment();
    EXPECT_EQ(toolkit::VideoSegment(), c.segment) << c.name;
    EXPECT_EQ(toolkit::TargetSegment(), c.segment) << c.name;
    EXPECT_EQ(toolkit::TargetOffset(), 0) << c.name;
    EXPECT_EQ(toolkit::SnowCheck(), c.snow) << c.name;
    EXPECT_EQ(Bios().ProbeCount(), c.probes) << c.name;
  }
}

TEST_F(VideoTest, EgaVgaProbesStopAtTheFirstAnswer) {
  struct Case {
    const char* name;
    bool vga, vga_mcga, ega;
    bool present;
    std::vector<std::uint8_t> probes;  // AH of each probe made, in order
  };
  const Case cases[] = {
      {"vga", true, true, true, true, {0x1C}},
      {"mcga", false, true, false, true, {0x1C, 0x12}},
      {"ega", false, false, true, true, {0x1C, 0x12, 0x12}},
      {"none", false, false, false, false, {0x1C, 0x12, 0x12}},
  };
  for (const Case& c : cases) {
    InstallFakeVideoBios();
    Bios().answers_vga_probe = c.vga;
    Bios().answers_vga_mcga_probe = c.vga_mcga;
    Bios().answers_ega_info = c.ega;
    EXPECT_EQ(toolkit::IsEgaVgaPresent(), c.present) << c.name;
    std::vector<std::uint8_t> made;
    for (const auto& r : Bios().calls) made.push_back(r.Ah());
    EXPECT_EQ(made, c.probes) << c.name;
  }
  // The registers each probe is made with.
  const auto& calls = Bios().calls;
  // These are the calls of the last case, "none", since each case installs a new fake. A case
  // added after it must also make all three probes, or this check fails.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].ax, 0x1C00);
  EXPECT_EQ(calls[0].cx, 0x0007);
  EXPECT_EQ(calls[1].ax, 0x1200);
  EXPECT_EQ(calls[1].Bl(), 0x32);
  EXPECT_EQ(calls[2].Ah(), 0x12);
  EXPECT_EQ(calls[2].Bl(), 0x10);
  EXPECT_EQ(calls[2].cx, 0xFFFF);
}

// Maps the BL answer of int 10h/1A00h to the toolkit's own code. 0Ah and 0Ch share code 4, and
// values without an entry of their own, such as 03h, 09h and FFh, come out as 2.
TEST_F(VideoTest, DisplayCodeFromTheCombinationService) {
  const std::pair<std::uint8_t, std::uint8_t> map[] = {
      {0x00, 0}, {0x01, 1}, {0x04, 6}, {0x05, 5}, {0x07, 7}, {0x08, 8}, {0x0A, 4},
      {0x0B, 3}, {0x0C, 4}, {0x02, 2}, {0x06, 2}, {0xFF, 2}, {0x03, 2}, {0x09, 2},
  };
  for (const auto& [bl, code] : map) {
    InstallFakeVideoBios();
    Bios().answers_display_combination = true;
    Bios().display_combination = bl;
    Bios().answers_ega_info = true;  // must not be asked once 1A00h answered
    EXPECT_EQ(toolkit::GetDisplayCode(), code) << "BL " << int(bl);
    EXPECT_EQ(Bios().CountCalls(0x12), 0);
  }
}

// With 1A00h unanswered, the EGA information call decides, and after it the equipment word, where
// 30h in the video bits means mono and the other values give 2. The EGA cases carry an equipment
// word that points the other way (colour addressing with 0030h), so a wrong order of questions
// would show.
TEST_F(VideoTest, DisplayCodeFallsBackToEgaInfoThenEquipmentWord) {
  struct Case {
    const char* name;
    bool ega;
    std::uint8_t ega_bh;
    std::uint16_t equipment;
    std::uint8_t code;
  };
  const Case cases[] = {
      {"ega colour addressing", true, 0, 0x0030, 6},
      {"ega mono addressing", true, 1, 0x0020, 5},
      {"equipment 80x25 mono", false, 0, 0x0030, 1},
      {"equipment 80x25 colour", false, 0, 0x0020, 2},
      {"equipment 40x25 colour", false, 0, 0x0010, 2},
      {"equipment none", false, 0, 0x0000, 2},
  };
  for (const Case& c : cases) {
    InstallFakeVideoBios();
    Bios().answers_ega_info = c.ega;
    Bios().ega_bh = c.ega_bh;
    Bios().equipment = c.equipment;
    EXPECT_EQ(toolkit::GetDisplayCode(), c.code) << c.name;
    const auto& calls = Bios().calls;
    ASSERT_GE(calls.size(), 2u);
    // Index 1, because the unanswered display combination request is the first call.
    EXPECT_EQ(calls[1].Ah(), 0x12) << c.name;
    EXPECT_EQ(calls[1].bx, 0x0010) << c.name;
  }
}

// A mono display code gives false whatever the mode. A colour code gives true except in mode 2;
// even mode 7 counts as colour when the code says so.
TEST_F(VideoTest, ColourDisplayByDisplayCodeAndMode) {
  struct Case {
    const char* name;
    std::uint8_t combination;
    std::uint8_t mode;
    bool colour;
  };
  const Case cases[] = {
      {"vga mono", 0x07, 3, false},  {"ega mono", 0x05, 3, false},   {"mcga mono", 0x0B, 3, false},
      {"mono adapter", 0x01, 7, false}, {"colour in mode 2", 0x08, 2, false}, {"vga colour in mode 7", 0x08, 7, true},
      {"vga colour in mode 3", 0x08, 3, true}, {"cga", 0x02, 3, true},
  };
  for (const Case& c : cases) {
    InstallFakeVideoBios();
    Bios().answers_display_combination = true;
    Bios().display_combination = c.combination;
    Bios().mode = c.mode;
    EXPECT_EQ(toolkit::IsColourDisplay(), c.colour) << c.name;
    // Asked afresh each time: a second call repeats the BIOS calls.
    const std::size_t first = Bios().calls.size();
    toolkit::IsColourDisplay();
    EXPECT_EQ(Bios().calls.size(), 2 * first) << c.name;
  }
}

TEST_F(VideoTest, WritersLayCellsRowAfterRowWithoutClipping) {
  StartAs(AsVga);
  // From column 1, 80 characters fill row 5 and the other 10 run on into columns 1 to 10 of row 6.
  // Column 11 must still be zero in both bytes.
  const std::string ninety(90, 'x');
  toolkit::WriteAttrStr(1, 5, 0x1E, platform::String(ninety));
  EXPECT_EQ(RowText(1, 5, 80), std::string(80, 'x'));
  EXPECT_EQ(RowText(1, 6, 10), std::string(10, 'x'));
  EXPECT_EQ(CharAt(11, 6), '\0');
  EXPECT_EQ(AttrAt(10, 6), 0x1E);
  EXPECT_EQ(AttrAt(11, 6), 0x00);

  toolkit::WriteAttrStr(79, 25, 0x07, "abcde");
  EXPECT_EQ(RowText(79, 25, 2), "ab");
  // Past the last row: on into video memory beyond the visible screen.
  EXPECT_EQ(platform::PeekByte(0xB800, 4000), 'c');
  // Column 79 of row 25 is cell 24 * 80 + 78 = 1998, at byte 3996. The five characters therefore
  // lie at 3996, 3998, 4000, 4002 and 4004, and the last attribute at 4005.
  EXPECT_EQ(platform::PeekByte(0xB800, 4004), 'e');
  EXPECT_EQ(platform::PeekByte(0xB800, 4005), 0x07);
  // On a VGA the snow check is off, so the writers neither read the status port nor mask
  // interrupts.
  EXPECT_EQ(Status().reads, 0);
  EXPECT_EQ(platform::InterruptMaskCount(), 0);
}

TEST_F(VideoTest, CharsOnlyAndAttrRunLeaveTheOtherByte) {
  StartAs(AsVga);
  FillPattern();
  const std::uint8_t attrs[] = {AttrAt(3, 2), AttrAt(4, 2), AttrAt(5, 2)};
  toolkit::WriteCharsOnly(3, 2, "xyz");
  EXPECT_EQ(RowText(3, 2, 3), "xyz");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AttrAt(3 + i, 2), attrs[i]);

  const std::string before = RowText(78, 3, 3) + RowText(1, 4, 2);
  // Five cells from column 78 cover columns 78 to 80 of row 3 and 1 to 2 of row 4. The cells on
  // either side of the run, column 77 of row 3 and column 3 of row 4, must keep their attributes.
  toolkit::FillAttrRun(78, 3, 0x4F, 5);
  EXPECT_EQ(RowText(78, 3, 3) + RowText(1, 4, 2), before);
  for (int x : {78, 79, 80}) EXPECT_EQ(AttrAt(x, 3), 0x4F);
  EXPECT_EQ(AttrAt(1, 4), 0x4F);
  EXPECT_EQ(AttrAt(2, 4), 0x4F);
  EXPECT_NE(AttrAt(3, 4), 0x4F);
  EXPECT_NE(AttrAt(77, 3), 0x4F);
}

TEST_F(VideoTest, EmptyWritesTouchNothingAndReadNoPort) {
  StartAs(AsCga);
  // The snow check has to be on here; with it off, no port reads and no masking would be expected
  // for text of any length.
  ASSERT_TRUE(toolkit::SnowCheck());
  FillPattern();
  std::vector<std::uint8_t> before(platform::MemoryAt(0xB800, 0), platform::MemoryAt(0xB800, 0) + 4000);
  toolkit::WriteAttrStr(1, 1, 0x70, "");
  toolkit::WriteCharsOnly(1, 1, "");
  toolkit::FillAttrRun(1, 1, 0x70, 0);
  std::vector<std::uint8_t> after(platform::MemoryAt(0xB800, 0), platform::MemoryAt(0xB800, 0) + 4000);
  EXPECT_EQ(before, after);
  EXPECT_EQ(Status().reads, 0);
  EXPECT_EQ(platform::InterruptMaskCount(), 0);
}

TEST_F(VideoTest, SnowCheckMasksEachCellAndBalancesTheMask) {
  StartAs(AsCga);
  toolkit::WriteAttrStr(1, 1, 0x1F, "hello");
  toolkit::WriteCharsOnly(1, 2, "abc");
  toolkit::FillAttrRun(1, 3, 0x2A, 4);
  // Interrupts are masked once per cell and not once per string, so 5 + 3 + 4 cells make 12
  // maskings. Each is undone again, which leaves the depth at 0.
  EXPECT_EQ(platform::InterruptMaskCount(), 5 + 3 + 4);
  EXPECT_EQ(platform::InterruptMaskDepth(), 0);
  EXPECT_GE(Status().reads, 12);
  EXPECT_EQ(RowText(1, 1, 5), "hello");
  EXPECT_EQ(AttrAt(5, 1), 0x1F);
  EXPECT_EQ(RowText(1, 2, 3), "abc");
  EXPECT_EQ(AttrAt(4, 3), 0x2A);
}

// SnowFreeAccess: which status read the access follows, for a run of status values.
TEST_F(VideoTest, SnowFreeAccessWaitsForTheStartOfARetrace) {
  struct Case {
    const char* name;
    // Bit 0 means the display is blanked and bit 3 a vertical retrace. A vertical retrace allows
    // access at once. Otherwise a blanking already under way is let pass and the next one awaited:
    // 01, 01, 00, 00, 01 takes two reads to skip, two with the display on and a fifth that sees
    // the new start.
    std::vector<std::uint8_t> status;
    int reads_before_access;
  };
  const Case cases[] = {
      {"vertical retrace at once", {0x08}, 1},
      {"vertical retrace while blanked", {0x09}, 1},
      {"display on, then retrace begins", {0x00, 0x00, 0x01}, 3},
      {"retrace under way is let pass", {0x01, 0x01, 0x00, 0x00, 0x01}, 5},
      {"vertical retrace ends the pass", {0x01, 0x09}, 2},
  };
  for (const Case& c : cases) {
    platform::ResetInterruptMask();
    Status() = StatusScript{c.status, 0, 0};
    int reads_at_access = -1;
    int depth_at_access = -1;
    toolkit::SnowFreeAccess([&] {
      reads_at_access = Status().reads;
      depth_at_access = platform::InterruptMaskDepth();
    });
    EXPECT_EQ(reads_at_access, c.reads_before_access) << c.name;
    // The count has not moved since the access, so the port is not read again after it.
    EXPECT_EQ(Status().reads, c.reads_before_access) << c.name;
    EXPECT_EQ(depth_at_access, 1) << c.name;
    EXPECT_EQ(platform::InterruptMaskDepth(), 0) << c.name;
  }
}

TEST_F(VideoTest, BlinkSwitchByAdapterClass) {
  struct Case {
    std::uint8_t adapter_class;
    bool disable;
    std::vector<std::uint8_t> port;  // writes to 3D8h
    int bios_bl;                     // BL of int 10h/1003h, -1: no call
  };
  // The CGA values 09h and 29h differ only in bit 5 (20h), the blink bit of the mode register. The
  // EGA/VGA class goes through the BIOS instead, and the mono class and the values 0 and 4 touch
  // neither.
  const Case cases[] = {
      {toolkit::AdapterMono, true, {}, -1},       {toolkit::AdapterMono, false, {}, -1},
      {toolkit::AdapterCga, true, {0x09}, -1},    {toolkit::AdapterCga, false, {0x29}, -1},
      {toolkit::AdapterEgaVga, true, {}, 0x00},   {toolkit::AdapterEgaVga, false, {}, 0x01},
      {0, true, {}, -1},                          {4, false, {}, -1},
  };
  for (const Case& c : cases) {
    InstallFakeVideoBios();
    if (c.disable) {
      toolkit::DisableBlink(c.adapter_class);
    } else {
      toolkit::EnableBlink(c.adapter_class);
    }
    EXPECT_EQ(Bios().port_writes_3d8, c.port) << int(c.adapter_class) << c.disable;
    if (c.bios_bl < 0) {
      EXPECT_TRUE(Bios().calls.empty());
    } else {
      ASSERT_EQ(Bios().calls.size(), 1u);
      EXPECT_EQ(Bios().calls[0].ax, 0x1003);
      EXPECT_EQ(Bios().calls[0].Bl(), c.bios_bl);
    }
  }
}

TEST(MakeCharStringTest, CountCopiesUpToTheFullString) {
  EXPECT_EQ(toolkit::MakeCharString('x', 0).Length(), 0);
  EXPECT_EQ(toolkit::MakeCharString('-', 3), "---");
  const platform::String full = toolkit::MakeCharString('\xC4', 255);
  EXPECT_EQ(full.Length(), 255);
  // At counts characters from 1, so 255 is the last one of a string of full length.
  EXPECT_EQ(full.At(255), 0xC4);
}

}  // namespace
}  // namespace toolkit_test

/*
 * Checks how environment entries become machine settings, and how the machine counts calls it does
 * not answer. ReadSettings takes NAME=value strings and fills a MachineSettings record, or returns
 * false with a one-line message and leaves the record alone. TakeTerminalColours runs after it and
 * may change the adapter if none was named. Most checks are tables of cases run as parameterised
 * tests, with the case name as the test name. The closing group raises interrupts on a reset
 * machine and reads back the counters.
 */
#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/terminal/recorder.h"
#include "tests/support/unprivileged.h"

namespace platform {
namespace {

// Function 0Fh of interrupt 10h reports the video mode in AL and the number of columns in AH, so
// the state is read the way a program would read it.
TEST(MachineTest, FreshMachineIsVgaColourInMode3WithoutTerminal) {
  ResetMachine();
  Registers regs;
  regs.ax = 0x0F00;
  Intr(0x10, regs);
  EXPECT_EQ(regs.Al(), 3);
  EXPECT_EQ(regs.Ah(), 80);
  EXPECT_EQ(&terminal::Current(), &terminal::HeadlessTerminal());
  EXPECT_TRUE(Settings().ems_enabled);
}

// One set of entries with the complete outcome expected. The name ends up in the test name, where
// googletest takes letters, digits and underscores, so it must have no spaces or hyphens.
struct GoodCase {
  const char* name;
  std::vector<std::string> environment;
  Adapter adapter;
  int rows;
  bool ems;
  int ems_kilobytes;
};

// googletest finds PrintTo by the argument's namespace and uses it to show the parameter. Without
// it a failure would list the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.name; }

// Each row gives every field, so the rows also fix the defaults: rows 0 when none are asked for,
// EMS on, and 1024 kilobytes. Switching EMS off leaves the size at 1024. Adapter names are taken
// in any case, as "ega" and "EGA" show, and an empty value counts as not set.
const GoodCase GoodCases[] = {
    {"Nothing", {}, Adapter::VgaColour, 0, true, 1024},
    {"NoColorMeansMono", {"NO_COLOR=1"}, Adapter::Mono, 0, true, 1024},
    {"EmptyNoColorDoesNotCount", {"NO_COLOR="}, Adapter::VgaColour, 0, true, 1024},
    {"AdapterWinsOverNoColor", {"NO_COLOR=1", "DOCREADER_ADAPTER=ega"}, Adapter::EgaColour, 0, true, 1024},
    // The plain monochrome adapter has 25 rows: a default gives the one that has them.
    {"NoColorWithTallRowsMeansVgaMono", {"NO_COLOR=1", "DOCREADER_ROWS=50"}, Adapter::VgaMono, 50, true, 1024},
    {"EgaOn43RowsWithoutEms", {"DOCREADER_ADAPTER=EGA", "DOCREADER_ROWS=43", "DOCREADER_EMS=off"},
     Adapter::EgaColour, 43, false, 1024},
    {"VgaMonoOn50Rows", {"DOCREADER_ADAPTER=vga-mono", "DOCREADER_ROWS=50"}, Adapter::VgaMono, 50, true, 1024},
    {"CgaOn25Rows", {"DOCREADER_ADAPTER=cga", "DOCREADER_ROWS=25"}, Adapter::Cga, 25, true, 1024},
    {"EmsSize", {"DOCREADER_ADAPTER=vga-mono", "DOCREADER_EMS=2048"}, Adapter::VgaMono, 0, true, 2048},
    {"EmsOnAndFiftyRows", {"DOCREADER_ROWS=50", "DOCREADER_EMS=on"}, Adapter::VgaColour, 50, true, 1024},
    {"McgaMono", {"DOCREADER_ADAPTER=mcga-mono"}, Adapter::McgaMono, 0, true, 1024},
    {"MdaIsMono", {"DOCREADER_ADAPTER=mda"}, Adapter::Mono, 0, true, 1024},
    {"EmptyValuesAreDefaults", {"DOCREADER_ADAPTER=", "DOCREADER_ROWS=", "DOCREADER_EMS=", "DOCREADER_LPT1="},
     Adapter::VgaColour, 0, true, 1024},
};

class GoodSettingsTest : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodSettingsTest, AreTakenFromTheEnvironmentEntries) {
  const GoodCase& c = GetParam();
  MachineSettings settings;
  std::string error;
  // The assertion stops the test on a refusal, because the fields compared below would then still
  // hold their initial values.
  ASSERT_TRUE(ReadSettings(c.environment, settings, error)) << error;
  EXPECT_EQ(settings.adapter, c.adapter);
  EXPECT_EQ(settings.rows, c.rows);
  EXPECT_EQ(settings.ems_enabled, c.ems);
  EXPECT_EQ(settings.ems_kilobytes, c.ems_kilobytes);
  // The entries are kept whole and in order, including those that are not settings of the machine.
  EXPECT_EQ(settings.environment, c.environment);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodSettingsTest, testing::ValuesIn(GoodCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The entry is the complete NAME=value text, since the message is expected to quote it in that
// form.
struct BadCase {
  const char* name;
  std::string entry;
  const char* allowed;  // a part of the message
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.entry; }

// Several values would pass a careless number parser. 4294967321 is 2^32 + 25, so cutting it to 32
// bits would leave the valid 25, and 65536 cut to 16 bits would leave 0. The usual C conversions
// accept a leading plus sign and stop at the first letter, which is why "+25" and "12ms" are here.
// /dev/null exists but is no directory.
const BadCase BadCases[] = {
    {"UnknownAdapter", "DOCREADER_ADAPTER=hercules", "vga, vga-mono"},
    {"RowsNotOffered", "DOCREADER_ROWS=30", "25, 43 or 50"},
    {"RowsNotANumber", "DOCREADER_ROWS=abc", "25, 43 or 50"},
    {"RowsThatWrap", "DOCREADER_ROWS=4294967321", "25, 43 or 50"},
    {"RowsWithASign", "DOCREADER_ROWS=+25", "25, 43 or 50"},
    {"EmsWord", "DOCREADER_EMS=abc", "off, on"},
    {"EmsNegative", "DOCREADER_EMS=-1", "off, on"},
    {"EmsTooLarge", "DOCREADER_EMS=65536", "16 to 32768"},
    {"EscapeDelayNegative", "ESCDELAY=-5", "whole number of milliseconds"},
    {"EscapeDelayWithUnit", "ESCDELAY=12ms", "whole number of milliseconds"},
    {"EscapeDelayWithSign", "ESCDELAY=+5", "whole number of milliseconds"},
    {"EscapeDelayFraction", "ESCDELAY=2.5", "whole number of milliseconds"},
    {"PrinterWithoutKind", "DOCREADER_LPT1=garbage", "file:PATH"},
    {"PrinterCommandWithoutProgram", "DOCREADER_LPT1=command:", "file:PATH"},
    {"DriveMissing", "DOCREADER_DRIVE_C=/nonexistent/drive", "existing directory"},
    {"DriveIsAFile", "DOCREADER_DRIVE_D=/dev/null", "existing directory"},
};

class BadSettingsTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadSettingsTest, NameTheVariableItsValueAndWhatIsAllowed) {
  const BadCase& c = GetParam();
  MachineSettings settings;
  // A value other than the default, so that resetting the record shows up as well as writing to
  // it.
  settings.rows = 43;
  std::string error;
  // The valid TERM entry comes before the bad one. Storing entries while reading them would leave
  // "xterm" in the record, and the check for an empty term below would fail.
  EXPECT_FALSE(ReadSettings({"TERM=xterm", c.entry}, settings, error));
  EXPECT_NE(error.find(c.entry), std::string::npos) << error;
  EXPECT_NE(error.find(c.allowed), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  EXPECT_EQ(settings.rows, 43) << "the record is left as it was";
  EXPECT_TRUE(settings.term.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSettingsTest, testing::ValuesIn(BadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every whole number is a delay in milliseconds (0: a lone Esc counts at
// once); a very large one is taken as the longest delay.
TEST(SettingsTest, EscapeDelayTakesEveryWholeNumber) {
  // Leading zeros do not make the number octal: "0025" is 25, not 21. From 10000 on the result
  // stays at 10000, also for a value too long for 64 bits, so overflow has to end at the limit and
  // not wrap.
  const struct {
    const char* value;
    int delay_ms;
  } cases[] = {{"0", 0}, {"1", 1}, {"0025", 25}, {"2001", 2001}, {"10000", 10000}, {"10001", 10000},
               {"99999999999999999999999", 10000}};
  for (const auto& c : cases) {
    MachineSettings settings;
    std::string error;
    EXPECT_TRUE(ReadSettings({std::string("ESCDELAY=") + c.value}, settings, error)) << c.value << ": " << error;
    EXPECT_EQ(settings.escape_delay_ms, c.delay_ms) << c.value;
  }
}

// The size check asks the terminal for DOCREADER_ROWS, so rows the adapter
// has no mode for are refused, naming both settings and what it can show.
TEST(SettingsTest, RowsTheAdapterCannotShowAreRefused) {
  // The mcga-mono case puts the rows before the adapter, so the two can be compared only after all
  // entries are read. The message repeats the adapter as the user wrote it, "MDA" in capitals, and
  // ega-mono differs from the others in offering 43 rows as well.
  const struct {
    std::vector<std::string> environment;
    const char* message;
  } cases[] = {
      {{"DOCREADER_ADAPTER=cga", "DOCREADER_ROWS=43"},
       "DOCREADER_ROWS=43 does not go with DOCREADER_ADAPTER=cga: that adapter shows 25 rows only"},
      {{"DOCREADER_ADAPTER=mcga", "DOCREADER_ROWS=50"},
       "DOCREADER_ROWS=50 does not go with DOCREADER_ADAPTER=mcga: that adapter shows 25 rows only"},
      {{"DOCREADER_ROWS=43", "DOCREADER_ADAPTER=mcga-mono"},
       "DOCREADER_ROWS=43 does not go with DOCREADER_ADAPTER=mcga-mono: that adapter shows 25 rows only"},
      {{"DOCREADER_ADAPTER=MDA", "DOCREADER_ROWS=50"},
       "DOCREADER_ROWS=50 does not go with DOCREADER_ADAPTER=MDA: that adapter shows 25 rows only"},
      {{"DOCREADER_ADAPTER=ega-mono", "DOCREADER_ROWS=50"},
       "DOCREADER_ROWS=50 does not go with DOCREADER_ADAPTER=ega-mono: that adapter shows 25 or 43 rows"},
  };
  for (const auto& c : cases) {
    MachineSettings settings;
    std::string error;
    EXPECT_FALSE(ReadSettings(c.environment, settings, error)) << c.message;
    // The whole message is compared here, not a part of it, because it must name both settings and
    // the rows the adapter does have.
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(settings.rows, 0) << "the record is left as it was";
  }
}

// A refused value is shown with its control characters escaped: the message
// is one line and sends the terminal no control sequence. Text in UTF-8
// stays as it is.
TEST(SettingsTest, RefusedValuesAreShownWithControlCharactersEscaped) {
  // The length 12 is given for the entry with a NUL, since a string built from the literal alone
  // would end before it: 9 characters of "ESCDELAY=", then "1", 7Fh and the NUL. The literals with
  // 9Bh are split in two because a hex escape would take the following "2" as another digit.
  const struct {
    const char* name;
    std::string entry;
    const char* shown;
  } cases[] = {
      {"LineEnd", "DOCREADER_ROWS=25\n", "DOCREADER_ROWS=25\\n is not understood"},
      {"CarriageReturnAndTab", "DOCREADER_EMS=\r\t1", "DOCREADER_EMS=\\r\\t1 is not understood"},
      {"EscapeSequence", "DOCREADER_ADAPTER=\x1b[2Jvga", "DOCREADER_ADAPTER=\\x1b[2Jvga is not understood"},
      {"DeleteAndNul", std::string("ESCDELAY=1\x7f\0", 12), "ESCDELAY=1\\x7f\\x00 is not understood"},
      {"EightBitControl", "DOCREADER_LPT1=\x9b" "2J", "DOCREADER_LPT1=\\x9b2J is not understood"},
      {"EightBitControlInUtf8", "DOCREADER_LPT1=\xc2\x9b" "2J", "DOCREADER_LPT1=\\xc2\\x9b2J is not understood"},
      {"BrokenUtf8", "DOCREADER_LPT1=\xc3(", "DOCREADER_LPT1=\\xc3( is not understood"},
      {"Utf8Text", "DOCREADER_DRIVE_D=/nonexistent/j\xc3\xb6rg\xe2\x82\xac",
       "DOCREADER_DRIVE_D=/nonexistent/j\xc3\xb6rg\xe2\x82\xac is not understood"},
  };
  for (const auto& c : cases) {
    MachineSettings settings;
    std::string error;
    // The values are also invalid as settings; the escaping is seen in the message that refuses
    // them.
    EXPECT_FALSE(ReadSettings({c.entry}, settings, error)) << c.name;
    EXPECT_NE(error.find(c.shown), std::string::npos) << c.name << ": " << error;
    for (const char ch : error) {
      // char may be signed, and then the bytes of UTF-8 text would be negative and fail the
      // comparison with 20h. As unsigned values they lie at 80h and above and pass.
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << c.name << ": byte " << int{byte} << " in " << error;
    }
  }
}

// A drive's directory must be one the user may enter; being able to list it
// is not needed.
TEST(SettingsTest, ADriveMustBeADirectoryTheUserMayEnter) {
  // mkdtemp writes the chosen name over the six X characters, so it needs the writable buffer of
  // the string, and the string then holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "settings_drive_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path root = pattern;
  // mkdtemp gives access to the owner alone. Execute permission for others lets a different user
  // pass through to the two directories inside.
  std::filesystem::permissions(root, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  std::filesystem::create_directory(root / "closed");
  std::filesystem::create_directory(root / "enter_only");
  // 0644 has read but no execute permission, so the directory can be listed and not entered.
  std::filesystem::permissions(root / "closed", static_cast<std::filesystem::perms>(0644));
  // 0711 is the reverse for anyone but the owner: entering is allowed, listing is not.
  std::filesystem::permissions(root / "enter_only", static_cast<std::filesystem::perms>(0711));
  // Root passes over permission bits, so "closed" would be accepted if this ran with root's
  // rights. The settings record is shared by both calls: the refused one comes first and must not
  // disturb the second.
  EXPECT_UNPRIVILEGED({
    MachineSettings settings;
    std::string error;
    const std::string closed = "DOCREADER_DRIVE_C=" + (root / "closed").string();
    EXPECT_FALSE(ReadSettings({closed}, settings, error));
    EXPECT_EQ(error, closed + " is not understood: it must name an existing directory that you may enter");
    EXPECT_TRUE(ReadSettings({"DOCREADER_DRIVE_D=" + (root / "enter_only").string()}, settings, error)) << error;
    EXPECT_EQ(settings.drives[3], (root / "enter_only").string());
  });
  std::filesystem::remove_all(root);
}

// Drives are indexed from A: as 0, so C: is 2 and D: is 3. The printer value keeps its kind, its
// spaces and its options as one string.
TEST(SettingsTest, DrivesPrinterTerminalAndEscapeDelay) {
  MachineSettings settings;
  std::string error;
  ASSERT_TRUE(ReadSettings({"DOCREADER_DRIVE_D=/tmp", "DOCREADER_LPT1=command:lpr -P office", "TERM=linux",
                            "ESCDELAY=100", "PATH=/usr/bin"},
                           settings, error))
      << error;
  EXPECT_EQ(settings.drives[2], "/") << "C: is the host root";
  EXPECT_EQ(settings.drives[3], "/tmp");
  EXPECT_TRUE(settings.drives[0].empty());
  EXPECT_EQ(settings.printer, "command:lpr -P office");
  EXPECT_EQ(settings.term, "linux");
  EXPECT_EQ(settings.escape_delay_ms, 100);
  EXPECT_EQ(EnvironmentValue(settings, "PATH"), "/usr/bin");
  // The name must match up to the equals sign: "PAT" is a prefix of "PATH" and finds nothing.
  EXPECT_EQ(EnvironmentValue(settings, "PAT"), "");
}

// A terminal type with fewer than 8 colours (vt100, vt220) gets the
// monochrome adapter, as NO_COLOR gives it; a named adapter still counts.
struct TerminalColoursCase {
  const char* name;
  std::vector<std::string> environment;
  int colours;
  Adapter adapter;
};

void PrintTo(const TerminalColoursCase& c, std::ostream* out) { *out << c.name; }

// The limit shows between 2 colours, which give the monochrome adapter, and 8, which keep VGA. 256
// colours do not undo NO_COLOR. With 43 rows the monochrome choice becomes VgaMono, as it does for
// NO_COLOR with tall rows.
const TerminalColoursCase TerminalColoursCases[] = {
    {"NoColoursGivesMono", {"TERM=vt100"}, 0, Adapter::Mono},
    {"TwoColoursGiveMono", {}, 2, Adapter::Mono},
    {"EightColoursKeepVga", {"TERM=xterm"}, 8, Adapter::VgaColour},
    {"ManyColoursKeepVga", {}, 256, Adapter::VgaColour},
    {"NamedAdapterWins", {"TERM=vt100", "DOCREADER_ADAPTER=vga"}, 0, Adapter::VgaColour},
    {"NamedColourAdapterOverNoColor", {"NO_COLOR=1", "DOCREADER_ADAPTER=cga"}, 0, Adapter::Cga},
    {"NoColorOnAColourTerminal", {"NO_COLOR=1"}, 256, Adapter::Mono},
    {"NoColoursWithTallRowsGiveVgaMono", {"TERM=vt100", "DOCREADER_ROWS=43"}, 0, Adapter::VgaMono},
};

class TerminalColoursTest : public testing::TestWithParam<TerminalColoursCase> {};

TEST_P(TerminalColoursTest, DecideTheDefaultAdapter) {
  const TerminalColoursCase& c = GetParam();
  MachineSettings settings;
  std::string error;
  ASSERT_TRUE(ReadSettings(c.environment, settings, error)) << error;
  // This comes after ReadSettings because the choice depends on what was read: whether an adapter
  // was named and how many rows were asked for.
  TakeTerminalColours(settings, c.colours);
  EXPECT_EQ(settings.adapter, c.adapter);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalColoursTest, testing::ValuesIn(TerminalColoursCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// One call that nothing answers. The high byte of ax is the function and the low byte the
// subfunction.
struct UnhandledCase {
  const char* name;
  std::uint8_t interrupt;
  std::uint16_t ax;
};

void PrintTo(const UnhandledCase& c, std::ostream* out) { *out << c.name; }

class UnhandledCallTest : public testing::TestWithParam<UnhandledCase> {};

// A call the machine does not answer is counted, so no service is missing unseen.
TEST_P(UnhandledCallTest, IsCountedByInterrupt) {
  const UnhandledCase& c = GetParam();
  ResetMachine();
  Registers regs;
  regs.ax = 0x0F00;
  Intr(0x10, regs);  // offered: not counted
  EXPECT_EQ(UnhandledFunctionCount(0x10), 0);
  // The first call has left its results in the registers, so they are cleared before the call
  // under test.
  regs = Registers{};
  regs.ax = c.ax;
  Intr(c.interrupt, regs);
  EXPECT_EQ(UnhandledFunctionCount(c.interrupt), 1);
  // The interrupt goes in the high byte and the function in the low one: interrupt 21h with AX
  // 4455h gives 2144h. The subfunction 55h is not part of the value.
  EXPECT_EQ(LastUnhandledFunction(), (c.interrupt << 8) | (c.ax >> 8));
  // The counts belong to the machine and not to the test, so without a reset they would carry over
  // into the next case.
  ResetMachine();
  EXPECT_EQ(UnhandledFunctionCount(c.interrupt), 0) << "a reset forgets the counts";
}

// The cases cover unknown functions, calls told apart by their subfunction, such as 4455h, and a
// vector that has no handler at all. The last one must be counted too and not bring the program
// down.
INSTANTIATE_TEST_SUITE_P(Calls, UnhandledCallTest,
                         testing::Values(UnhandledCase{"VideoBiosFunction", 0x10, 0x9900},
                                         UnhandledCase{"FontFunction", 0x10, 0x1177},
                                         UnhandledCase{"KeyboardFunction", 0x16, 0x7700},
                                         UnhandledCase{"PrinterFunction", 0x17, 0x0300},
                                         UnhandledCase{"DosFunction", 0x21, 0xEE00},
                                         UnhandledCase{"DosIoctlSubfunction", 0x21, 0x4455},
                                         UnhandledCase{"EmsFunction", 0x67, 0x7F00},
                                         UnhandledCase{"VectorWithoutHandler", 0x60, 0x0100}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform

// Sources that must not build, each with the place and the reason it names.
#include <gtest/gtest.h>

#include "tests/builder/build_helpers.h"

namespace {

using buildertest::BuildFromTexts;

// Feeds the builder settings and texts that must fail and compares the start of the first problem,
// which names the source, mostly with a line. One parameterized test runs over the table of cases.
// The tests after it check that problems of several lines are gathered, that values exactly at a
// limit build, and that marked or escaped characters are accepted. The shared settings have one
// section title, so a text used with them needs exactly one {section} mark if nothing else is to
// be wrong.
const std::string Settings = "ProductName: Test\nSection: One\n";

struct BadSource {
  // Becomes the last piece of the test's name, so it must be unique and made of letters and
  // digits; Google Test takes no blanks or dashes there.
  const char* name;
  // Messages about the settings name s.txt, those about the text t.txt.
  std::string settings;
  std::string text;
  std::string expected;  // the start of the first message
};

// Google Test finds this by the argument's type, so it has to stay in the namespace of BadSource.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const BadSource& c, std::ostream* out) { *out << c.name; }

// Adds no line feed of its own, so it serves for whole lines as well as for {tab} within one. Zero
// times gives an empty string.
std::string Repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

class BadSourceTest : public ::testing::TestWithParam<BadSource> {};

// The comparison covers only as many characters as the row gives, so a row may stop before the end
// of the message. A shorter message fails, and the whole one is printed. The ASSERT ends the test
// when there is no problem to look at.
TEST_P(BadSourceTest, StopsWithPlaceAndReason) {
  const BadSource& bad = GetParam();
  const auto built = BuildFromTexts(bad.settings, bad.text);
  EXPECT_FALSE(built.ok);
  ASSERT_FALSE(built.problems.empty());
  EXPECT_EQ(buildertest::FirstProblem(built).substr(0, bad.expected.size()), bad.expected)
      << buildertest::FirstProblem(built);
}

// Each accented letter is two bytes here but one in the code page. Stored, the line takes 252
// bytes: the raw mark, 250 letters and the CR.
const std::string k250Accented = Repeat("\xC3\xA9", 250) + "\n";  // 'é', stored raw

INSTANTIATE_TEST_SUITE_P(
    Builder, BadSourceTest,
    ::testing::Values(
        BadSource{"TildeUnmarked", Settings, "{section}one\nten ~ twenty\n",
                  "t.txt:2: '~' is the page-break character"},
        BadSource{"TildeInCell", Settings, "{section}x\n{cells} ~,3\n", "t.txt:2: '~' is the page-break"},
        BadSource{"CharacterOutsideCodePage", Settings, "{section}price 5 \xE2\x82\xAC\n",
                  "t.txt:1: character U+20AC is not in code page 437"},
        BadSource{"ControlGlyphInText", Settings, "{section}a \xE2\x98\xBA face\n",
                  "t.txt:1: character U+263A is a control code in running text"},
        BadSource{"RunMarkerUnmarked", Settings, "{section}x\n[X:PELLUNE]shows\n", "t.txt:2: text begins with [X"},
        BadSource{"ScreenPrefixUnmarked", Settings, "{section}x\n-C-hidden\n", "t.txt:2: text begins with -C-"},
        BadSource{"RunMarkerWithoutProgram", Settings, "{section}x\n{run}[X:]empty\n",
                  "t.txt:2: run marker names no program"},
        BadSource{"RunMarkerWithoutClose", Settings, "{section}x\n{run}[X:PROG\n", "t.txt:2: run marker needs"},
        BadSource{"RunParametersTooLong", Settings, "{section}x\n{run}[X:PROG " + std::string(81, 'p') + "]a\n",
                  "t.txt:2: run marker parameters are 81 characters"},
        BadSource{"ScreenAndRunTogether", Settings, "{section}x\n{screen}{run}[X:P]a\n",
                  "t.txt:2: {screen} and {run} together"},
        BadSource{"UnknownMarkup", Settings, "{section}x\nsome {q} text\n", "t.txt:2: unknown markup {q}"},
        BadSource{"LineMarkInsideLine", Settings, "x {section}y\n", "t.txt:1: {section} stands only at the start"},
        BadSource{"OpenBrace", Settings, "{section}x {b\n", "t.txt:1: '{' without '}'"},
        BadSource{"LiteralTab", Settings, "{section}a\tb\n", "t.txt:1: TAB character in the text"},
        BadSource{"CarriageReturn", Settings, "{section}a\r\n", "t.txt:1: carriage return in the text"},
        BadSource{"LineTooLongByOne", Settings, "{section}" + std::string(32, 'a') + Repeat("{tab}", 28) + "\n",
                  "t.txt:1: line is 256 characters long"},
        BadSource{"CellRunShape", Settings, "{section}x\n{cellsattr} 1E,A\n",
                  "t.txt:2: cell run '1E,A' is not attribute,character,count"},
        BadSource{"CellCountTooBig", Settings, "{section}x\n{cells} A,256\n", "t.txt:2: cell count '256'"},
        BadSource{"CellAttributeNotHex", Settings, "{section}x\n{cellsattr} G1,A,2\n", "t.txt:2: cell attribute 'G1'"},
        BadSource{"CellMixedWithRun", Settings, "{section}x\n{run}{cells} A,2\n", "t.txt:2: a cell line takes no"},
        BadSource{"SectionsAndTitlesDiffer", "ProductName: T\nSection: A\nSection: B\n", "{section}a\nb\n",
                  "t.txt: 1 {section} marks but 2 section titles"},
        BadSource{"NoLines", "ProductName: T\n", "", "t.txt: the document has no lines"},
        BadSource{"ProductNameTooLong", "ProductName: " + std::string(31, 'N') + "\n", "a\n",
                  "s.txt:1: ProductName is 31 characters; at most 30"},
        BadSource{"TitleTooLong", "ProductName: T\nSection: " + std::string(41, 't') + "\n", "{section}a\n",
                  "s.txt:2: Section is 41 characters; at most 40"},
        BadSource{"InfoLineTooLong", "ProductName: T\nInfo: " + std::string(59, 'i') + "\n", "a\n",
                  "s.txt:2: Info is 59 characters; at most 58"},
        BadSource{"FourBannerLines", "ProductName: T\nBanner: 1\nBanner: 2\nBanner: 3\nBanner: 4\n", "a\n",
                  "s.txt:5: more than 3 banner lines"},
        BadSource{"UnknownSetting", "ProductName: T\nColour: 3\n", "a\n", "s.txt:2: unknown setting 'Colour'"},
        BadSource{"NoProductName", "LeftMargin: 0\n", "a\n", "s.txt: no ProductName"},
        BadSource{"OwnColoursCount", "ProductName: T\nOwnColours: 80 07\n", "a\n",
                  "s.txt:2: OwnColours needs 5 hex bytes"},
        BadSource{"PartBoundsMissLineCount", "ProductName: T\nPartLastLine: 1 3\n", "a\nb\n",
                  "s.txt:2: last part ends at line 3 but the text has 2 lines"},
        BadSource{"PartBoundsDescend", "ProductName: T\nPartLastLine: 2 1 3\n", "a\nb\nc\n",
                  "s.txt:2: PartLastLine must ascend"},
        BadSource{"EightParts", "ProductName: T\nPartLastLine: 1 2 3 4 5 6 7 8\n", Repeat("a\n", 8),
                  "s.txt:2: 8 text parts; at most 7"},
        BadSource{"PartOverflow", "ProductName: T\nPartLastLine: 300\n", Repeat(k250Accented, 300),
                  "t.txt:257: text part 1 (from line 1) is full at line 257"},
        BadSource{"SecondPartOverflow", "ProductName: T\nPartLastLine: 2 302\n", "a\nb\n" + Repeat(k250Accented, 300),
                  "t.txt:259: text part 2 (from line 3) is full at line 259"},
        BadSource{"OwnMenuWithoutSetting", "ProductName: T\n", "a\n{ownmenu}\nmenu\n",
                  "t.txt: {ownmenu} lines but OwnMenuScreen is 0"},
        BadSource{"OwnMenuSettingWithoutLines", "ProductName: T\nOwnMenuScreen: 1\n", "a\n",
                  "t.txt: OwnMenuScreen is set but the text has no {ownmenu}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuilderErrors, ReportsEveryBadLineNotOnlyTheFirst) {
  const auto built = BuildFromTexts(Settings, "{section}a ~\nfine\nb \xE2\x82\xAC\n");
  ASSERT_EQ(built.problems.size(), 2u);
  EXPECT_EQ(built.problems[0].line, 1);
  EXPECT_EQ(built.problems[1].line, 3);
}

// 31 letters and 28 TABs of 8 make 255 characters, one fewer than the row LineTooLongByOne; the
// {section} mark does not count.
TEST(BuilderErrors, LimitsAreInclusive) {
  // 255 characters with TABs as 8, and a part filled to its last byte.
  EXPECT_TRUE(BuildFromTexts(Settings, "{section}" + std::string(31, 'a') + Repeat("{tab}", 28) + "\n").ok);
  const auto full = BuildFromTexts("ProductName: T\nPartLastLine: 256\n", Repeat(k250Accented, 256));
  ASSERT_TRUE(full.ok) << buildertest::FirstProblem(full);
  // 256 lines of 252 bytes. One more such line is what the row PartOverflow reports.
  EXPECT_EQ(full.image.part_bytes_used[0], 64512u);
}

// {pb} is the accepted way to get a '~' into the text. Only the opening brace is doubled; the
// closing one stands alone.
TEST(BuilderErrors, MarkedPageBreakAndEscapedBraceAreAccepted) {
  const auto built = BuildFromTexts(Settings, "{section}one{pb}two {{x}\n");
  ASSERT_TRUE(built.ok) << buildertest::FirstProblem(built);
  EXPECT_EQ(docbuilder::DecodeLine(docbuilder::ViewOf(built.image), 1, true), "one~two {x}");
}

}  // namespace

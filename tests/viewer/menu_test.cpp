/*
 * Opens the section menu on generated documents and checks where its items stand, how keys move
 * the selection, which colours and bars it takes and how the quit box answers. Tests load a
 * document, script keys or install a key-starved handler, and then call InitViewer, which does not
 * return until the menu is closed. Keys and handler must therefore be in place before that call.
 * Since the text screen replaces the menu on return, the handler copies the screen while the menu
 * waits and then scripts the keys that close it. The selected section is judged by the top line it
 * leads to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/format.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "platform/bios/keyboard.h"
#include "platform/memory.h"
#include "tests/support/case_names.h"
#include "tests/viewer/fixture.h"
#include "viewer/keyloop.h"
#include "viewer/menu.h"
#include "viewer/start.h"

namespace viewer {
namespace {

using testing::Extended;
using testing::Key;
using testing::Plain;
using testing::RowText;

testing::ViewerDocument MenuDocument(int titles, int width) {
  testing::ViewerDocument doc;
  doc.lines = testing::NumberedLines(400);
  for (int k = 1; k <= titles; ++k) {
    std::string title = "T" + std::to_string(k);
    title.resize(static_cast<std::size_t>(width), 'x');
    doc.titles.push_back(title);
    doc.sections.push_back(static_cast<std::uint16_t>(k * 5));
  }
  doc.banner = {"Banner one", "Banner two", "Banner three"};
  return doc;
}

// Rows and columns where the items stand, read back from the screen while the menu waits.
struct ItemPlace {
  // Both count from 1; 0 and 0 mean that the title was not found.
  int column = 0, row = 0;
};
std::vector<ItemPlace> g_places;
// Entry 0 holds row 1, and character 0 of an entry is column 1.
std::vector<std::string> g_screen;

void CaptureScreen() {
  g_screen.clear();
  for (int row = 1; row <= 25; ++row) g_screen.push_back(RowText(row));
}

// CaptureScreen must have filled the 25 rows first. Rows hold one byte a column, so an offset in
// the string is the column less one.
ItemPlace FindItem(const std::string& title) {
  for (int row = 1; row <= 25; ++row) {
    const std::size_t at = g_screen[static_cast<std::size_t>(row - 1)].find(title);
    if (at != std::string::npos) return {static_cast<int>(at) + 1, row};
  }
  return {};
}

// The last item's place depends on how the titles are divided into columns, so the two ends
// together pin down the layout.
struct LayoutCase {
  int titles, width;
  int first_column, first_row, last_item_column, last_item_row;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.titles << " titles of width " << c.width << " from column " << c.first_column << " row " << c.first_row;
}

class MenuLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MenuLayoutTest, ItemsStandInTheirColumnsAndRows) {
  const LayoutCase c = GetParam();
  testing::LoadDocument(MenuDocument(c.titles, c.width));
  // Called when the menu has been drawn and finds no key. The c it scripts cancels the menu and
  // lets InitViewer return.
  platform::SetKeyStarvedHandler([] {
    CaptureScreen();
    platform::ScriptKey('c', 0);
    return true;
  });
  InitViewer();
  platform::SetKeyStarvedHandler(nullptr);
  // Three columns cut the titles to 22 characters, fewer columns leave them longer. Searching for
  // at most 22 finds both.
  const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(c.width), 22);
  const std::string first = document::SectionTitle(1).Str().substr(0, shown);
  const std::string last = document::SectionTitle(static_cast<std::size_t>(c.titles)).Str();
  const ItemPlace a = FindItem("T1" + first.substr(2));
  const ItemPlace z = FindItem(last.substr(0, std::min<std::size_t>(last.size(), 22)));
  EXPECT_EQ(a.column, c.first_column);
  EXPECT_EQ(a.row, c.first_row);
  EXPECT_EQ(z.column, c.last_item_column);
  EXPECT_EQ(z.row, c.last_item_row);
}

// Titles stand in one, two or three columns, the earlier ones taking the extra items. 16 titles
// fit in one, rows 8 to 23. 21 divide into 11 and 10, so the last is on row 10 + 9 = 19 in the
// column at 45. 34 divide into 12, 11 and 11, so the last is on row 9 + 10 = 19. A single column
// of width 10 starts at (80 - 10) / 2 + 1 = 36.
INSTANTIATE_TEST_SUITE_P(Columns, MenuLayoutTest,
                         ::testing::Values(LayoutCase{8, 10, 36, 11, 36, 18}, LayoutCase{7, 10, 36, 12, 36, 18},
                                           LayoutCase{6, 10, 36, 11, 36, 16}, LayoutCase{2, 10, 36, 13, 36, 14},
                                           LayoutCase{16, 10, 36, 8, 36, 23}, LayoutCase{21, 33, 5, 10, 45, 19},
                                           LayoutCase{30, 10, 16, 8, 56, 22}, LayoutCase{31, 10, 16, 8, 56, 22},
                                           LayoutCase{34, 30, 6, 9, 54, 19}, LayoutCase{56, 40, 6, 6, 54, 23}),
                         test_support::CaseName());

TEST(MenuLayout, ThreeColumnsCutTheTitlesForTheRestOfTheRun) {
  testing::LoadDocument(MenuDocument(34, 30));
  testing::Script({Plain('c')});
  InitViewer();
  // Read after the menu has closed, so this shows that the stored title was shortened and not just
  // its drawing.
  EXPECT_EQ(document::SectionTitle(1).Length(), 22);
  EXPECT_EQ(frame::Screen().MenuItemWidth, 22);
}

struct SelectCase {
  const char* name;
  int titles, width;
  std::vector<Key> keys;
  // Counts from 1.
  std::uint8_t selection;
};

void PrintTo(const SelectCase& c, std::ostream* out) { *out << c.name << ": " << testing::DescribeKeys(c.keys); }

class MenuSelectTest : public ::testing::TestWithParam<SelectCase> {};

// Enter stores the selection, moves the view to that section's first line and leaves the dialog
// key at 0, where a cancel leaves DialogCancelled.
TEST_P(MenuSelectTest, EnterJumpsToTheSelectedSection) {
  const SelectCase& c = GetParam();
  testing::LoadDocument(MenuDocument(c.titles, c.width));
  testing::Script(c.keys);
  testing::Script({testing::Enter});
  InitViewer();
  EXPECT_EQ(Menu().MenuSelection, c.selection);
  EXPECT_EQ(document::View().TopLine, c.selection * 5);
  EXPECT_EQ(frame::DialogKey(), 0);
}

// The menu opens on item 1, so n Downs select item n + 1 until the last item is passed and the
// selection wraps.
std::vector<Key> Downs(int n) { return std::vector<Key>(static_cast<std::size_t>(n), testing::Down); }
std::vector<Key> Then(std::vector<Key> keys, Key key) {
  keys.push_back(key);
  return keys;
}

// Right adds the height of a column and stops at the last item: with 21 titles, 11 + 11 = 22
// becomes 21, and Left from 21 gives 10. With 34 titles item 12 is the last of column 1, and Right
// leads to 24, the first of column 3. Left from 12 goes round to the last column, one row shorter,
// and ends on 34. Extended 0x70 and 0x68 upper-case to the codes of Down and Up, so the selection
// goes 1, 2, 3, 2. Plain letters with the same codes as arrow keys must do nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuSelectTest,
    ::testing::Values(SelectCase{"UpWrapsToTheLast", 8, 10, {testing::Up}, 8},
                      SelectCase{"DownWrapsToTheFirst", 8, 10, Then(Downs(7), testing::Down), 1},
                      SelectCase{"EndAndHome", 8, 10, {testing::End, testing::Home, testing::Down}, 2},
                      SelectCase{"LeftRightInOneColumn", 8, 10, {testing::Right, testing::Left}, 1},
                      SelectCase{"RightFrom11CapsAt21", 21, 33, Then(Downs(10), testing::Right), 21},
                      SelectCase{"LeftFrom21", 21, 33, {testing::End, testing::Left}, 10},
                      SelectCase{"RightFrom12ToColumn3", 34, 30, Then(Downs(11), testing::Right), 24},
                      SelectCase{"LeftFrom12Caps", 34, 30, Then(Downs(11), testing::Left), 34},
                      SelectCase{"UpperCasedScanCodesActAsArrows", 8, 10, {Extended(0x70), Extended(0x70), Extended(0x68)}, 2},
                      SelectCase{"PlainLettersAreIgnored", 8, 10, {Plain('P'), Plain('H'), Plain('k'), Plain('G')}, 1}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

TEST(Menu, CancelKeepsTheViewAndDrawsTheTextScreen) {
  testing::LoadDocument(MenuDocument(8, 10));
  testing::Script({Plain('C')});
  InitViewer();
  EXPECT_EQ(frame::DialogKey(), frame::DialogCancelled);
  EXPECT_EQ(document::View().TopLine, 1);
  // Row 2 is the first text row and row 25 the status line, so both must have replaced what the
  // menu drew there.
  EXPECT_EQ(RowText(2).substr(0, 6), "Line 1");
  EXPECT_EQ(RowText(25).substr(0, 3), " L:");
}

TEST(Menu, ReopensOnTheLastItemChosen) {
  testing::LoadDocument(MenuDocument(8, 10));
  testing::Script(Then(Downs(4), testing::Enter));
  InitViewer();
  testing::Script({Plain('m'), testing::Enter, Plain('q')});
  RunKeyLoop();
  EXPECT_EQ(document::View().TopLine, 25);
}

TEST(Menu, QuitBoxNoRedrawsTheMenuWithTheSameItem) {
  testing::LoadDocument(MenuDocument(8, 10));
  testing::Script({testing::Down, testing::Esc, Plain('n'), testing::Enter});
  InitViewer();
  EXPECT_EQ(document::View().TopLine, 10);
}

TEST(MenuDeathTest, QAndTheQuitBoxEndTheProgram) {
  // In the box Q means yes. PgDn does too, because its scan code 0x51 is the code of Q.
  const std::vector<Key> ways[] = {{Plain('q')}, {testing::Esc, Plain('y')}, {testing::Esc, Plain('Q')},
                                   {testing::Esc, testing::PgDn}};
  for (const auto& keys : ways) {
    EXPECT_EXIT(
        {
          testing::LoadDocument(MenuDocument(8, 10));
          testing::Script(keys);
          InitViewer();
          std::exit(5);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(Menu, BannerBarsAndPrompt) {
  testing::LoadDocument(MenuDocument(8, 10));
  platform::SetKeyStarvedHandler([] {
    CaptureScreen();
    platform::ScriptKey('c', 0);
    return true;
  });
  InitViewer();
  platform::SetKeyStarvedHandler(nullptr);
  // The left bar has 11 + 5 + 3 + 1 = 20 cells, and the banner's edge fills the next 41, columns
  // 21 to 61. Banner lines stand on rows 2 to 4 between the edges on rows 1 and 5.
  EXPECT_EQ(g_screen[0].substr(0, 20), std::string(11, '\xB0') + std::string(5, '\xB1') + "\xB2\xB2\xB2\xDB");
  EXPECT_EQ(g_screen[0].substr(20, 41), std::string(41, '\xDF'));
  EXPECT_EQ(g_screen[4].substr(20, 41), std::string(41, '\xDC'));
  EXPECT_NE(g_screen[2].find("Banner two"), std::string::npos);
  EXPECT_EQ(g_screen[24].substr(3, 74),
            " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ");
}

struct SchemeCase {
  std::uint8_t style;
  bool mono;
  std::uint8_t plain, high;
};

void PrintTo(const SchemeCase& c, std::ostream* out) { *out << "style " << int{c.style} << (c.mono ? " mono" : " colour"); }

class MenuSchemeTest : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(MenuSchemeTest, ItemsFrameAndBannerTakeTheSchemeColours) {
  testing::ViewerDocument doc = MenuDocument(8, 10);
  doc.menu_style = GetParam().style;
  // Two values of the document's own, which must show up only where the style calls for them:
  // styles 1 and 60 on a colour display.
  doc.menu_plain = 0x5E;
  doc.menu_high = 0x4B;
  if (GetParam().mono) doc.adapter = platform::Adapter::Mono;
  std::vector<std::uint8_t> attrs;
  testing::LoadDocument(doc);
  // The handler captures nothing, so it reaches the local vector through a static pointer. That
  // pointer is good only until the test returns, and the handler is removed before then.
  static std::vector<std::uint8_t>* seen = nullptr;
  seen = &attrs;
  platform::SetKeyStarvedHandler([] {
    // Item 1 (selected), item 2, the frame's left side, the prompt, a banner letter.
    for (auto [col, row] : {std::pair{36, 11}, {36, 12}, {1, 10}, {4, 25}, {36, 3}}) {
      seen->push_back(testing::CellAttr(col, row));
    }
    platform::ScriptKey('c', 0);
    return true;
  });
  InitViewer();
  platform::SetKeyStarvedHandler(nullptr);
  const std::uint8_t plain = GetParam().plain;
  // Five entries mean that the handler ran once; the checks below index them.
  ASSERT_EQ(attrs.size(), 5u);
  EXPECT_EQ(attrs[0], GetParam().high);
  EXPECT_EQ(attrs[1], plain);
  EXPECT_EQ(attrs[2], plain);
  EXPECT_EQ(attrs[3], plain);
  // The background half of the byte is kept and the foreground set to 0x0E, so a plain colour of
  // 0x4F gives 0x4E.
  EXPECT_EQ(attrs[4], (plain & 0xF0) | 0x0E) << "banner lines in yellow on the menu background";
}

// Style 0 takes the same colours as 10, and 43 the same as 3. Style 60 on a colour display gives
// the document's own pair, as style 1 does. On a monochrome display styles 3 and 60 both give 0x0F
// and 0x70.
INSTANTIATE_TEST_SUITE_P(
    Schemes, MenuSchemeTest,
    ::testing::Values(SchemeCase{1, false, 0x5E, 0x4B}, SchemeCase{2, false, 0x07, 0x30},
                      SchemeCase{3, false, 0x07, 0x40}, SchemeCase{4, false, 0x4F, 0x30},
                      SchemeCase{5, false, 0x2F, 0x02}, SchemeCase{6, false, 0x02, 0x70},
                      SchemeCase{7, false, 0x02, 0x20}, SchemeCase{8, false, 0x6F, 0xE0},
                      SchemeCase{9, false, 0x9F, 0x0F}, SchemeCase{10, false, 0x9F, 0xF0},
                      SchemeCase{0, false, 0x9F, 0xF0}, SchemeCase{43, false, 0x07, 0x40},
                      SchemeCase{60, false, 0x5E, 0x4B}, SchemeCase{3, true, 0x0F, 0x70},
                      SchemeCase{60, true, 0x0F, 0x70}),
    test_support::CaseName());

struct QuitBoxCase {
  int banner_lines;
  int top_row;  // of the box; the question stands three rows lower
};

void PrintTo(const QuitBoxCase& c, std::ostream* out) {
  *out << c.banner_lines << " banner lines put the box on row " << c.top_row;
}

class QuitBoxTest : public ::testing::TestWithParam<QuitBoxCase> {};

TEST_P(QuitBoxTest, BoxStandsHigherWithAShortBanner) {
  testing::ViewerDocument doc = MenuDocument(8, 10);
  doc.banner.resize(static_cast<std::size_t>(GetParam().banner_lines), "Banner");
  testing::LoadDocument(doc);
  testing::Script({testing::Esc});
  // The scripted Esc opens the box, so this runs while the box waits. The n closes the box and the
  // c then cancels the menu beneath it.
  platform::SetKeyStarvedHandler([] {
    CaptureScreen();
    platform::ScriptKey('n', 0);
    platform::ScriptKey('c', 0);
    return true;
  });
  InitViewer();
  platform::SetKeyStarvedHandler(nullptr);
  const int top = GetParam().top_row;
  // The box covers seven rows and columns 21 to 61. With its top on row 11 the question is on row
  // 14 and the lower edge on row 17; the index is the row less one.
  EXPECT_EQ(g_screen[static_cast<std::size_t>(top - 1)].substr(20, 41), "\xC9" + std::string(39, '\xCD') + "\xBB");
  EXPECT_EQ(g_screen[static_cast<std::size_t>(top + 5)].substr(20, 41), "\xC8" + std::string(39, '\xCD') + "\xBC");
  EXPECT_EQ(g_screen[static_cast<std::size_t>(top + 2)].substr(20, 41),
            "\xBA" + std::string(13, ' ') + "Quit ? (Y/N)" + std::string(14, ' ') + "\xBA");
}

INSTANTIATE_TEST_SUITE_P(Banners, QuitBoxTest,
                         ::testing::Values(QuitBoxCase{3, 11}, QuitBoxCase{2, 10}, QuitBoxCase{0, 10}),
                         test_support::CaseName());

// Answers that lead back into the menu: N and Esc, also as extended keys whose
// codes are those once upper-cased; the scan code of the Esc key is no answer.
struct QuitAnswerCase {
  const char* name;
  std::vector<Key> answer;
};

void PrintTo(const QuitAnswerCase& c, std::ostream* out) { *out << c.name << ": " << testing::DescribeKeys(c.answer); }

class QuitAnswerTest : public ::testing::TestWithParam<QuitAnswerCase> {};

TEST_P(QuitAnswerTest, NoAnswersReturnToTheMenu) {
  testing::LoadDocument(MenuDocument(8, 10));
  testing::Script({testing::Down, testing::Esc});
  testing::Script(GetParam().answer);
  testing::Script({testing::Enter});
  InitViewer();
  EXPECT_EQ(document::View().TopLine, 10);
  EXPECT_EQ(frame::DialogKey(), 0);
}

// The code 0x6E upper-cases to 0x4E, the code of N. In the last case the box passes over the first
// two keys and waits on until n.
INSTANTIATE_TEST_SUITE_P(
    Answers, QuitAnswerTest,
    ::testing::Values(QuitAnswerCase{"PlainN", {Plain('N')}}, QuitAnswerCase{"Esc", {testing::Esc}},
                      QuitAnswerCase{"ExtendedUpperCasedToN", {Extended(0x6E)}},
                      QuitAnswerCase{"Extended1BhAsEsc", {Extended(0x1B)}},
                      QuitAnswerCase{"EscScanCodeIgnored", {Extended(0x01), Plain('x'), Plain('n')}}),
    [](const ::testing::TestParamInfo<QuitAnswerCase>& info) { return std::string(info.param.name); });

TEST(Menu, OwnScreenLinesAfterTheTextWithTheItemsOverThem) {
  testing::ViewerDocument doc = MenuDocument(8, 10);
  doc.lines = testing::NumberedLines(100);
  testing::LoadDocument(doc);
  std::uint8_t* block = platform::MemoryAt(document::DocBlock());
  block[document::format::LineCount] = 60;
  block[document::format::LineCount + 1] = 0;
  block[document::format::OwnMenuScreen] = 1;
  block[document::format::OwnMenuLines] = 30;
  // Kept from before the menu is drawn. The screen has 25 rows for the 30 own lines, and the five
  // left over must not run on into the memory behind it.
  const std::string row26 = RowText(26);
  platform::SetKeyStarvedHandler([] {
    CaptureScreen();
    platform::ScriptKey('c', 0);
    return true;
  });
  InitViewer();
  platform::SetKeyStarvedHandler(nullptr);
  EXPECT_EQ(g_screen[0].substr(0, 8), "Line 61 ") << "no frame or banner";
  EXPECT_EQ(g_screen[24].substr(0, 8), "Line 85 ") << "no prompt";
  EXPECT_EQ(g_screen[10].substr(0, 8), "Line 71 ");
  EXPECT_EQ(g_screen[10].substr(35, 10), document::SectionTitle(1).Str());
  EXPECT_EQ(RowText(26), row26) << "own lines beyond the screen are not drawn";
  EXPECT_EQ(document::View().HOffset, 0);
}

struct StyleCase {
  std::uint8_t style;
  bool mono;
  // What the document's style reads once the menu has been drawn.
  std::uint8_t style_after;
  char bar;  // first character of the left bar
};

void PrintTo(const StyleCase& c, std::ostream* out) {
  *out << "style " << int{c.style} << (c.mono ? " mono" : " colour") << " becomes " << int{c.style_after};
}

class MenuStyleTest : public ::testing::TestWithParam<StyleCase> {};

// Only style 60 on a colour display changes, to 1; on a monochrome display it stays 60.
TEST_P(MenuStyleTest, StylePicksBarsAndIsResetOnColourDisplays) {
  testing::ViewerDocument doc = MenuDocument(8, 10);
  doc.menu_style = GetParam().style;
  if (GetParam().mono) doc.adapter = platform::Adapter::Mono;
  testing::LoadDocument(doc);
  testing::Script({Plain('c')});
  InitViewer();
  // The two bars are 20 and 19 cells long, which with the 41 cells between them fill the 80
  // columns.
  EXPECT_EQ(BuildShadeBar(1).Length(), 20);
  EXPECT_EQ(BuildShadeBar(2).Length(), 19);
  EXPECT_EQ(document::MenuStyle(), GetParam().style_after);
  EXPECT_EQ(BuildShadeBar(1)[0], static_cast<std::uint8_t>(GetParam().bar));
}

// The bar grows denser with the style: the lightest shade at 0 and 20, the next at 25, the darkest
// at 35 and solid at 50. Style 60 is solid on a monochrome display but gets the lightest shade in
// colour, where it has become 1.
INSTANTIATE_TEST_SUITE_P(Styles, MenuStyleTest,
                         ::testing::Values(StyleCase{60, false, 1, '\xB0'}, StyleCase{60, true, 60, '\xDB'},
                                           StyleCase{0, false, 0, '\xB0'}, StyleCase{20, false, 20, '\xB0'},
                                           StyleCase{25, false, 25, '\xB1'}, StyleCase{35, false, 35, '\xB2'},
                                           StyleCase{50, false, 50, '\xDB'}),
                         test_support::CaseName());

}  // namespace
}  // namespace viewer

// The viewer on the real documents, as each program links its own: the menu
// they open on, the jumps to their sections, the end, find across text parts
// and the section keys. Built once per document (DOCUMENT_NAME).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "app/floors.h"
#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/linked_binding.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "platform/bios/keyboard.h"
#include "platform/runtime/runtime.h"
#include "tests/viewer/fixture.h"
#include "viewer/keyloop.h"
#include "viewer/start.h"

namespace viewer {
namespace {

using testing::Key;
using testing::Plain;
using testing::RowText;

const std::string Name = DOCUMENT_NAME;
bool IsVardrel() { return Name == "vardrel"; }

// The program brought up on its own document, as main() brings it up.
void LoadRealDocument() {
  app::ResetFloors();
  ASSERT_TRUE(app::StartFloors({.load_image = document::LinkedDocumentPieces(), .arguments = {"VIEWER"}}));
}

std::vector<std::string> g_screen;

void CaptureScreen() {
  g_screen.clear();
  for (int row = 1; row <= 25; ++row) g_screen.push_back(RowText(row));
}

bool OnScreen(const std::string& text) {
  return std::any_of(g_screen.begin(), g_screen.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Starts the viewer; the menu is captured when it waits for its first key,
// then item (1-based) is chosen, or the menu cancelled with 0.
void StartOnItem(int item) {
  LoadRealDocument();
  static int chosen;
  chosen = item;
  platform::SetKeyStarvedHandler([] {
    CaptureScreen();
    if (chosen == 0) {
      platform::ScriptKey('c', 0);
    } else {
      for (int k = 1; k < chosen; ++k) platform::ScriptKey(0, 0x50);
      platform::ScriptKey(13, 0x1C);
    }
    platform::SetKeyStarvedHandler(nullptr);
    return true;
  });
  InitViewer();
  platform::SetKeyStarvedHandler(nullptr);
}

// The keys, then a q once they are used up (a find drops keys typed ahead).
void RunKeys(const std::vector<Key>& keys) {
  testing::Script(keys);
  platform::SetKeyStarvedHandler([] {
    platform::ScriptKey('q', 0);
    return true;
  });
  RunKeyLoop();
  platform::SetKeyStarvedHandler(nullptr);
}

std::string StatusLine() { return RowText(25).substr(0, 13); }

// Columns 1..13 of the status row with line as the last line on screen:
// the percentage rounded half up.
std::string Status(int line) {
  const int total = document::Display().TotalLines;
  char text[32];
  std::snprintf(text, sizeof text, " L:%5d%4d%%", line, (200 * line + total) / (2 * total));
  return text;
}

const document::ViewState& View() { return document::View(); }

// ---------------------------------------------------------------------------

TEST(RealDocument, OpensOnItsMenuWithEveryTitle) {
  StartOnItem(0);
  ASSERT_FALSE(g_screen.empty()) << "the menu never waited for a key";
  const int titles = document::SectionTitleCount();
  ASSERT_GE(titles, 2);
  for (int k = 1; k <= titles; ++k) {
    const std::string title = Trimmed(document::SectionTitle(static_cast<std::size_t>(k)).Str());
    EXPECT_TRUE(OnScreen(title)) << "title " << k << ": " << title;
  }
  for (std::size_t t = 1; t <= document::BannerLineCount(); ++t) {
    EXPECT_TRUE(OnScreen(document::BannerLine(t).Str())) << "banner line " << t;
  }
  EXPECT_NE(g_screen[24].find("Select with arrow keys, Enter to accept"), std::string::npos) << g_screen[24];
  // Cancelled: the text from line 1 under the frame rows.
  EXPECT_EQ(View().TopLine, 1);
  EXPECT_NE(RowText(1).find(Trimmed(document::ProductName().Str())), std::string::npos) << RowText(1);
  EXPECT_EQ(StatusLine(), Status(23));
}

#if MAIN_INDEX
TEST(RealDocument, VardrelMenuHoldsItsEightSectionsAndBanner) {
  StartOnItem(0);
  const char* const titles[] = {"About this index",        "Hardware and peripherals",   "Programming",
                                "Software reviews",        "DOS tips and utilities",     "Networks and communications",
                                "Spreadsheets and databases", "Other indexes and programs"};
  EXPECT_EQ(document::SectionTitleCount(), 8);
  for (const char* title : titles) EXPECT_TRUE(OnScreen(title)) << title;
  for (const char* banner : {"VARDREL", "Index of articles 1985 - 1991", "Choose a section"}) {
    EXPECT_TRUE(OnScreen(banner)) << banner;
  }
}
#endif

// Every item of the menu puts the view at the first line of its section:
// that line stands on row 2, the title row names the section.
TEST(RealDocument, EachMenuItemOpensItsSection) {
  LoadRealDocument();
  const int titles = document::SectionTitleCount();
  ASSERT_LE(titles, document::SectionCount());
  std::vector<std::uint16_t> starts;
  for (int k = 1; k <= titles; ++k) starts.push_back(document::SectionStart(static_cast<std::size_t>(k)));
  if (IsVardrel()) {
    EXPECT_EQ(starts, (std::vector<std::uint16_t>{2, 25, 1046, 2578, 3913, 5183, 6442, 7753}));
  }
  for (int k = 1; k <= titles; ++k) {
    SCOPED_TRACE("item " + std::to_string(k));
    StartOnItem(k);
    const std::uint16_t start = starts[static_cast<std::size_t>(k - 1)];
    const std::string title = Trimmed(document::SectionTitle(static_cast<std::size_t>(k)).Str());
    EXPECT_EQ(View().TopLine, start);
    EXPECT_NE(RowText(1).find(title), std::string::npos) << RowText(1);
    const int last = std::min<int>(start + 22, document::Display().TotalLines);
    EXPECT_EQ(StatusLine(), Status(last));
    if (IsVardrel()) {  // each section begins with its title in capitals
      EXPECT_NE(Upper(RowText(2)).find(Upper(title)), std::string::npos) << RowText(2);
    }
  }
}

TEST(RealDocument, EndShowsTheLastLineAtOneHundredPercent) {
  StartOnItem(1);
  const int total = document::Display().TotalLines;
  EXPECT_EQ(total, document::LineCount());
  RunKeys({testing::End});
  EXPECT_EQ(View().TopLine, total - 22);
  EXPECT_EQ(StatusLine().substr(0, 8), Status(total).substr(0, 8));
  EXPECT_EQ(StatusLine().substr(8), " 100%");
  if (IsVardrel()) {
    EXPECT_EQ(total, 7773);
    EXPECT_EQ(StatusLine(), " L: 7773 100%");
    EXPECT_EQ(RowText(24).substr(0, 17), "End of the index.");
  }
  RunKeys({testing::Home});
  EXPECT_EQ(View().TopLine, 1);
  EXPECT_EQ(StatusLine(), Status(23));
}

#if MAIN_INDEX
std::vector<Key> Find(const std::string& text) {
  std::vector<Key> keys{Plain('f')};
  for (char ch : text) keys.push_back(Plain(ch));
  keys.push_back(testing::Enter);  // the text
  keys.push_back(testing::Enter);  // global, the offered answer
  return keys;
}

// "Forecasting" stands once in the main index, at line 6655 in its third
// text part; found from line 1 it is shown on row 12.
TEST(RealDocument, VardrelFindsTextInTheThirdPartFromLineOne) {
  StartOnItem(0);
  ASSERT_EQ(View().TopLine, 1);
  ASSERT_EQ(document::PartsLinked(), 3);
  ASSERT_GT(6655, document::PartLastLine(2));
  RunKeys(Find("forecasting"));
  EXPECT_EQ(View().TopLine, 6655 - 10);
  EXPECT_NE(RowText(12).find("Forecasting"), std::string::npos) << RowText(12);
  const std::size_t at = RowText(12).find("Forecasting");
  for (std::size_t col = at + 1; col <= at + 11; ++col) {
    EXPECT_EQ(testing::CellAttr(static_cast<int>(col), 12), frame::FoundAttr()) << col;
  }
  // Nothing after it: the repeat fails and the view stays.
  RunKeys({Plain('r')});
  EXPECT_EQ(View().TopLine, 6655 - 10);
}
#endif

// + from line 1 goes through every section to the last, where it stays;
// - goes back through them to the first, where it stays.
TEST(RealDocument, PlusAndMinusWalkTheSections) {
  StartOnItem(0);
  const int count = document::SectionCount();
  ASSERT_GE(count, 2);
  for (int k = 1; k <= count; ++k) {
    RunKeys({Plain('+')});
    EXPECT_EQ(View().TopLine, document::SectionStart(static_cast<std::size_t>(k))) << "+ number " << k;
  }
  RunKeys({Plain('+')});
  EXPECT_EQ(View().TopLine, document::SectionStart(static_cast<std::size_t>(count))) << "+ in the last section";
  for (int k = count - 1; k >= 1; --k) {
    RunKeys({Plain('-')});
    EXPECT_EQ(View().TopLine, document::SectionStart(static_cast<std::size_t>(k))) << "- to section " << k;
  }
  RunKeys({Plain('-')});
  EXPECT_EQ(View().TopLine, document::SectionStart(1)) << "- at the first line of section 1";
}

TEST(RealDocument, MinusInsideASectionGoesToItsFirstLine) {
  StartOnItem(2);
  const std::uint16_t second = document::SectionStart(2);
  ASSERT_EQ(View().TopLine, second);
  RunKeys({testing::PgDn, testing::Down, Plain('-')});
  EXPECT_EQ(View().TopLine, second);
  // From the end, inside the last section or the one before it.
  RunKeys({testing::End, Plain('-')});
  const int count = document::SectionCount();
  const std::uint16_t last_top = static_cast<std::uint16_t>(document::Display().TotalLines - 22);
  const int holding = last_top >= document::SectionStart(static_cast<std::size_t>(count)) ? count : count - 1;
  EXPECT_EQ(View().TopLine, document::SectionStart(static_cast<std::size_t>(holding)));
}

}  // namespace
}  // namespace viewer

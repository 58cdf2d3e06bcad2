/*
 * Checks the help page, the search for HELP.DOC and the info window by what stands on the screen
 * while they wait for a key. A handler called when no key is left copies the screen into g_screen
 * and g_attrs, then supplies the key that lets the call return. Tests compare this copy, and read
 * the live screen for what must be back afterwards. The help tests use real files in a scratch
 * directory; the search tests also change the current directory of the process and the PATH given
 * to the program.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/display_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/dos_path.h"
#include "tests/support/case_names.h"
#include "tests/support/print_adapter.h"
#include "tests/support/scratch.h"
#include "tests/support/unprivileged.h"
#include "tests/viewer/fixture.h"
#include "toolkit/regions.h"
#include "viewer/info.h"
#include "viewer/start.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::CellAttr;
using testing::RowText;

// Index 0 stands for row 1 and column 1, here and in g_attrs, so g_screen[2][1] is row 3, column
// 2. A new key wait replaces the earlier copy.
std::vector<std::string> g_screen;
std::vector<std::vector<std::uint8_t>> g_attrs;

// Captures the screen when the help page or info window waits for its key.
void CaptureOnKeyWait() {
  platform::SetKeyStarvedHandler([] {
    g_screen.clear();
    g_attrs.clear();
    // The row count is read at the wait, so a 50-row screen is copied whole.
    const int rows = document::Display().ScreenRows;
    for (int row = 1; row <= rows; ++row) {
      g_screen.push_back(RowText(row));
      std::vector<std::uint8_t> attrs;
      for (int col = 1; col <= 80; ++col) attrs.push_back(CellAttr(col, row));
      g_attrs.push_back(attrs);
    }
    // Queued after the copy, because the page or window goes away once it has its key.
    platform::ScriptKey('x', 0);
    return true;
  });
}

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::MakeScratchDirectory("viewer_help_");
    ASSERT_FALSE(dir_.empty());
  }
  // The handler goes first, so that it does not outlive the test. Owner rights are added back
  // because remove_all must be able to list and empty the directory, whatever mode a test left on
  // it.
  void TearDown() override {
    platform::SetKeyStarvedHandler(nullptr);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  // Binary mode keeps CR, LF and 0x1A exactly as given. The stream is a temporary, so the file is
  // closed and complete when the statement ends.
  void WriteHelp(const std::string& bytes) {
    std::ofstream(dir_ / "HELP.DOC", std::ios::binary) << bytes;
  }
  // The path and the found flag are set by hand after the start, replacing what the viewer's own
  // search came to. The file need not exist, and the tests for a missing file count on that.
  void Start(int rows = 25, platform::Adapter adapter = platform::Adapter::VgaColour) {
    testing::ViewerDocument doc;
    doc.lines = testing::NumberedLines(60);
    doc.rows = rows;
    doc.adapter = adapter;
    testing::StartViewer(doc);
    frame::Screen().HelpPath = platform::HostToDosPath((dir_ / "HELP.DOC").string());
    frame::Screen().HelpFound = true;
  }
  void Show() {
    CaptureOnKeyWait();
    // Cleared so that a page that never waits for a key leaves an empty copy, not the one from an
    // earlier call.
    g_screen.clear();
    ShowHelp();
  }
  fs::path dir_;
};

// Text runs from row 3 to row 23, that is 25 - 4 = 21 lines, so K21 is the last of the 30 lines
// shown. Both captions are centred: 6 characters start at index (80 - 6) / 2 = 37, and 15 at index
// 32. The key part "K1:" covers columns 2 to 4 in yellow on blue, and the rest of the line is
// white on blue.
TEST_F(HelpTest, ShowsOnePageWithKeyPartsInYellow) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "K" + std::to_string(i) + ": text " + std::to_string(i) + "\r\n";
  WriteHelp(text);
  Start();
  Show();
  ASSERT_EQ(g_screen.size(), 25u);
  EXPECT_EQ(g_screen[0].substr(37, 6), " Help ");
  EXPECT_EQ(g_screen[24].substr(32, 15), " Press any key ");
  EXPECT_EQ(g_screen[2].substr(1, 11), "K1: text 1 ");
  EXPECT_EQ(g_screen[22].substr(1, 12), "K21: text 21");
  EXPECT_EQ(g_screen[23].substr(1, 78), std::string(78, ' ')) << "row 24 stays blank";
  EXPECT_EQ(g_attrs[2][1], 0x1E);
  EXPECT_EQ(g_attrs[2][3], 0x1E) << "the ':' belongs to the key part";
  EXPECT_EQ(g_attrs[2][4], 0x1F);
  EXPECT_EQ(g_attrs[0][37], 0x1E);
  EXPECT_EQ(RowText(2).substr(0, 6), "Line 1") << "the text screen is rebuilt after the key";
}

// The same rule gives 50 - 4 = 46 lines: L46 stands on row 48, and row 49 stays blank.
TEST_F(HelpTest, FiftyRowsShowFortySixLines) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "L" + std::to_string(i) + "\r\n";
  WriteHelp(text);
  Start(50);
  Show();
  ASSERT_EQ(g_screen.size(), 50u);
  EXPECT_EQ(g_screen[47].substr(1, 3), "L46");
  EXPECT_EQ(g_screen[48].substr(1, 3), "   ");
}

// The count includes the colon itself: "ab:cd" has 3 yellow columns. Without a colon the count is
// 0 and the whole line is plain.
struct ColonCase {
  std::string line;
  int yellow_columns;  // from column 2
};

void PrintTo(const ColonCase& c, std::ostream* out) { *out << '"' << c.line << "\" yellow for " << c.yellow_columns; }

class HelpColonTest : public HelpTest, public ::testing::WithParamInterface<ColonCase> {};

TEST_P(HelpColonTest, KeyPartEndsAtTheFirstColon) {
  WriteHelp(GetParam().line + "\r\n");
  Start();
  Show();
  for (int col = 2; col < 2 + GetParam().yellow_columns; ++col) EXPECT_EQ(g_attrs[2][col - 1], 0x1E) << col;
  // This is the column right after the key part. For "a:b:c" that is index 3, the b, so a second
  // colon must not extend the yellow.
  EXPECT_EQ(g_attrs[2][static_cast<std::size_t>(GetParam().yellow_columns + 1)], 0x1F);
  EXPECT_EQ(g_screen[2].substr(1, GetParam().line.size()), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Lines, HelpColonTest,
                         ::testing::Values(ColonCase{"ab:cd", 3}, ColonCase{":x", 1}, ColonCase{"a:b:c", 2},
                                           ColonCase{"no colon", 0}),
                         [](const ::testing::TestParamInfo<ColonCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in case names,
                           // so the punctuation and spaces of the line cannot go in as they are.
                           return test_support::CaseNameFrom(test_support::SpelledOut(info.param.line));
                         });

// A line of 300 characters is cut at 78 and not wrapped: the next line of the file stands directly
// below it, on row 4. Column 80 must still hold the frame.
TEST_F(HelpTest, LongLinesStayInsideTheFrame) {
  WriteHelp(std::string(300, 'w') + "\r\nnext\r\n");
  Start();
  Show();
  EXPECT_EQ(g_screen[2].substr(1, 78), std::string(78, 'w'));
  EXPECT_EQ(g_screen[2][79], '\xB3') << "the frame's right side";
  EXPECT_EQ(g_screen[3].substr(1, 4), "next");
}

TEST_F(HelpTest, EmptyFileGivesTheFrameOnly) {
  WriteHelp("");
  Start();
  Show();
  EXPECT_EQ(g_screen[0].substr(37, 6), " Help ");
  EXPECT_EQ(g_screen[2].substr(1, 78), std::string(78, ' '));
}

TEST_F(HelpTest, BinaryAndUnendedTextShowAsGlyphs) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) {
    // CR would end the line and 0x1A the text, so they are left out along with LF. The 252 bytes
    // that remain form one line without an end, of which the first 78 fit.
    if (b != '\r' && b != '\n' && b != 0x1A) bytes.push_back(static_cast<char>(b));
  }
  WriteHelp(bytes);
  Start();
  Show();
  EXPECT_EQ(g_screen[2][1], '\x01');
  EXPECT_EQ(g_screen[2][79], '\xB3');
  EXPECT_EQ(g_screen[3].substr(1, 78), std::string(78, ' '));
}

// In "Key: text" the K is at index 1 and the t of text at index 6. The key part stays 0x0E, now on
// black, and plain text is 0x07.
TEST_F(HelpTest, MonochromeColours) {
  WriteHelp("Key: text\r\n");
  Start(25, platform::Adapter::Mono);
  Show();
  EXPECT_EQ(g_attrs[2][1], 0x0E);
  EXPECT_EQ(g_attrs[2][6], 0x07);
}

// The rows hold the text without padding; the test fills each up to the 78 columns inside the
// frame.
struct HelpTextCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;  // from row 3, then a blank row
};

void PrintTo(const HelpTextCase& c, std::ostream* out) { *out << c.name; }

class HelpTextTest : public HelpTest, public ::testing::WithParamInterface<HelpTextCase> {};

TEST_P(HelpTextTest, LineEnds) {
  WriteHelp(GetParam().bytes);
  Start();
  Show();
  const std::vector<std::string>& rows = GetParam().rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(g_screen[i + 2].substr(1, 78), rows[i] + std::string(78 - rows[i].size(), ' ')) << "row " << i + 3;
  }
  // The row below the expected ones must be blank, which catches a line end counted twice or text
  // read past its end.
  EXPECT_EQ(g_screen[rows.size() + 2].substr(1, 78), std::string(78, ' '));
}

// CR ends a line, and an LF directly after it is dropped. An LF anywhere else is shown as a
// character, so "two\r\n\nthree" gives a second row that begins with LF. 0x1A ends the text even
// in the middle of a line, and a tab is not expanded.
INSTANTIATE_TEST_SUITE_P(
    Files, HelpTextTest,
    ::testing::Values(HelpTextCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
                      HelpTextCase{"CrAlone", "one\rtwo\r", {"one", "two"}},
                      HelpTextCase{"LoneLf", "one\ntwo\r\n\nthree", {"one\ntwo", "\nthree"}},
                      HelpTextCase{"Empty", "one\r\n\r\ntwo", {"one", "", "two"}},
                      HelpTextCase{"CtrlZ", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
                      HelpTextCase{"Tab", "a\tb\r\n", {"a\tb"}}),
    [](const ::testing::TestParamInfo<HelpTextCase>& info) { return std::string(info.param.name); });

// Apart from case 0 the viewer believes the file was found, and the fault shows only when the page
// is opened.
struct MissingCase {
  const char* name;
  int how;  // 0 not found at start, 1 removed since, 2 unreadable, 3 a directory,
            // 4 a FIFO since, 5 a link to a device since
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class HelpMissingTest : public HelpTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(HelpMissingTest, ReportsCannotFindOnTheStatusRow) {
  Start();
  // Case 1 needs no step of its own: Start sets the found flag although no file was written, which
  // is the state after a removal.
  const int how = GetParam().how;
  if (how == 0) frame::Screen().HelpFound = false;
  if (how == 3) fs::create_directory(dir_ / "HELP.DOC");
  // Only a regular file is read: a FIFO or a device could hold the page for good.
  if (how == 4) {
    ASSERT_EQ(::mkfifo((dir_ / "HELP.DOC").c_str(), 0644), 0);
  }
  if (how == 5) fs::create_symlink("/dev/null", dir_ / "HELP.DOC");
  // Row 2 is noted before the page is asked for. The message may use the status row alone, and the
  // normal status row must be back after the key.
  const auto reports_it = [this] {
    const std::string second_row = RowText(2);
    Show();
    EXPECT_EQ(g_screen[24].substr(0, 41), "  Cannot find HELP.DOC.  Press any key.  ");
    EXPECT_EQ(RowText(2), second_row) << "the text window is left as it was";
    EXPECT_EQ(RowText(25).substr(0, 3), " L:");
  };
  if (how == 2) {
    WriteHelp("secret\r\n");
    fs::permissions(dir_ / "HELP.DOC", fs::perms::none);
    fs::permissions(dir_, fs::perms::others_exec, fs::perm_options::add);  // reachable, not readable
    // Root can read a file whatever its mode says, so the block first makes sure that the file
    // really cannot be opened.
    EXPECT_UNPRIVILEGED({
      EXPECT_FALSE(std::ifstream(dir_ / "HELP.DOC").good()) << "the file is readable";
      reports_it();
    });
  } else {
    reports_it();
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, HelpMissingTest,
                         ::testing::Values(MissingCase{"NotFoundAtStart", 0}, MissingCase{"RemovedSince", 1},
                                           MissingCase{"Unreadable", 2}, MissingCase{"Directory", 3},
                                           MissingCase{"FifoSince", 4}, MissingCase{"DeviceSince", 5}),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// Tests the search itself, so HelpPath and HelpFound are left as FindHelpFile sets them and Start
// is not used.
class HelpSearchTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    old_cwd_ = fs::current_path();
  }
  void TearDown() override {
    // The process has to leave the scratch directory before the base class removes it.
    fs::current_path(old_cwd_);
    HelpTest::TearDown();
  }
  // The run time reads PATH when it starts, so the document is loaded after.
  void SearchWith(const char* path) {
    testing::ViewerDocument doc;
    doc.lines = testing::NumberedLines(10);
    // A null path leaves PATH out of the environment, while an empty string sets it to nothing;
    // these are different cases.
    if (path) doc.environment = {std::string("PATH=") + path};
    testing::LoadDocument(doc);
    platform::ResetDriveView();  // the drive view keeps the directory it saw first
    FindHelpFile();
  }
  fs::path old_cwd_;
};

// A file exists in both places, so the path found shows which place is tried first. It must also
// be a full DOS path with its drive.
TEST_F(HelpSearchTest, CurrentDirectoryWinsOverPath) {
  fs::create_directories(dir_ / "cwd");
  fs::create_directories(dir_ / "onpath");
  std::ofstream(dir_ / "cwd" / "HELP.DOC") << "here\r\n";
  std::ofstream(dir_ / "onpath" / "HELP.DOC") << "there\r\n";
  fs::current_path(dir_ / "cwd");
  SearchWith((dir_ / "onpath").string().c_str());
  ASSERT_TRUE(frame::Screen().HelpFound);
  EXPECT_EQ(platform::DosToHostPath(frame::Screen().HelpPath.View()), (dir_ / "cwd" / "HELP.DOC").string());
  EXPECT_EQ(frame::Screen().HelpPath.View().substr(0, 3), "C:\\");
}

TEST_F(HelpSearchTest, FoundAlongPathPastEmptyAndMissingEntries) {
  fs::create_directories(dir_ / "cwd");
  fs::create_directories(dir_ / "onpath");
  std::ofstream(dir_ / "onpath" / "HELP.DOC") << "there\r\n";
  fs::current_path(dir_ / "cwd");
  // The list begins with two empty entries and a directory that does not exist; the search must go
  // on past all three to the last entry.
  const std::string path = "::/nonexistent:" + (dir_ / "onpath").string();
  SearchWith(path.c_str());
  ASSERT_TRUE(frame::Screen().HelpFound);
  EXPECT_EQ(platform::DosToHostPath(frame::Screen().HelpPath.View()), (dir_ / "onpath" / "HELP.DOC").string());
}

// PATH is often longer than a string of the run time holds on Linux.
TEST_F(HelpSearchTest, FoundInTheLastEntryOfALongPath) {
  fs::create_directories(dir_ / "cwd");
  fs::create_directories(dir_ / "onpath");
  std::ofstream(dir_ / "onpath" / "HELP.DOC") << "there\r\n";
  fs::current_path(dir_ / "cwd");
  std::string path;
  // The 30 missing entries take 770 characters, so the one that counts begins far beyond 255.
  for (int i = 0; i < 30; ++i) path += "/nonexistent/directory/" + std::to_string(i) + ":";
  path += (dir_ / "onpath").string();
  ASSERT_GT(path.size(), 255u);
  SearchWith(path.c_str());
  ASSERT_TRUE(frame::Screen().HelpFound);
  EXPECT_EQ(platform::DosToHostPath(frame::Screen().HelpPath.View()), (dir_ / "onpath" / "HELP.DOC").string());
}

// PATH is empty here, so the directory is the only candidate. HelpPath must stay empty too, not
// keep the name that was rejected.
TEST_F(HelpSearchTest, DirectoryNamedHelpDocIsPassedOver) {
  fs::create_directories(dir_ / "cwd" / "HELP.DOC");
  fs::current_path(dir_ / "cwd");
  SearchWith("");
  EXPECT_FALSE(frame::Screen().HelpFound);
  EXPECT_TRUE(frame::Screen().HelpPath.Empty());
}

// Opening a FIFO for reading waits for a writer, and /dev/zero has no end, so a search or page
// that accepted either could hang. A rejected entry in the current directory must not stop the
// search along PATH.
TEST_F(HelpSearchTest, OnlyARegularFileIsTheHelpFile) {
  struct SpecialCase {
    const char* name;
    bool fifo;  // else a link to a device
    bool regular_on_path;
  };
  const SpecialCase cases[] = {
      {"FIFO alone", true, false},
      {"device alone", false, false},
      {"FIFO before a file on PATH", true, true},
      {"device before a file on PATH", false, true},
  };
  for (const auto& c : cases) {
    // Both directories are built anew in each round, so nothing is left from the case before. The
    // process must then enter cwd again, because the directory it stood in was removed.
    fs::remove_all(dir_ / "cwd");
    fs::remove_all(dir_ / "onpath");
    fs::create_directories(dir_ / "cwd");
    fs::create_directories(dir_ / "onpath");
    if (c.fifo) {
      ASSERT_EQ(::mkfifo((dir_ / "cwd" / "HELP.DOC").c_str(), 0644), 0);
    } else {
      fs::create_symlink("/dev/zero", dir_ / "cwd" / "HELP.DOC");
    }
    if (c.regular_on_path) std::ofstream(dir_ / "onpath" / "HELP.DOC") << "there\r\n";
    fs::current_path(dir_ / "cwd");
    SearchWith((dir_ / "onpath").string().c_str());
    EXPECT_EQ(frame::Screen().HelpFound, c.regular_on_path) << c.name;
    if (c.regular_on_path) {
      EXPECT_EQ(platform::DosToHostPath(frame::Screen().HelpPath.View()), (dir_ / "onpath" / "HELP.DOC").string())
          << c.name;
    }
  }
}

TEST_F(HelpSearchTest, HelpFoundDeepDownOpensOnF1) {
  // A directory whose full DOS path is far over 80 characters.
  fs::path deep = dir_;
  while (deep.string().size() <= 120) deep /= "a-directory-name-of-thirty-chars";
  fs::create_directories(deep);
  ASSERT_GT(deep.string().size(), 120u);
  std::ofstream(deep / "HELP.DOC") << "Deep: down here\r\n";
  fs::current_path(deep);
  testing::ViewerDocument doc;
  doc.lines = testing::NumberedLines(10);
  testing::LoadDocument(doc);
  platform::ResetDriveView();
  // FindHelpFile is not called here: starting the viewer must run the search by itself. The drive
  // view is reset before that, so that the search sees the new current directory.
  InitViewer();
  ASSERT_TRUE(frame::Screen().HelpFound);
  CaptureOnKeyWait();
  ShowHelp();
  ASSERT_EQ(g_screen.size(), 25u);
  EXPECT_EQ(g_screen[2].substr(1, 15), "Deep: down here");
}

TEST_F(HelpSearchTest, UnsetOrHugePathFindsNothingWithoutHarm) {
  fs::create_directories(dir_ / "cwd");
  fs::current_path(dir_ / "cwd");
  SearchWith(nullptr);
  EXPECT_FALSE(frame::Screen().HelpFound);
  std::string huge;
  // These 400 entries make a PATH of 6290 characters in which no directory exists.
  for (int i = 0; i < 400; ++i) huge += "/no/such/dir" + std::to_string(i) + ":";
  SearchWith(huge.c_str());
  EXPECT_FALSE(frame::Screen().HelpFound);
}

// The column is where the first line begins on the screen, counted from 1. With no lines it is not
// used.
struct InfoCase {
  std::vector<std::string> lines;
  int first_column;
  platform::Adapter adapter = platform::Adapter::VgaColour;
  std::uint8_t attr = 0x1F;
};

void PrintTo(const InfoCase& c, std::ostream* out) {
  *out << c.lines.size() << " lines";
  if (!c.lines.empty()) *out << " of " << c.lines[0].size() << " characters first";
  *out << " on " << platform::AdapterName(c.adapter);
}

class InfoWindowTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoWindowTest, FramedWindowRestoresTheScreen) {
  testing::ViewerDocument doc;
  doc.lines = testing::NumberedLines(60);
  doc.info = GetParam().lines;
  doc.adapter = GetParam().adapter;
  testing::StartViewer(doc);
  std::vector<std::string> before;
  for (int row = 1; row <= 25; ++row) before.push_back(RowText(row));
  CaptureOnKeyWait();
  ShowInfoWindow();
  platform::SetKeyStarvedHandler(nullptr);
  EXPECT_EQ(g_screen[5][8], '\xDA') << "frame corner at (9, 6)";
  // Row 7, column 11 lies inside the frame and above the first text line on row 8, so it shows the
  // window's own colour.
  EXPECT_EQ(g_attrs[6][10], GetParam().attr);
  if (!GetParam().lines.empty()) {
    // When the line is not on row 8, find gives npos, which becomes -1 as an int and 0 after
    // adding 1. No case with lines expects column 0, so the check fails.
    EXPECT_EQ(static_cast<int>(g_screen[7].find(GetParam().lines[0])) + 1, GetParam().first_column);
  }
  // The comparison covers all 25 rows, including those the window did not touch. The window count
  // of 0 shows that the window was closed and not only painted over.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(row), before[static_cast<std::size_t>(row - 1)]) << row;
  EXPECT_EQ(toolkit::WindowCount(), 0);
}

// Lines are centred in a field 58 wide that begins at column 11. A line of 58 fills it, and one of
// 10 starts at 11 + (58 - 10) / 2 = 35.
INSTANTIATE_TEST_SUITE_P(Lines, InfoWindowTest,
                         ::testing::Values(InfoCase{{}, 0}, InfoCase{{std::string(58, 'i')}, 11},
                                           InfoCase{{"0123456789", "second"}, 35},
                                           InfoCase{{"0123456789"}, 35, platform::Adapter::Mono, 0x07}),
                         test_support::CaseName());

}  // namespace
}  // namespace viewer

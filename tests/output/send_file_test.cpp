// The range prompt and the T command, driven by scripted keys on fixture
// documents, with the sent file read back from the host.
#include "output/print.h"
#include "output/send_file.h"
#include "platform/scan_codes.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/view_state.h"
#include "frame/dialogs.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/video_bios.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_path.h"
#include "platform/memory.h"
#include "platform/runtime/console.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_control.h"
#include "platform/terminal/recorder.h"
#include "tests/output/output_fixture.h"
#include "tests/support/host_conditions.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"

namespace output_test {
namespace {

using output::Output;

constexpr char RangeQuestion[] = " <W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) ";

// 40 numbered lines, sections at 5 and 20.
Doc FortyLines() {
  Doc doc;
  for (int i = 1; i <= 40; ++i) doc.lines.push_back("L" + std::to_string(i));
  doc.sections = {5, 20};
  return doc;
}

struct RangeCase {
  const char* name;
  bool block;          // lines 7..9 marked
  bool no_sections;
  std::uint16_t top_line;
  std::vector<Key> keys;
  std::uint8_t dialog_key;
  std::uint16_t first, last;  // 0, 0: unchanged from the 111..222 set before
  bool is_block;
  char reply;
};

class RangePrompt : public OutputTest {};

TEST_F(RangePrompt, AnswersAndDefaults) {
  const std::vector<RangeCase> cases = {
      {"Enter with a marked block sends the block", true, false, 1, {Enter}, 0, 7, 9, true, 'M'},
      {"Enter without a block sends the section of TopLine", false, false, 22, {Enter}, 0, 20, 40, false, 'S'},
      {"view before the first section gives section 1", false, false, 1, {Ch('s')}, 0, 5, 19, false, 'S'},
      {"no sections: S gives the whole document", false, true, 22, {Enter}, 0, 1, 40, false, 'W'},
      {"W is the whole document", true, false, 22, {Ch('w')}, 0, 1, 40, false, 'W'},
      {"C is the window", false, false, 3, {Ch('c')}, 0, 3, 25, false, 'C'},
      {"C on the last screen ends at TotalLines", false, false, 30, {Ch('C')}, 0, 30, 40, false, 'C'},
      {"Esc leaves the range", true, false, 1, {Esc}, 27, 0, 0, false, 27},
      {"Right (scan M) and End (scan O) are ignored", false, false, 22,
       {Ext(platform::scan::Right), Ext(platform::scan::End), Ext(0x1C), Ch('x'), Ch('w')}, 0, 1, 40, false, 'W'},
      {"extended Esc scan is ignored too", false, false, 22, {Ext(0x1B), Enter}, 0, 20, 40, false, 'S'},
  };
  for (const auto& c : cases) {
    Doc doc = FortyLines();
    if (c.no_sections) doc.sections.clear();
    Load(doc);
    document::ViewState& view = document::View();
    document::SetTopLine(c.top_line);
    view.BlockMarkOn = c.block;
    view.BlockTracking = true;
    view.BlockStart = 7;
    view.BlockEnd = 9;
    Output().RangeFirst = 111;
    Output().RangeLast = 222;
    Output().OutputIsBlock = true;
    Keys(c.keys);
    output::AskOutputRange();
    EXPECT_EQ(frame::DialogKey(), c.dialog_key) << c.name;
    EXPECT_EQ(Output().RangeFirst, c.first ? c.first : 111) << c.name;
    EXPECT_EQ(Output().RangeLast, c.last ? c.last : 222) << c.name;
    EXPECT_EQ(Output().OutputIsBlock, c.is_block) << c.name;
    EXPECT_EQ(frame::ReplyKey(), c.reply) << c.name;
    EXPECT_FALSE(view.BlockTracking) << c.name;
    EXPECT_TRUE(AllKeysUsed()) << c.name;
    EXPECT_EQ(platform::ConsoleAttr(), 0x07) << c.name;
    EXPECT_EQ(StatusRow().substr(0, 4), " L: ") << c.name;
  }
}

TEST_F(RangePrompt, QuestionShowsTheDefaultUnderTheCursor) {
  Load(FortyLines());
  // The question is on screen while the key is read: look from the key wait.
  static std::string seen;
  static std::uint8_t cursor_x;
  seen.clear();
  platform::SetKeyStarvedHandler([]() {
    if (!seen.empty()) return false;
    const std::uint8_t* cells = platform::MemoryAt(platform::ColourVideoSegment, 24 * 160);
    for (int col = 0; col < 80; ++col) seen.push_back(static_cast<char>(cells[2 * col]));
    cursor_x = toolkit::GetCursorX();
    platform::ScriptKey(27, 1);
    return true;
  });
  output::AskOutputRange();
  EXPECT_EQ(seen, std::string(RangeQuestion) + "S " + std::string(9, ' '));
  EXPECT_EQ(cursor_x, 70);
  EXPECT_EQ(frame::DialogKey(), 27);
}

// The append and printer questions write over the key summary without
// clearing the row, and put the cursor on the offered letter.
TEST_F(RangePrompt, LetterQuestionsOverTheKeySummary) {
  struct QuestionCase {
    const char* name;
    bool printer;  // else the append question of a send
    std::string written;
    std::size_t kept_from;  // first column whose key summary stays on the row
  };
  static std::string seen;
  static std::uint8_t cursor_x;
  const std::vector<QuestionCase> cases = {
      {"append or overwrite", false, " File already exists, <A>ppend or <O>verwrite ? (or Esc) A ", 60},
      {"printer type", true, " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E ", 74},
  };
  for (const auto& c : cases) {
    Load(FortyLines());
    if (c.printer) {
      BindPrinterToFile();
    } else {
      WriteFile(Path("there.txt"), "old");
      output::SetSendFileName(Path("there.txt"));
      Keys({Ch('w'), Enter});
    }
    frame::DrawFrameRows();
    const std::string summary = StatusRow();
    seen.clear();
    platform::SetKeyStarvedHandler([]() {
      if (!seen.empty()) return false;
      const std::uint8_t* cells = platform::MemoryAt(platform::ColourVideoSegment, 24 * 160);
      for (int col = 0; col < 80; ++col) seen.push_back(static_cast<char>(cells[2 * col]));
      cursor_x = toolkit::GetCursorX();
      platform::ScriptKey(27, 1);
      return true;
    });
    if (c.printer) {
      output::PrintDocument();
    } else {
      output::SendToFile();
    }
    EXPECT_EQ(seen.substr(0, c.written.size()), c.written) << c.name;
    EXPECT_EQ(seen.substr(c.kept_from - 1), summary.substr(c.kept_from - 1)) << c.name;
    EXPECT_EQ(cursor_x, c.written.size() - 1) << c.name;
    if (!c.printer) {
      EXPECT_EQ(ReadFile(Path("there.txt")), "old");
    }
  }
}

TEST_F(RangePrompt, MarkedTextWithoutABlockCancels) {
  Load(FortyLines());
  Output().RangeFirst = 3;
  Output().RangeLast = 4;
  Keys({Ch('m')});
  output::AskOutputRange();
  EXPECT_EQ(frame::DialogKey(), 27);
  EXPECT_EQ(Output().RangeFirst, 3);
  EXPECT_EQ(Output().RangeLast, 4);
  ASSERT_EQ(Messages().size(), 1u);
  const std::string message = "  No text has been marked.  Press \"B\" to mark a block.  Press any key.  ";
  EXPECT_EQ(Messages()[0].substr(0, message.size()), message);
}

// A document with a line for every row of the mapping.
Doc MappingDoc() {
  Doc doc;
  doc.lines = {
      "plain \xB3\xC4\xDA",
      Bytes({0x06, 'b', 0x05, ' ', 0x10, 'i', 0x11, ' ', 0x03, 'u', 0x04}),
      "a\fb",
      "~",
      "page~break",
      "-C-screen only",
      Bytes({0x1B, 0x1E, '-', 1, 0x1E, 'C', 1, 0x1E, '-', 1, 0x07, 'x', 3}),
      "[X -P:PROG a]run it",
      "\tTAB",
      "last",
  };
  return doc;
}

const std::string MappedLines =
    "plain \xB3\xC4\xDA\r\n"
    "<b> <i> <u>\r\n"
    "a b\r\n"
    "\r\n"
    "pagebreak\r\n"
    "-C-xxx\r\n"
    "[X -P:PROG a]run it\r\n"
    "        TAB\r\n"
    "last\r\n";

std::string WithMargin(const std::string& lines, const std::string& margin) {
  std::string out;
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t end = lines.find("\r\n", start) + 2;
    out += margin + lines.substr(start, end - start);
    start = end;
  }
  return out;
}

class SendToFileTest : public OutputTest {
 protected:
  // T with range key `range` to `name`, typed into an empty field.
  void Send(Key range, const std::string& name, std::vector<Key> more = {}) {
    output::SetSendFileName("");
    Keys({range});
    Type(name);
    Keys({Enter});
    Keys(more);
    output::SendToFile();
  }
};

TEST_F(SendToFileTest, WholeDocumentBytes) {
  for (std::uint8_t margin : {0, 4}) {
    Doc doc = MappingDoc();
    doc.left_margin = margin;
    Load(doc);
    const std::string path = Path("whole" + std::to_string(margin) + ".txt");
    Send(Ch('w'), path);
    EXPECT_EQ(ReadFile(path), "\r\n\r\n" + WithMargin(MappedLines, std::string(margin, ' ')))
        << "margin " << int(margin);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(AllKeysUsed());
    EXPECT_FALSE(Output().WriteError);
    EXPECT_EQ(Output().SendFileName, path);
  }
}

TEST_F(SendToFileTest, EmptyRangeWritesOnlyTheTwoLeadingLines) {
  Load(FortyLines());
  document::SetTopLine(30);
  Output().RangeFirst = 9;
  // The section of line 30 is 20..40; make the block an empty range instead.
  document::View().BlockMarkOn = true;
  document::View().BlockStart = 12;
  document::View().BlockEnd = 11;
  const std::string path = Path("empty.txt");
  Send(Ch('m'), path);
  EXPECT_EQ(ReadFile(path), "\r\n\r\n");
}

TEST_F(SendToFileTest, AppendAndOverwriteWithRememberedDefault) {
  Load(Lines({"new"}));
  const std::string path = Path("Notes.txt");
  WriteFile(path, "old\r\n");
  // First send: Enter takes the default A.
  output::SetSendFileName(path);
  Keys({Ch('w'), Enter, Ext(platform::scan::End), Enter});
  output::SendToFile();
  EXPECT_EQ(ReadFile(path), "old\r\n\r\n\r\nnew\r\n");
  EXPECT_EQ(Output().AppendDefault, 'A');
  // O overwrites and becomes the default.
  Keys({Ch('w'), Enter, Ch('o')});
  output::SendToFile();
  EXPECT_EQ(ReadFile(path), "\r\n\r\nnew\r\n");
  EXPECT_EQ(Output().AppendDefault, 'O');
  // Enter now overwrites again.
  WriteFile(path, "other\r\n");
  Keys({Ch('w'), Enter, Enter});
  output::SendToFile();
  EXPECT_EQ(ReadFile(path), "\r\n\r\nnew\r\n");
  // A appends and is remembered.
  Keys({Ch('w'), Enter, Ch('a')});
  output::SendToFile();
  EXPECT_EQ(ReadFile(path), "\r\n\r\nnew\r\n\r\n\r\nnew\r\n");
  EXPECT_EQ(Output().AppendDefault, 'A');
  EXPECT_TRUE(AllKeysUsed());
}

TEST_F(SendToFileTest, EscAtTheQuestionsTouchesNothing) {
  Load(Lines({"new"}));
  const std::string path = Path("keep.txt");
  WriteFile(path, "old");
  output::SetSendFileName(path);
  Keys({Ch('w'), Enter, Esc});  // Esc at the append question
  output::SendToFile();
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Output().AppendDefault, 'A');

  Keys({Ch('w'), Ch('x'), Esc});  // Esc in the name field gives the old name back
  output::SendToFile();
  EXPECT_EQ(Output().SendFileName, path);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_FALSE(Exists(path + "x"));

  Keys({Esc});  // Esc at the range prompt
  output::SendToFile();
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_TRUE(AllKeysUsed());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SendToFileTest, NameEndsOnUpAndDownToo) {
  Load(Lines({"x"}));
  for (std::uint8_t scan : {platform::scan::Up, platform::scan::Down}) {
    const std::string path = Path("updown" + std::to_string(scan));
    output::SetSendFileName("");
    Keys({Ch('w')});
    Type(path);
    Keys({Ext(scan)});
    output::SendToFile();
    EXPECT_EQ(ReadFile(path), "\r\n\r\nx\r\n") << int(scan);
  }
}

TEST_F(SendToFileTest, DosNamesThroughTheDriveView) {
  Load(Lines({"x"}));
  std::filesystem::create_directory(Path("out"));
  std::filesystem::create_directory(Path("work"));
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(Path("work"));
  platform::ResetDriveView();
  struct NameCase {
    std::string typed;
    std::string host;
  };
  // The temporary directory as C:\ sees it, upper-cased: found case-insensitively.
  std::string dos_dir = dir_;
  for (char& c : dos_dir) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<NameCase> cases = {
      {"notes.txt", Path("work/notes.txt")},
      {"../out/Notes.TXT", Path("out/Notes.TXT")},
      {dir_ + "/abs.txt", Path("abs.txt")},
      {"C:" + dos_dir + "\\OUT\\DOS.TXT", Path("out/DOS.TXT")},
  };
  for (const auto& c : cases) {
    Send(Ch('w'), c.typed);
    EXPECT_EQ(ReadFile(c.host), "\r\n\r\nx\r\n") << c.typed;
    EXPECT_TRUE(Messages().empty()) << c.typed;
  }
  std::filesystem::current_path(cwd);
}

TEST_F(SendToFileTest, FileSystemFaults) {
  struct FaultCase {
    const char* name;
    std::string typed;
    std::vector<Key> more;
    std::string message;
  };
  Load(Lines({"x"}));
  const std::string read_only = Path("ReadOnly.txt");
  WriteFile(read_only, "kept");
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_read);
  // The read-only attribute holds for root too: DOS refuses to write such a file.
  const std::vector<FaultCase> cases = {
      {"directory that does not exist", Path("nodir/Out.txt"), {}, "  Cannot create " + Path("nodir/Out.txt")},
      {"a name that is a directory", dir_, {}, "  Cannot create " + dir_},
      {"empty name", "", {}, "  Cannot create .  Press any key.  "},
      {"full disk", "/dev/full", {Ch('o')}, "  File write error.  Press any key.  "},
      {"read-only file overwritten", read_only, {Ch('o')}, "  Cannot create " + read_only},
      {"read-only file appended", read_only, {Ch('a')}, "  Cannot create " + read_only},
  };
  for (const auto& c : cases) {
    ClearMessages();
    Send(Ch('w'), c.typed, c.more);
    ASSERT_EQ(Messages().size(), 1u) << c.name;
    EXPECT_EQ(Messages()[0].substr(0, c.message.size()), c.message) << c.name;
    EXPECT_TRUE(Output().WriteError) << c.name;
    EXPECT_TRUE(AllKeysUsed()) << c.name;
    EXPECT_EQ(platform::PendingIOResult(), 0) << c.name;
    EXPECT_EQ(StatusRow().substr(0, 4), " L: ") << c.name;
  }
  EXPECT_EQ(ReadFile(read_only), "kept");
  EXPECT_FALSE(Exists(Path("nodir")));
}

TEST_F(SendToFileTest, WriteErrorInTheMiddleOfALongSend) {
  // More than one buffer: the failure shows while lines are still coming.
  Doc doc;
  for (int i = 0; i < 200; ++i) doc.lines.push_back(std::string(60, 'a' + i % 26));
  Load(doc);
  Send(Ch('w'), "/dev/full", {Ch('o')});
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].substr(0, 37), "  File write error.  Press any key.  ");
  EXPECT_EQ(platform::PendingIOResult(), 0);
}

// A send that fails part way: nothing more is written after the failed
// block. An appended file gets back exactly what it held, its end marker
// included; a file the send made keeps what was written before the failure.
TEST_F(SendToFileTest, FailedSendWritesNothingAfterTheFailedBlock) {
  Doc doc;
  for (int i = 0; i < 100; ++i) doc.lines.push_back(std::string(60, static_cast<char>('a' + i % 26)));
  std::string sent = "\r\n\r\n";
  for (const std::string& line : doc.lines) sent += line + "\r\n";
  const std::string before = "keep me line 1\r\nkeep me line 2\r\n\x1A";
  const long long append_start = static_cast<long long>(before.size()) - 1;  // the new text replaces the marker
  struct FaultCase {
    const char* name;
    long long full_after;  // bytes of the send that fit on the disk (-1: no limit)
    int failing_write;     // the host write that fails with EIO (0: none)
    std::size_t kept;      // bytes of the send a new file keeps
  };
  const std::vector<FaultCase> cases = {
      {"the disk fills in the middle", 3000, 0, 3000},
      {"the third block fails", -1, 3, 2048},
      {"the last block, written at the end, does not fit", static_cast<long long>(sent.size()) - 10, 0,
       sent.size() - 10},
      {"room for one byte, the end marker's", 1, 0, 1},
  };
  Load(doc);
  const std::string path = Path("app.txt");
  for (const auto& c : cases) {
    for (const bool append : {true, false}) {
      const std::string label = std::string(c.name) + (append ? ", appended" : ", new file");
      std::filesystem::remove(path);
      if (append) WriteFile(path, before);
      const long long start = append ? append_start : 0;
      platform::SetDosWriteFaults({.full_at = c.full_after < 0 ? -1 : start + c.full_after,
                                   .failing_write = c.failing_write,
                                   .error = EIO});
      ClearMessages();
      Send(Ch('w'), path, append ? std::vector<Key>{Ch('a')} : std::vector<Key>{});
      platform::SetDosWriteFaults({});
      EXPECT_EQ(ReadFile(path), append ? before : sent.substr(0, c.kept)) << label;
      ASSERT_EQ(Messages().size(), 1u) << label;
      EXPECT_EQ(Messages()[0].substr(0, 37), "  File write error.  Press any key.  ") << label;
      EXPECT_TRUE(Output().WriteError) << label;
      EXPECT_EQ(platform::PendingIOResult(), 0) << label;
      EXPECT_TRUE(AllKeysUsed()) << label;
    }
  }
}

TEST_F(SendToFileTest, SendingNoticeShowsTheNameInUpperCase) {
  // A long name for a full device: the error message covers only the start
  // of the notice, so the rest of it is still on the row at the message.
  Load(Lines({"x"}));
  const std::string name = Path("device-that-is-always-full");
  std::filesystem::create_symlink("/dev/full", name);
  output::SetSendFileName(name);
  Keys({Ch('w'), Enter, Ch('o')});
  output::SendToFile();
  ASSERT_EQ(Messages().size(), 1u);
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string notice = " . . . sending text to " + upper + " ";
  const std::string message = "  File write error.  Press any key.  ";
  ASSERT_GT(notice.size(), message.size());
  EXPECT_EQ(Messages()[0].substr(0, notice.size()), message + notice.substr(message.size()));
}

TEST_F(SendToFileTest, EscWhileSending) {
  Doc doc;
  for (int i = 1; i <= 30; ++i) doc.lines.push_back("line " + std::to_string(i));
  Load(doc);
  // A new file: gone.
  const std::string fresh = Path("fresh.txt");
  Send(Ch('w'), fresh, {Esc});
  EXPECT_FALSE(Exists(fresh));
  EXPECT_TRUE(AllKeysUsed());
  // An emptied file: gone as well.
  const std::string emptied = Path("emptied.txt");
  WriteFile(emptied, "old\r\n");
  Send(Ch('w'), emptied, {Ch('o'), Esc});
  EXPECT_FALSE(Exists(emptied));
  // An appended file: its earlier content stays whole, nothing of this send.
  const std::string appended = Path("appended.txt");
  WriteFile(appended, "old content\r\n");
  Send(Ch('w'), appended, {Ch('a'), Esc});
  EXPECT_EQ(ReadFile(appended), "old content\r\n");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(platform::PendingIOResult(), 0);
  // An extended key with the Esc scan is dropped like any other key.
  const std::string goes_on = Path("goes_on.txt");
  Send(Ch('w'), goes_on, {Ext(0x1B), Ch('q')});
  std::string expected = "\r\n\r\n";
  for (int i = 1; i <= 30; ++i) expected += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(ReadFile(goes_on), expected);
  EXPECT_TRUE(AllKeysUsed());
}

TEST_F(SendToFileTest, BlockSendLeavesPrintingANormalRange) {
  Load(FortyLines());
  document::View().BlockMarkOn = true;
  document::View().BlockStart = 2;
  document::View().BlockEnd = 3;
  Send(Ch('m'), Path("block.txt"));
  EXPECT_EQ(ReadFile(Path("block.txt")), "\r\n\r\nL2\r\nL3\r\n");
  EXPECT_TRUE(Output().OutputIsBlock);
  Keys({Ch('w')});
  output::AskOutputRange();
  EXPECT_FALSE(Output().OutputIsBlock);
}


bool LinkOrFileExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Lines of 60 characters, more of them than a pipe holds.
Doc LongLines(int count) {
  Doc doc;
  for (int i = 1; i <= count; ++i) doc.lines.push_back(std::string(54, 'a' + i % 26) + std::to_string(100000 + i));
  return doc;
}

// Bytes written into a FIFO and not read yet, seen from its reading end.
int Unread(int reader) {
  int unread = 0;
  ioctl(reader, FIONREAD, &unread);
  return unread;
}

// A FIFO whose reader never blocks: the reader's descriptor, -1 when it cannot be made.
int MakeFifoWithReader(const std::string& path) {
  if (::mkfifo(path.c_str(), 0644) != 0) return -1;
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
}

// Everything a non-blocking descriptor has to give now.
std::string ReadAvailable(int fd) {
  std::string bytes;
  char chunk[4096];
  for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(got));
  return bytes;
}

double CpuSeconds() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An end signal in the middle of an append ends the program in order, and
// the exit chain puts the file back; a finished append is left alone.
TEST_F(SendToFileTest, EndSignalInTheMiddleOfAnAppendPutsTheFileBack) {
  Load(LongLines(3000));
  const std::string before = "keep me line 1\r\nkeep me line 2\r\n\x1A";
  static std::string path;
  path = Path("app.txt");
  WriteFile(path, before);
  const int result = test_support::RunInChild([&] {
    // The signal comes once part of the append is on the disk, and the
    // next key test ends the program, as the terminal session has the run
    // time do. Every key test looks at the terminal.
    static volatile std::sig_atomic_t asked_to_end;
    asked_to_end = 0;
    std::signal(SIGTERM, [](int) { asked_to_end = 1; });
    platform::SetKeyboardClock([] {
      static long long now = 0;
      return now += 1000;
    });
    platform::SetAfterWaitHook([] {
      if (!asked_to_end && ReadFile(path).size() > 8192) ::kill(::getpid(), SIGTERM);
      if (asked_to_end) platform::Halt(128 + SIGTERM);
    });
    Send(Ch('w'), path, {Ch('a')});
    return 1;  // the send ended by itself
  });
  EXPECT_EQ(result, 128 + SIGTERM);
  EXPECT_EQ(ReadFile(path), before);

  Load(Lines({"new"}));
  static bool chain_ran;
  chain_ran = false;
  platform::SetExitProc([] { chain_ran = true; });
  Send(Ch('w'), path, {Ch('a')});
  platform::RunExitChain();
  EXPECT_TRUE(chain_ran) << "the exit procedure the send replaced is back";
  EXPECT_EQ(ReadFile(path), "keep me line 1\r\nkeep me line 2\r\n\r\n\r\nnew\r\n");
}

TEST_F(SendToFileTest, EscErasesOnlyTheRegularFileThisSendEmptied) {
  Load(FortyLines());
  struct EraseCase {
    const char* name;
    std::string typed;
    std::function<void()> make;  // what the name is before the send
    std::string stays;           // still there afterwards, as it was made
    std::string gone;            // the regular file the send emptied ("" none)
  };
  int fifo_reader = -1;
  std::vector<EraseCase> cases = {
      {"a link to a regular file", Path("link.txt"),
       [&] {
         WriteFile(Path("target.txt"), "old\r\n");
         std::filesystem::create_symlink("target.txt", Path("link.txt"));
       },
       Path("link.txt"), Path("target.txt")},
      {"a link to a device", Path("null.lnk"), [&] { std::filesystem::create_symlink("/dev/null", Path("null.lnk")); },
       Path("null.lnk"), ""},
      {"a FIFO with a reader", Path("fifo"),
       [&] {
         ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
         fifo_reader = ::open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
       },
       Path("fifo"), ""},
  };
  if (::geteuid() == 0) {
    cases.push_back({"a device node", Path("mydev"),
                     [&] { ASSERT_EQ(::mknod(Path("mydev").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
                     Path("mydev"), ""});
  }
  for (const auto& c : cases) {
    c.make();
    ClearMessages();
    Send(Ch('w'), c.typed, {Ch('o'), Esc});
    EXPECT_TRUE(LinkOrFileExists(c.stays)) << c.name;
    if (!c.gone.empty()) {
      EXPECT_FALSE(LinkOrFileExists(c.gone)) << c.name;
    }
    EXPECT_TRUE(Messages().empty()) << c.name;
    EXPECT_TRUE(AllKeysUsed()) << c.name;
    EXPECT_EQ(platform::PendingIOResult(), 0) << c.name;
  }
  if (fifo_reader >= 0) ::close(fifo_reader);
}

TEST_F(SendToFileTest, EscWhereTheFileMayNotBeDeletedLeavesItEmpty) {
  Load(FortyLines());
  // A file its user may write, in a directory that user may not change.
  const std::string path = Path("rodir/existing.txt");
  std::filesystem::create_directory(Path("rodir"));
  WriteFile(path, "earlier text\r\n");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), test_support::Nobody, test_support::Nobody), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  }
  ASSERT_EQ(::chmod(Path("rodir").c_str(), 0555), 0);
  const int result = test_support::RunInChild(
      [&] {
        // A short name: the field takes 37 characters.
        if (::chdir(dir_.c_str()) != 0) return 4;
        platform::ResetDriveView();
        Send(Ch('w'), "rodir/existing.txt", {Ch('o'), Esc});
        if (!Messages().empty()) return 2;
        if (!Exists(path)) return 3;
        return ReadFile(path).empty() && AllKeysUsed() ? 0 : 1;
      },
      {}, {.unprivileged = true});
  ::chmod(Path("rodir").c_str(), 0755);
  EXPECT_EQ(result, 0) << "1: part of the send stayed, 2: a message, 3: the file went, 4: no way in";
}

TEST_F(SendToFileTest, AppendKeepsEveryOldByteAndEscPutsThemBack) {
  Load(Lines({"new"}));
  const std::string inner = "first line\r\n\x1A tail after the Ctrl-Z\r\n";
  struct AppendCase {
    const char* name;
    std::string before;
    bool esc;
    std::string after;
  };
  const std::vector<AppendCase> cases = {
      {"a Ctrl-Z inside is content", inner, false, inner + "\r\n\r\nnew\r\n"},
      {"a Ctrl-Z as the last byte is the end marker", "old\r\n\x1A", false, "old\r\n\r\n\r\nnew\r\n"},
      {"Esc after a Ctrl-Z inside", inner, true, inner},
      {"Esc puts a final end marker back", "old\r\n\x1A", true, "old\r\n\x1A"},
  };
  for (const auto& c : cases) {
    const std::string path = Path("ctrlz.txt");
    WriteFile(path, c.before);
    Send(Ch('w'), path, c.esc ? std::vector<Key>{Ch('a'), Esc} : std::vector<Key>{Ch('a')});
    EXPECT_EQ(ReadFile(path), c.after) << c.name;
    EXPECT_TRUE(AllKeysUsed()) << c.name;
  }
}

TEST_F(SendToFileTest, FifoWithoutAReaderCannotBeCreated) {
  Load(Lines({"x"}));
  const std::string fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const Key answer : {Ch('o'), Ch('a')}) {
    ClearMessages();
    Send(Ch('w'), fifo, {answer});
    ASSERT_EQ(Messages().size(), 1u) << answer.character;
    const std::string message = "  Cannot create " + fifo + ".  Press any key.  ";
    EXPECT_EQ(Messages()[0].substr(0, message.size()), message) << answer.character;
    EXPECT_TRUE(LinkOrFileExists(fifo));
  }
}

// While a FIFO takes no more, the send waits for it without holding the
// program: keys are read (Esc cancels) and the run time's end check runs.
TEST_F(SendToFileTest, FifoThatTakesNoMoreIsWaitedForWithKeysRead) {
  Load(LongLines(1500));
  const std::string fifo = Path("fifo");
  static int reader;
  reader = MakeFifoWithReader(fifo);
  ASSERT_GE(reader, 0);
  const int result = test_support::RunInChild([&] {
    static int checks_while_full;
    static double cpu_at_full, wall_at_full;
    checks_while_full = 0;
    platform::SetAfterWaitHook([] {
      if (Unread(reader) < 40000) return;
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      if (checks_while_full++ == 0) {
        cpu_at_full = CpuSeconds();
        wall_at_full = wall;
      } else if (wall - wall_at_full > 0.3) {
        platform::PushKey(27, 0x01);
      }
    });
    Send(Ch('w'), fifo, {Ch('o')});
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (!Messages().empty()) return 2;
    if (!LinkOrFileExists(fifo)) return 3;
    if (CpuSeconds() - cpu_at_full > (wall - wall_at_full) / 2) return 4;
    return checks_while_full > 1 ? 0 : 1;
  });
  ::close(reader);
  EXPECT_EQ(result, 0) << "1: keys were not read while waiting, 2: a message, 3: the FIFO went, 4: it spun, "
                       << test_support::TimedOut << ": the send hung";
}

// Esc after part of a send to a device: the device keeps what it was given
// and gets nothing more, neither the bytes held for it nor later lines.
TEST_F(SendToFileTest, EscAfterPartOfASendToAFifo) {
  const Doc doc = LongLines(1500);
  Load(doc);
  std::string whole = "\r\n\r\n";
  for (const std::string& line : doc.lines) whole += line + "\r\n";
  const std::string fifo = Path("fifo");
  static int reader;
  reader = MakeFifoWithReader(fifo);
  ASSERT_GE(reader, 0);
  const int result = test_support::RunInChild([&] {
    // Once the FIFO is nearly full, its reader takes everything, which
    // leaves room for more, and Esc is pressed.
    static std::string given;
    platform::SetAfterWaitHook([] {
      if (!given.empty() || Unread(reader) < 40000) return;
      given = ReadAvailable(reader);
      platform::PushKey(27, 0x01);
    });
    Send(Ch('w'), fifo, {Ch('o')});
    const std::string more = ReadAvailable(reader);
    if (given.empty()) return 2;
    if (!whole.starts_with(given) || given.size() == whole.size()) return 3;
    if (!Messages().empty() || !AllKeysUsed()) return 4;
    return more.empty() ? 0 : 1;
  });
  ::close(reader);
  EXPECT_EQ(result, 0) << "1: the FIFO got more after Esc, 2: Esc was never pressed, 3: it was given something "
                          "else than the start of the send, 4: a message or a key left, "
                       << test_support::TimedOut << ": the send hung";
}

// The text sent to a terminal lands over the program's screen when that
// terminal is the program's own: the whole screen is drawn again after it.
TEST_F(SendToFileTest, SendToATerminalDrawsTheWholeScreenAgain) {
  Load(Lines({"one", "two"}));
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal_name = ::ptsname(master);
  platform::FlushScreen();
  platform::terminal::HeadlessTerminal().ClearSent();
  Send(Ch('w'), terminal_name, {Ch('o')});
  platform::FlushScreen();
  EXPECT_NE(platform::terminal::HeadlessTerminal().Sent().find("\x1b[2J"), std::string::npos);
  EXPECT_TRUE(Messages().empty());
  char got[64] = {};
  EXPECT_GT(::read(master, got, sizeof got), 0) << "the terminal got the text";
  ::close(master);
}

// A termination signal that arrives while the send waits for a FIFO ends
// the program in order at the next key test, as the terminal session has
// the run time do.
TEST_F(SendToFileTest, SignalToEndIsHonouredWhileWaitingForAFifo) {
  Load(LongLines(1500));
  const std::string fifo = Path("fifo");
  const int reader = MakeFifoWithReader(fifo);
  ASSERT_GE(reader, 0);
  const int result = test_support::RunInChild(
      [&] {
        EndAtKeyTestOnSigterm();
        Send(Ch('w'), fifo, {Ch('o')});
        return 1;  // the send ended by itself
      },
      [&](pid_t child) {
        test_support::WaitUntil([&] { return Unread(reader) >= 40000; });
        ::kill(child, SIGTERM);
      });
  ::close(reader);
  EXPECT_EQ(result, 128 + SIGTERM);
}

TEST_F(SendToFileTest, NamesDosWouldNotCreate) {
  Load(Lines({"x"}));
  struct NameCase {
    std::string typed;
    std::string created;  // "" when "Cannot create " is the answer
  };
  const std::vector<NameCase> cases = {
      {Path("trail.txt") + "   ", Path("trail.txt")},
      {" " + Path("lead.txt"), Path("lead.txt")},
      {Path("star*.txt"), ""},
      {Path("q?.txt"), ""},
      {Path("pipe|x.txt"), ""},
      {Path("lt<gt>.txt"), ""},
      {Path("quote\"d.txt"), ""},
  };
  for (const auto& c : cases) {
    ClearMessages();
    Send(Ch('w'), c.typed);
    if (c.created.empty()) {
      ASSERT_EQ(Messages().size(), 1u) << c.typed;
      const std::string message = "  Cannot create " + c.typed + ".  Press any key.  ";
      EXPECT_EQ(Messages()[0].substr(0, message.size()), message) << c.typed;
    } else {
      EXPECT_TRUE(Messages().empty()) << c.typed;
      EXPECT_EQ(ReadFile(c.created), "\r\n\r\nx\r\n") << c.typed;
    }
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"lead.txt", "trail.txt"}));
}

TEST_F(SendToFileTest, SendToPrnEndsItsPrintJob) {
  // sort prints nothing before its input ends.
  Load(Lines({"zeta", "alpha"}));
  const std::string out = Path("sorted");
  BindPrinter("command:/usr/bin/sort -o " + out);
  Send(Ch('w'), "PRN", {Ch('o')});
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(test_support::WaitUntil([&] { return ReadFile(out) == "\r\n\r\nalpha\r\nzeta\r\n"; }))
      << "[" << ReadFile(out) << "]";
}


}  // namespace
}  // namespace output_test

// The P command driven by scripted keys, with LPT1 bound to a host file.
#include "output/print.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "document/view_state.h"
#include "output/send_file.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/printer_port.h"
#include "platform/runtime/console.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/runtime.h"
#include "platform/scan_codes.h"
#include "platform/terminal/recorder.h"
#include "tests/output/output_fixture.h"
#include "tests/support/host_conditions.h"
#include "toolkit/keys.h"

namespace output_test {
namespace {

using output::Printing;
using output::Output;

std::string CrLf(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "\r\n";
  return s;
}

std::string Header(int page) {
  const std::string number = std::to_string(page);
  return std::string(73 - number.size(), ' ') + number + ".\r\n" + CrLf(5);
}

std::string Epson(int page_length) { return std::string("\x1B\x43", 2) + static_cast<char>(page_length); }

Doc Numbered(int count) {
  Doc doc;
  for (int i = 1; i <= count; ++i) doc.lines.push_back("line " + std::to_string(i));
  return doc;
}

std::string TextLines(int first, int last) {
  std::string s;
  for (int i = first; i <= last; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

class PrintTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    BindPrinterToFile();
  }
  void LoadAndBind(const Doc& doc) {
    Load(doc);
    BindPrinterToFile();
  }
  void Print(std::initializer_list<Key> keys) {
    Keys(keys);
    output::PrintDocument();
  }
};

TEST_F(PrintTest, PrinterNotReady) {
  struct BindingCase {
    const char* name;
    std::string binding;
  };
  const std::vector<BindingCase> cases = {
      {"nothing bound", ""},
      {"missing device", "device:" + Path("no-such-lp0")},
      {"missing command", "command:" + Path("no-such-program") + " -x"},
      {"file in a missing directory", "file:" + Path("nodir/lpt1")},
  };
  for (const auto& c : cases) {
    ClearMessages();
    BindPrinter(c.binding);
    Output().OutputIsBlock = true;
    output::PrintDocument();  // no key but the message's
    ASSERT_EQ(Messages().size(), 1u) << c.name;
    const std::string message = "  Printer not ready.  Press any key.  ";
    EXPECT_EQ(Messages()[0].substr(0, message.size()), message) << c.name;
    EXPECT_FALSE(output::IsPrinterReady()) << c.name;
    EXPECT_FALSE(output::Output().OutputIsBlock) << c.name;
    EXPECT_EQ(StatusRow().substr(0, 4), " L: ") << c.name;
  }
  EXPECT_FALSE(Exists(Path("nodir")));
}

TEST_F(PrintTest, PrinterTypeQuestion) {
  struct TypeCase {
    const char* name;
    std::vector<Key> keys;
    std::string start;  // first bytes sent
  };
  const std::vector<TypeCase> cases = {
      {"Enter chooses Epson", {Enter}, Epson(66) + Header(1)},
      {"E chooses Epson", {Ch('e')}, Epson(66) + Header(1)},
      {"H chooses HP, no start sequence", {Ch('h')}, Header(1)},
      {"Up (scan H) does nothing", {Ext(platform::scan::Up), Ch('x'), Enter}, Epson(66) + Header(1)},
  };
  for (const auto& c : cases) {
    LoadAndBind(Numbered(3));
    Keys(c.keys);
    Print({Ch('w'), Enter, Enter, Enter});
    const std::string bytes = PrinterBytes();
    EXPECT_EQ(bytes.substr(0, c.start.size()), c.start) << c.name;
    EXPECT_TRUE(AllKeysUsed()) << c.name;
    EXPECT_TRUE(Messages().empty()) << c.name;
  }
}

TEST_F(PrintTest, CancelsBeforeAnythingIsSent) {
  const std::vector<std::vector<Key>> cases = {
      {Esc},                                  // printer type
      {Enter, Esc},                          // range
      {Enter, Ch('w'), Esc},                 // page length
      {Enter, Ch('m')},                       // marked text without a block (and its message)
  };
  for (const auto& keys : cases) {
    LoadAndBind(Numbered(3));
    Keys(keys);
    output::PrintDocument();
    EXPECT_EQ(PrinterBytes(), "") << keys.size();
    EXPECT_TRUE(AllKeysUsed()) << keys.size();
  }
}

TEST_F(PrintTest, PageLengthPrompt) {
  // Each answer but the last is refused, so the range prompt comes back before it.
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // "" presses Enter on what is offered
    std::int16_t accepted;
  };
  const std::vector<Case> cases = {
      {"offered 66 taken", {""}, 66},
      {"13 is the least", {"13"}, 13},
      {"199 is the most", {"199"}, 199},
      {"letters refused, 66 offered again", {"abc", ""}, 66},
      {"12 refused and offered again", {"12", "", "40"}, 40},
      {"200 refused and offered again", {"200", "", "199"}, 199},
      {"only the first eight characters count", {"00000013x"}, 13},
      {"a sign is a number too", {"-5", "+20"}, 20},
  };
  for (const auto& c : cases) {
    LoadAndBind(Numbered(2));
    Keys({Ch('e')});
    for (const std::string& answer : c.answers) {
      Keys({Ch('w')});
      Type(answer);
      Keys({Enter});
    }
    Print({Enter, Enter});
    EXPECT_EQ(Printing().PageLength, c.accepted) << c.name;
    EXPECT_TRUE(AllKeysUsed()) << c.name;
    const std::string bytes = PrinterBytes();
    ASSERT_GE(bytes.size(), 3u) << c.name;
    EXPECT_EQ(bytes.substr(0, 3), Epson(c.accepted)) << c.name;
  }
}

TEST_F(PrintTest, PageLengthEndsOnUpAndDown) {
  for (std::uint8_t scan : {platform::scan::Up, platform::scan::Down}) {
    LoadAndBind(Numbered(2));
    Keys({Ch('e'), Ch('w')});
    Type("20");
    Print({Ext(scan), Enter, Enter});
    EXPECT_EQ(Printing().PageLength, 20) << int(scan);
    EXPECT_EQ(PrinterBytes(), Epson(20) + Header(1) + TextLines(1, 2) + CrLf(12)) << int(scan);
  }
}

TEST_F(PrintTest, NormalAndBlockPrintsOfADocument) {
  Doc doc = Numbered(60);
  LoadAndBind(doc);
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
  EXPECT_EQ(PrinterBytes(),
            Header(1) + TextLines(1, 54) + "\f" + Header(2) + TextLines(55, 60) + CrLf(54));
  EXPECT_FALSE(Output().OutputIsBlock);

  LoadAndBind(doc);
  document::View().BlockMarkOn = true;
  document::View().BlockStart = 3;
  document::View().BlockEnd = 58;
  Print({Ch('h'), Enter, Enter, Enter, Enter});
  EXPECT_EQ(PrinterBytes(), "\r\n\r\n" + TextLines(3, 56) + "\f\r\n\r\n" + TextLines(57, 58));
  EXPECT_FALSE(Output().OutputIsBlock);
  EXPECT_TRUE(AllKeysUsed());
}

TEST_F(PrintTest, WholePrintAfterABlockSendHasPageNumbers) {
  LoadAndBind(Numbered(3));
  document::View().BlockMarkOn = true;
  document::View().BlockStart = 2;
  document::View().BlockEnd = 2;
  output::SetSendFileName(Path("block.txt"));
  Keys({Ch('m'), Enter});
  output::SendToFile();
  ASSERT_EQ(ReadFile(Path("block.txt")), "\r\n\r\nline 2\r\n");
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
  EXPECT_EQ(PrinterBytes(), Header(1) + TextLines(1, 3) + CrLf(57));
  EXPECT_TRUE(AllKeysUsed());
}

TEST_F(PrintTest, LinesAsPrinted) {
  Doc doc;
  doc.left_margin = 2;
  doc.sections = {4};
  doc.lines = {
      "-C-screen only, not counted",
      "[X:PROG]run",
      "before~section",          // the line before the first section: no break
      Bytes({0x06, 'b', 0x05, '\xC9', '\xCD', '\xBB', '\xC2'}),
      "ab~cd",                   // mid-page: a break inside the line
      Bytes({0x00, '-', 1, 'C', 1, '-', 1, 'z', 2}),  // a cell line is printed
  };
  LoadAndBind(doc);
  Print({Ch('e'), Ch('w'), Enter, Enter, Ch('y')});
  const std::string expected = Epson(66) + Header(1) +
                               "  [X:PROG]run\r\n"
                               "  beforesection\r\n"
                               "  \x1B" "Eb\x1B" "F+-+\xC2\r\n"
                               "  ab\f" + Header(2) + "cd\r\n"
                               "  -C-zz\r\n" + CrLf(58);
  EXPECT_EQ(PrinterBytes(), expected);
  EXPECT_TRUE(Printing().AltLineChars);

  // The box-drawing answer is offered again; Enter keeps it.
  LoadAndBind(Lines({"\xC4"}));
  Printing().AltLineChars = true;
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
  EXPECT_EQ(PrinterBytes(), Header(1) + "-\r\n" + CrLf(59));
}

TEST_F(PrintTest, PauseAfterEachPage) {
  // Page length 13: one text line a page, a question at each break.
  LoadAndBind(Numbered(3));
  Keys({Ch('e'), Ch('w')});
  Type("13");
  KeysOnDemand({Ch('n')});
  Print({Enter, Ch('y'), Enter});
  EXPECT_EQ(PrinterBytes(), Epson(13) + Header(1) + "line 1\r\n\f");
  EXPECT_FALSE(Printing().ContinueNextPage);
  EXPECT_TRUE(AllKeysUsed());
  ASSERT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Questions()[0].substr(0, 35), " Continue with next page ? (Y/N) Y ");

  // Yes goes on; the remembered No is offered, so Enter would stop.
  LoadAndBind(Numbered(2));
  Printing().ContinueNextPage = false;
  Keys({Ch('e'), Ch('w')});
  Type("13");
  KeysOnDemand({Ch('Y')});
  Print({Enter, Ch('y'), Enter});
  EXPECT_EQ(PrinterBytes(), Epson(13) + Header(1) + "line 1\r\n\f" + Header(2) + "line 2\r\n" + CrLf(6));
  ASSERT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Questions()[0].substr(0, 35), " Continue with next page ? (Y/N) N ");
  EXPECT_TRUE(AllKeysUsed());

  // A form feed in the text asks the same question.
  LoadAndBind(Lines({"x", "ab\fcd", "y"}));
  KeysOnDemand({Ch('n')});
  Print({Ch('h'), Ch('w'), Enter, Ch('y'), Enter});
  EXPECT_EQ(PrinterBytes(), Header(1) + "x\r\nab\f");
  EXPECT_TRUE(AllKeysUsed());
}

TEST_F(PrintTest, EscBetweenLinesEndsThePrint) {
  LoadAndBind(Numbered(10));
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter, Ch('q'), Esc});
  // The first key is dropped before line 1, Esc ends it before line 2.
  EXPECT_EQ(PrinterBytes(), Header(1) + "line 1\r\n");
  EXPECT_TRUE(AllKeysUsed());

  // The extended flag is not looked at: scan code 1Bh ends it as well.
  LoadAndBind(Numbered(10));
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter, Ext(0x1B)});
  EXPECT_EQ(PrinterBytes(), Header(1));
}

TEST_F(PrintTest, BytesThatCannotBeDeliveredAreAPrinterNotReady) {
  struct LostCase {
    const char* name;
    std::string binding;
    int lines;
  };
  const std::vector<LostCase> cases = {
      {"a command that ends without reading", "command:/bin/false", 3},
      {"a command that ends during a long print", "command:/bin/true", 3000},
      {"a device that fails every write", "device:/dev/full", 3},
      // A spooler that refuses a job after reading it.
      {"a command that fails once it has read the job", "command:/bin/sh -c \"cat >/dev/null; exit 1\"", 3},
      {"a command ended by a signal", "command:/bin/sh -c \"cat >/dev/null; kill -TERM $$\"", 3},
  };
  for (const auto& c : cases) {
    LoadAndBind(Numbered(c.lines));
    BindPrinter(c.binding);
    Output().OutputIsBlock = true;
    document::View().BlockMarkOn = true;
    document::View().BlockStart = 1;
    document::View().BlockEnd = static_cast<std::uint16_t>(c.lines);
    const int bells = platform::terminal::HeadlessTerminal().Bells();
    Print({Ch('h'), Ch('m'), Enter, Enter, Enter});
    ASSERT_EQ(Messages().size(), 1u) << c.name;
    const std::string message = "  Printer not ready.  Press any key.  ";
    EXPECT_EQ(Messages()[0].substr(0, message.size()), message) << c.name;
    EXPECT_EQ(platform::terminal::HeadlessTerminal().Bells(), bells + 1) << c.name;
    EXPECT_FALSE(Output().OutputIsBlock) << c.name;
    EXPECT_EQ(platform::PendingIOResult(), 0) << c.name;
    EXPECT_TRUE(AllKeysUsed()) << c.name;
    EXPECT_EQ(StatusRow().substr(0, 4), " L: ") << c.name;
  }
}

TEST_F(PrintTest, CommandGetsTheBytes) {
  LoadAndBind(Numbered(2));
  const std::string out = Path("from-command");
  BindPrinter("command:/usr/bin/tee " + out);
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
  const std::string expected = Header(1) + TextLines(1, 2) + CrLf(58);
  EXPECT_TRUE(test_support::WaitUntil([&] { return ReadFile(out) == expected; })) << ReadFile(out);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PrintTest, CommandJobIsHandedOverWhenThePrintEnds) {
  // sort writes its output only once its input ends: the print must end the job itself.
  LoadAndBind(Numbered(2));
  const std::string out = Path("sorted-by-command");
  BindPrinter("command:/usr/bin/sort -o " + out);
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
  EXPECT_TRUE(test_support::WaitUntil([&] {
    const std::string sorted = ReadFile(out);
    return sorted.find("line 1\r\n") != std::string::npos && sorted.find("line 2\r\n") != std::string::npos;
  })) << ReadFile(out);
}

TEST_F(PrintTest, LptIsWrittenInBlocksOfFourKilobytes) {
  LoadAndBind(Numbered(3000));
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
  const std::size_t bytes = PrinterBytes().size();
  ASSERT_GT(bytes, 30000u);
  EXPECT_LE(platform::PrinterWriteCount(), static_cast<int>(bytes / 4096 + 1));
}

// A print command that is slow or never reads: the print waits for it
// while it reads keys; Esc cancels a job the command has not had whole, and
// leaves one it has to finish on its own, reaped when it ends.
class SlowCommandTest : public PrintTest {
 protected:
  // The command, which writes its process id first.
  void BindCommand(const std::string& script) {
    pid_file_ = Path("command.pid");
    BindPrinter("command:/bin/sh -c \"echo $$ > " + pid_file_ + "; " + script + "\"");
  }
  pid_t CommandPid() {
    pid_t pid = 0;
    test_support::WaitUntil([&] { return (std::ifstream(pid_file_) >> pid) && pid > 0; });
    return pid;
  }
  static bool Gone(pid_t pid) {
    struct stat info {};
    return ::stat(("/proc/" + std::to_string(pid)).c_str(), &info) != 0;
  }
  // Gone altogether once it has ended, not a zombie of ours: the program's
  // loop (its key tests) reaps it.
  static bool Reaped(pid_t pid) {
    return test_support::WaitUntil([&] {
      platform::ConsoleKeyPressed();
      return Gone(pid);
    });
  }
  // Ends the command the print left running.
  void EndCommand(pid_t pid) {
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(Gone(pid)) << "the command is left to finish on its own";
    ::kill(pid, SIGKILL);
    EXPECT_TRUE(Reaped(pid)) << "the ended command was not reaped";
  }
  std::string pid_file_;
};

// The bytes a process has not read yet from its standard input; -1 when
// that cannot be seen.
int UnreadInput(pid_t pid) {
  const int input = ::open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NONBLOCK);
  if (input < 0) return -1;
  int unread = -1;
  if (::ioctl(input, FIONREAD, &unread) != 0) unread = -1;
  ::close(input);
  return unread;
}

// What the hook of the cancel cases below looks at.
struct CancelWatch {
  std::string pid_file;
  int whole_job = 0;  // bytes of the whole print
  bool pushed = false;
} cancel_watch;

pid_t WatchedCommand() {
  pid_t pid = 0;
  return (std::ifstream(cancel_watch.pid_file) >> pid) ? pid : 0;
}

// A cancelled print is never handed on as a finished job: the command that
// has not read it yet is ended, and nothing of it is printed.
TEST_F(SlowCommandTest, EscCancelsAJobTheCommandHasNotRead) {
  struct CancelCase {
    const char* name;
    platform::AfterWaitHook esc_when;
    int lines = 3;
  };
  const CancelCase cases[] = {
      {"before the first line",
       [] {
         if (!std::exchange(cancel_watch.pushed, true)) platform::PushKey(27, 0x01);
       }},
      {"once the whole job waits in its input",
       [] {
         const pid_t command = WatchedCommand();
         if (command > 0 && UnreadInput(command) >= cancel_watch.whole_job &&
             !std::exchange(cancel_watch.pushed, true)) {
           platform::PushKey(27, 0x01);
         }
       }},
      {"while its full input holds the print up",
       [] {
         if (platform::PrinterFile().DeviceBusy() && !std::exchange(cancel_watch.pushed, true)) {
           platform::PushKey(27, 0x01);
         }
       },
       9000},
  };
  for (const auto& c : cases) {
    LoadAndBind(Numbered(c.lines));
    const std::string out = Path("printed");
    const std::string go = Path("go");
    BindCommand("while [ ! -e " + go + " ]; do sleep 0.05; done; exec cat >> " + out);
    cancel_watch = CancelWatch{pid_file_, static_cast<int>((Header(1) + TextLines(1, 3) + CrLf(57)).size())};
    platform::SetAfterWaitHook(c.esc_when);
    Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
    platform::SetAfterWaitHook(nullptr);
    EXPECT_TRUE(cancel_watch.pushed) << c.name;
    EXPECT_TRUE(Messages().empty()) << c.name;
    EXPECT_EQ(StatusRow().substr(0, 4), " L: ") << c.name;
    const pid_t command = CommandPid();
    WriteFile(go, "");
    EXPECT_TRUE(Reaped(command)) << c.name;
    EXPECT_FALSE(Exists(out)) << c.name << ": " << ReadFile(out).size() << " bytes printed";
    std::remove(pid_file_.c_str());
    std::remove(go.c_str());
  }
}

// The print waits for the command to end once it has the whole job; Esc
// then stops the wait and leaves the command to finish on its own.
TEST_F(SlowCommandTest, EscAfterTheCommandHasTheJobLeavesItToFinish) {
  LoadAndBind(Numbered(3));
  static std::string out;
  static std::string whole_job;
  out = Path("printed");
  whole_job = Header(1) + TextLines(1, 3) + CrLf(57);
  BindCommand("cat > " + out + "; exec sleep 30");
  platform::SetAfterWaitHook([] {
    if (ReadFile(out) == whole_job && platform::KeysWaiting() == 0) platform::PushKey(27, 0x01);
  });
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
  platform::SetAfterWaitHook(nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(StatusRow().substr(0, 4), " L: ");
  EXPECT_EQ(ReadFile(out), whole_job);
  EndCommand(CommandPid());
}

TEST_F(SlowCommandTest, SignalToEndIsHonouredWhileWaitingForTheCommand) {
  LoadAndBind(Numbered(3));
  BindCommand("exec sleep 30");
  pid_t command = 0;
  const int result = test_support::RunInChild(
      [&] {
        EndAtKeyTestOnSigterm();
        Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
        return 1;  // the print ended by itself
      },
      [&](pid_t child) {
        command = CommandPid();
        ::kill(child, SIGTERM);
      });
  EXPECT_EQ(result, 128 + SIGTERM);
  if (command > 0) ::kill(command, SIGKILL);
}

}  // namespace
}  // namespace output_test

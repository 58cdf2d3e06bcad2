// The P command driven by scripted keys, with LPT1 bound to a host file.
#include "output/print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scan_codes.h"
#include "document/view_state.h"
#include "output/send_file.h"
#include "platform/bios/printer_port.h"
#include "platform/runtime/runtime.h"
#include "tests/output/output_fixture.h"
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

TEST_F(PrintTest, CommandThatExitsEarly) {
  // The printer's failures during a print are taken and dropped.
  LoadAndBind(Numbered(3000));
  BindPrinter("command:/bin/true");
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(platform::PendingIOResult(), 0);
  EXPECT_TRUE(AllKeysUsed());
}

TEST_F(PrintTest, CommandGetsTheBytes) {
  LoadAndBind(Numbered(2));
  const std::string out = Path("from-command");
  BindPrinter("command:/usr/bin/tee " + out);
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
  platform::EndPrinterJob();
  EXPECT_EQ(ReadFile(out), Header(1) + TextLines(1, 2) + CrLf(58));
}

TEST_F(PrintTest, CommandJobIsHandedOverWhenThePrintEnds) {
  // sort writes its output only once its input ends: the print must end the job itself.
  LoadAndBind(Numbered(2));
  const std::string out = Path("sorted-by-command");
  BindPrinter("command:/usr/bin/sort -o " + out);
  Print({Ch('h'), Ch('w'), Enter, Enter, Enter});
  const std::string sorted = ReadFile(out);
  EXPECT_NE(sorted.find("line 1\r\n"), std::string::npos);
  EXPECT_NE(sorted.find("line 2\r\n"), std::string::npos);
}

}  // namespace
}  // namespace output_test

/*
 * Checks TextFile, a buffered DOS-style text file, by comparing what it reads and writes with the
 * bytes on the host. Data passes through a 1,024-byte buffer, so a write error may show only at a
 * later write, flush or close. Failures are left in one I/O result shared by all files, and while
 * it is pending, further operations are skipped. The tests therefore take it with IOResult before
 * going on, and some leave it pending on purpose to see what is held back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_fixture.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_file.h"
#include "tests/support/host_conditions.h"

namespace dosfiles_test {
namespace {

using platform::String;
using platform::TextFile;

class TextFileTest : public FileFixture {
 protected:
  // Reads through the real Assign, Reset, ReadLn, Close sequence. The checks are EXPECT, not
  // ASSERT, because a fatal assertion cannot be used in a function that returns a value.
  std::vector<std::string> ReadAllLines(const std::string& name) {
    std::vector<std::string> lines;
    TextFile file;
    file.Assign(name);
    file.Reset();
    EXPECT_EQ(platform::IOResult(), 0);
    // The guard keeps a test from hanging if Eof never turns true; a file of more than 10,000
    // lines would be cut short here.
    for (int guard = 0; guard < 10000 && !file.Eof(); ++guard) {
      String line;
      file.ReadLn(line);
      lines.push_back(line.Str());
    }
    file.Close();
    EXPECT_EQ(platform::IOResult(), 0);
    return lines;
  }
};

TEST_F(TextFileTest, ReadLnSplitsLinesAsTheRunTimeDoes) {
  using Lines = std::vector<std::string>;
  // Five lines of 200 and one of 13 put the CR of the seventh line end on the
  // last byte of the first 1,024-byte block and its LF on the next.
  std::string across;
  // Five lines of 200 + 2 bytes make 1,010, and the 13 letters bring it to 1,023, so the CR is
  // byte 1,024.
  for (int i = 0; i < 5; ++i) across += std::string(200, 'a') + "\r\n";
  across += std::string(13, 'b') + "\r\nend";
  struct Case {
    const char* label;
    // A std::string built with an explicit length can hold the leading zero byte of the binary
    // case. Elsewhere "\x1A" is split from "after", since the hex escape would otherwise swallow
    // the letters a and f.
    std::string content;
    Lines lines;
  };
  // CR ends a line and takes a directly following LF with it; an LF anywhere else is data. Ctrl-Z
  // ends the text even in mid-line: "tw" is still returned, but at the very start there is no line
  // at all. Of a 300-character line the last 45 are dropped, not handed out as the next line.
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"a lone LF is a character", "one\ntwo\n", {"one\ntwo\n"}},
      {"CR", "one\rtwo\r", {"one", "two"}},
      {"no line end", "last", {"last"}},
      {"empty lines", "\r\n\r\nx", {"", "", "x"}},
      {"LF before CR stays in the line", "a\n\rb", {"a\n", "b"}},
      {"Ctrl-Z ends the text", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"Ctrl-Z at the start", "\x1A" "after", {}},
      {"binary bytes are characters", std::string("\0\x01\xB3\xFF\t", 5) + "\r\n", {std::string("\0\x01\xB3\xFF\t", 5)}},
      {"long line cut at 255", std::string(300, 'x') + "\r\nnext\r\n", {std::string(255, 'x'), "next"}},
      {"exactly 255", std::string(255, 'y') + "\r\nz", {std::string(255, 'y'), "z"}},
      {"line end across blocks", across, {std::string(200, 'a'), std::string(200, 'a'), std::string(200, 'a'),
                                          std::string(200, 'a'), std::string(200, 'a'), std::string(13, 'b'), "end"}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    MakeFile("work/case.txt", c.content);
    EXPECT_EQ(ReadAllLines("case.txt"), c.lines) << c.label;
  }
}

TEST_F(TextFileTest, EofAtThePhysicalEndAndAtCtrlZ) {
  // Once "a" and its line end are read, the next byte is Ctrl-Z, so Eof is true although more
  // bytes follow.
  MakeFile("work/z.txt", "a\r\n\x1A\r\nhidden");
  TextFile file;
  file.Assign("z.txt");
  file.Reset();
  EXPECT_FALSE(file.Eof());
  String line;
  file.ReadLn(line);
  EXPECT_TRUE(file.Eof());
  file.ReadLn(line);  // reading on at the end gives empty lines, no error
  EXPECT_EQ(line, "");
  EXPECT_EQ(platform::IOResult(), 0);
  file.Close();
}

TEST_F(TextFileTest, WritesGoThroughA1024ByteBuffer) {
  TextFile file;
  file.Assign("out.txt");
  file.Rewrite();
  ASSERT_EQ(platform::IOResult(), 0);
  // A std::string is written whole, past the 255 characters a String line holds, and leaves the
  // buffer one byte short of full.
  file.Write(std::string(1023, 'a'));
  EXPECT_EQ(ReadHost("work/out.txt").size(), 0u) << "nothing reaches the disk before the buffer is full";
  // This byte makes 1,024, and the block goes out at once rather than with the next write. The six
  // bytes of "tail" and its line end then wait for Flush.
  file.Write('b');
  EXPECT_EQ(ReadHost("work/out.txt").size(), 1024u);
  file.WriteLn(String("tail"));
  EXPECT_EQ(ReadHost("work/out.txt").size(), 1024u);
  file.Flush();
  EXPECT_EQ(ReadHost("work/out.txt"), std::string(1023, 'a') + "btail\r\n");
  file.WriteLn();
  file.Close();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(ReadHost("work/out.txt"), std::string(1023, 'a') + "btail\r\n\r\n");
}

// An existing file is matched regardless of case and keeps its host name; only a new file takes
// the spelling given to Assign.
TEST_F(TextFileTest, RewriteCreatesWithTheCaseTypedAndEmptiesAnOldFile) {
  MakeFile("work/old.txt", "old content");
  TextFile file;
  file.Assign("OLD.TXT");
  file.Rewrite();
  file.Write("new");
  file.Close();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(ReadHost("work/old.txt"), "new");
  EXPECT_FALSE(HostExists("work/OLD.TXT"));

  file.Assign("Mixed Case.Txt");
  file.Rewrite();
  file.Close();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_TRUE(HostExists("work/Mixed Case.Txt"));
}

TEST_F(TextFileTest, FailuresLeaveTheirRunTimeErrorNumbers) {
  MakeFile("work/readonly.txt", "r");
  MakeReadOnly("work/readonly.txt");
  MakeDir("work/folder");
  MakeFile("work/plain.txt", "p");
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas capture nothing; cases about the
    // wrong mode open the file themselves first.
    void (*operation)(TextFile&);
    const char* name;
    int error;
  };
  // 2 is a missing file, 3 a missing directory or empty name, 5 access denied and 15 a missing
  // drive. 103 is a file not open, 104 one not open for input and 105 one not open for output.
  const Case cases[] = {
      {"Rewrite of an empty name", [](TextFile& f) { f.Rewrite(); }, "", 3},
      {"Rewrite in a missing directory", [](TextFile& f) { f.Rewrite(); }, "nodir\\x.txt", 3},
      {"Rewrite of a read-only file", [](TextFile& f) { f.Rewrite(); }, "readonly.txt", 5},
      {"Rewrite of a directory", [](TextFile& f) { f.Rewrite(); }, "folder", 5},
      {"Rewrite on a missing drive", [](TextFile& f) { f.Rewrite(); }, "Q:\\x.txt", 15},
      {"Reset of a missing file", [](TextFile& f) { f.Reset(); }, "absent.txt", 2},
      {"Reset of a directory", [](TextFile& f) { f.Reset(); }, "folder", 5},
      {"Append to a missing file", [](TextFile& f) { f.Append(); }, "absent.txt", 2},
      {"Append to a read-only file", [](TextFile& f) { f.Append(); }, "readonly.txt", 5},
      {"Erase of a missing file", [](TextFile& f) { f.Erase(); }, "absent.txt", 2},
      {"Erase of a read-only file", [](TextFile& f) { f.Erase(); }, "readonly.txt", 5},
      {"ReadLn of a closed file", [](TextFile& f) { String s; f.ReadLn(s); }, "plain.txt", 103},
      {"Write to a closed file", [](TextFile& f) { f.Write("x"); }, "plain.txt", 103},
      {"Close of a closed file", [](TextFile& f) { f.Close(); }, "plain.txt", 103},
      {"ReadLn of an output file", [](TextFile& f) { f.Rewrite(); String s; f.ReadLn(s); }, "out.txt", 104},
      {"Eof of an output file", [](TextFile& f) { f.Rewrite(); f.Eof(); }, "out.txt", 104},
      {"Write to an input file", [](TextFile& f) { f.Reset(); f.Write("x"); }, "plain.txt", 105},
      {"WriteLn to an input file", [](TextFile& f) { f.Reset(); f.WriteLn("x"); }, "plain.txt", 105},
  };
  for (const auto& c : cases) {
    TextFile file;
    file.Assign(c.name);
    c.operation(file);
    EXPECT_EQ(platform::IOResult(), c.error) << c.label;
    EXPECT_EQ(platform::IOResult(), 0) << c.label << ": taking the result clears it";
    // Some operations leave the file open. Closing it and discarding the result keeps a leftover
    // error from blocking the next case.
    if (file.IsOpen()) file.Close();
    platform::IOResult();
  }
  // A refused Rewrite must not have emptied the file on its way to failing.
  EXPECT_EQ(ReadHost("work/readonly.txt"), "r");
}

// Without Assign the error is 102, distinct from 103 for an assigned file that is not open and 3
// for an empty name.
TEST_F(TextFileTest, NoAssignIsNotAssigned) {
  TextFile file;
  file.Rewrite();
  EXPECT_EQ(platform::IOResult(), 102);
}

TEST_F(TextFileTest, AFullDiskIsADiskWriteError) {
  // Declared before both files, so the limit of 100 bytes is still in force when they are closed.
  const test_support::FileSizeLimit full_disk(100);
  {
    TextFile file;
    file.Assign("big.txt");
    file.Rewrite();
    ASSERT_EQ(platform::IOResult(), 0);
    file.Write(std::string(1500, 'x'));  // the first full buffer fails
    EXPECT_EQ(platform::IOResult(), 101);
    // Whatever this close leaves is discarded, or it would hold back the second file's Rewrite.
    file.Close();
    platform::IOResult();
  }
  {
    // Everything fits the buffer: only the final close can tell.
    TextFile file;
    file.Assign(DosRoot() + "\\WORK\\LONG.TXT");
    file.Rewrite();
    // 200 characters and a line end are 202 bytes: over the limit but well inside the buffer, so
    // the write itself reports nothing.
    file.WriteLn(std::string(200, 'y'));
    EXPECT_EQ(platform::IOResult(), 0);
    file.Close();
    EXPECT_EQ(platform::IOResult(), 101);
    EXPECT_FALSE(file.IsOpen()) << "a failed close still gives the handle back";
  }
}

TEST_F(TextFileTest, AFailingDeviceIsADeviceWriteFault) {
  TextFile file;
  // Linux lets /dev/full be opened but fails writes to it with "no space". On a device that has to
  // give the device write fault, not the 101 of a full disk.
  file.Assign("/dev/full");
  file.Rewrite();
  ASSERT_EQ(platform::IOResult(), 0);
  EXPECT_TRUE(file.IsDevice());
  file.WriteLn("lost");
  file.Close();
  EXPECT_EQ(platform::IOResult(), platform::io_error::DeviceWriteFault);
}

TEST_F(TextFileTest, APendingResultBlocksLaterOperationsUntilTaken) {
  TextFile missing;
  missing.Assign("absent.txt");
  missing.Reset();
  // PendingIOResult looks at the result without clearing it; IOResult below takes it.
  ASSERT_EQ(platform::PendingIOResult(), 2);

  TextFile out;
  out.Assign("blocked.txt");
  out.Rewrite();
  EXPECT_FALSE(out.IsOpen());
  EXPECT_FALSE(HostExists("work/blocked.txt")) << "an operation under a pending result is not carried out";
  EXPECT_EQ(platform::PendingIOResult(), 2) << "and does not replace the pending result";

  EXPECT_EQ(platform::IOResult(), 2);
  out.Rewrite();
  EXPECT_TRUE(HostExists("work/blocked.txt"));
  out.Write("kept");
  // The result belongs to no single file: a failure on one stops output to another. The skipped
  // close leaves "kept" in the buffer, and the second Close writes it.
  missing.Reset();  // fails again: the next write is dropped, the close too
  out.Write(" dropped");
  out.Close();
  EXPECT_TRUE(out.IsOpen());
  EXPECT_EQ(platform::IOResult(), 2);
  out.Close();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(ReadHost("work/blocked.txt"), "kept");
}

TEST_F(TextFileTest, AppendWritesAtTheEndAndCanBeCutBack) {
  MakeFile("work/log.txt", "first\r\n");
  TextFile file;
  file.Assign("LOG.TXT");
  file.Append();
  ASSERT_EQ(platform::IOResult(), 0);
  const long before = file.Size();
  EXPECT_EQ(before, 7);
  file.WriteLn("second");
  // 7 bytes plus "second" and its line end make 15, counted though nothing has been flushed.
  EXPECT_EQ(file.Size(), 15);
  // Later writes continue from the cut, so "third" lands directly after the first line.
  file.Truncate(before);  // the user gave up: the file is as it was
  file.WriteLn("third");
  file.Close();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(ReadHost("work/log.txt"), "first\r\nthird\r\n");
}

TEST_F(TextFileTest, AppendOverwritesAnEndMarker) {
  MakeFile("work/dos.txt", "old\r\n\x1A");
  TextFile file;
  file.Assign("dos.txt");
  file.Append();
  // The file has 6 bytes, but the final Ctrl-Z is not counted, so new text starts at 5. Left in
  // place, the marker would hide that text from ReadLn.
  EXPECT_EQ(file.Size(), 5);
  file.WriteLn("new");
  file.Close();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(ReadHost("work/dos.txt"), "old\r\nnew\r\n");
}

TEST_F(TextFileTest, AppendTakesOnlyAFinalCtrlZAsTheEndMarker) {
  struct MarkerCase {
    const char* label;
    std::string before;
    std::string appended;
  };
  // Only the very last byte counts as a marker; with even one LF after it, Ctrl-Z is ordinary
  // content and must be kept.
  const MarkerCase cases[] = {
      {"no marker", "old\r\n", "old\r\nnew\r\n"},
      {"a final Ctrl-Z", "old\r\n\x1A", "old\r\nnew\r\n"},
      {"a Ctrl-Z before the end is content", "a\x1A" "b\r\n", "a\x1A" "b\r\nnew\r\n"},
      {"a Ctrl-Z just before the end too", "old\x1A\n", "old\x1A\nnew\r\n"},
  };
  for (const auto& c : cases) {
    MakeFile("work/log.txt", c.before);
    TextFile file;
    file.Assign("log.txt");
    file.Append();
    file.WriteLn("new");
    file.Close();
    EXPECT_EQ(platform::IOResult(), 0) << c.label;
    EXPECT_EQ(ReadHost("work/log.txt"), c.appended) << c.label;

    // Given up: the file holds what it held before, byte for byte.
    MakeFile("work/log.txt", c.before);
    file.Append();
    // 2,002 bytes overflow the buffer, so part is already on disk and CutBackAppend has to shorten
    // the file itself. It must also bring back a Ctrl-Z that Append overwrote, which cutting to
    // the size seen after Append would lose.
    file.WriteLn(std::string(2000, 'n'));
    file.CutBackAppend();
    file.Close();
    EXPECT_EQ(platform::IOResult(), 0) << c.label;
    EXPECT_EQ(ReadHost("work/log.txt"), c.before) << c.label;
  }
}

TEST_F(TextFileTest, ClosedFilesCanBeMeasuredCutAndErased) {
  MakeFile("work/cut.txt", "0123456789");
  EXPECT_EQ(platform::FileLength("cut.txt"), 10);
  platform::TruncateFile("CUT.TXT", 4);
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(ReadHost("work/cut.txt"), "0123");
  EXPECT_EQ(platform::FileLength("absent.txt"), -1);
  // Taking the result here ensures that the 2 checked after TruncateFile is its own.
  EXPECT_EQ(platform::IOResult(), 2);
  platform::TruncateFile("absent.txt", 0);
  EXPECT_EQ(platform::IOResult(), 2);

  TextFile file;
  file.Assign("cut.txt");
  file.Erase();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_FALSE(HostExists("work/cut.txt"));
}

TEST_F(TextFileTest, EraseOfAnOpenFileClosesItFirst) {
  TextFile file;
  file.Assign("half.txt");
  file.Rewrite();
  file.Write("partial");
  // "partial" is still in the buffer. Erase gives up the handle as well as the file, so no Close
  // follows; one would give 103.
  file.Erase();
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(HostExists("work/half.txt"));
}

}  // namespace
}  // namespace dosfiles_test

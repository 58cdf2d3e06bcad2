/*
 * Starts the machine with a small document, feeds it scripted keys and records the status row at
 * waits that find no key. Load resets and restarts the modules, empties the capture lists and
 * installs AnswerMessage, which supplies a key from the on-demand queue or a blank for a message.
 * The lists and the queue are shared between that free function and the fixture's methods. Printer
 * tests bind LPT1, run the print, then read the file back through PrinterBytes.
 */
#include "tests/output/output_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/floors.h"
#include "document/display_state.h"
#include "frame/screen.h"
#include "platform/bios/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/memory.h"
#include "platform/runtime/console.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/runtime.h"
#include "tests/support/document_image.h"

namespace output_test {
namespace {

// Static storage, because AnswerMessage is a plain function without access to the fixture object;
// Load empties it.
std::vector<std::string>& CapturedMessages() {
  static std::vector<std::string> messages;
  return messages;
}

std::vector<std::string>& CapturedQuestions() {
  static std::vector<std::string> questions;
  return questions;
}

std::deque<Key>& OnDemand() {
  static std::deque<Key> keys;
  return keys;
}

std::string ReadStatusRow() {
  // The status row is the 25th, index 24. A row takes 80 cells of two bytes, so it starts at 24 *
  // 160 = 3840.
  const std::uint8_t* cells =
      platform::MemoryAt(platform::ColourVideoSegment, static_cast<std::uint16_t>(24 * 160));
  std::string out;
  // Even offsets hold the characters; the attribute bytes between them are skipped.
  for (int col = 0; col < 80; ++col) out.push_back(static_cast<char>(cells[2 * col]));
  return out;
}

// A message waits for any key: note the row and give it a blank. A question
// waiting here means the test scripted too few keys.
bool AnswerMessage() {
  const std::string row = ReadStatusRow();
  // On-demand keys come before the message check, so while any are queued even a message takes one
  // and is recorded as a question.
  if (!OnDemand().empty()) {
    CapturedQuestions().push_back(row);
    platform::ScriptKey(OnDemand().front().character, OnDemand().front().scan);
    OnDemand().pop_front();
    return true;
  }
  // The count bounds a program that keeps repeating its message: 21 waits are answered, the 22nd
  // fails the test.
  if (row.find(".  Press any key.  ") == std::string::npos || CapturedMessages().size() > 20) {
    ADD_FAILURE() << "a prompt waits for a key the test did not script: [" << row << "]";
    return false;
  }
  CapturedMessages().push_back(row);
  platform::ScriptKey(' ', 0x39);
  return true;
}

}  // namespace

// The signal handler just sets a flag; Halt runs from the hook in ordinary program flow, since
// little may be called inside a handler. The flag is static so that both lambdas can stay without
// captures.
void EndAtKeyTestOnSigterm() {
  static volatile std::sig_atomic_t asked_to_end;
  asked_to_end = 0;
  std::signal(SIGTERM, [](int) { asked_to_end = 1; });
  platform::SetAfterWaitHook([] {
    if (asked_to_end) platform::Halt(128 + SIGTERM);
  });
}

// Takes ints so that values above 127 need no cast, and keeps zero bytes.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

void OutputTest::SetUp() {
  // A writable array, since mkdtemp puts the real name in place of the X's.
  char pattern[] = "/tmp/output_test_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  Load(Lines({"one", "two", "three"}));
}

void OutputTest::TearDown() {
  app::ResetFloors();
  std::error_code ignored;
  // Gives the owner full rights again, so that a directory a test made read-only can still be
  // removed.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

void OutputTest::Load(const Doc& doc) {
  // One text part, unpacked, so bytes 127..254 are characters.
  const test_support::DocumentImage image{.lines = doc.lines,
                                         .text_packed = 0,
                                         .left_margin = doc.left_margin,
                                         .page_break = doc.page_break,
                                         .sections = doc.sections,
                                         .zero_unused_sections = true,
                                         .titles = std::vector<std::string>{},
                                         .product = "Test"};
  // Lets a test load several documents in turn, each on a fresh start.
  app::ResetFloors();
  ASSERT_TRUE(app::StartFloors({.load_image = test_support::DocumentPieces(image), .arguments = {"output_tests"}}));
  CapturedMessages().clear();
  CapturedQuestions().clear();
  OnDemand().clear();
  platform::SetKeyStarvedHandler(AnswerMessage);
  const std::uint16_t line_count = test_support::ImageLineCount(image);

  document::DisplayState& display = document::Display();
  display.ScreenRows = 25;
  display.TotalLines = line_count;
  // Must match the margin in the image: a left margin of 2 gives two blanks.
  display.MarginText = std::string(doc.left_margin, ' ');
  display.CurrentColours = {0x07, 0x0E, 0x0A, 0x0F, 0x30};
  frame::Screen().MessageAttr = 0x1F;
  platform::SetConsoleAttr(0x07);
}

void OutputTest::Keys(std::initializer_list<Key> keys) { platform::ScriptKeys(keys); }
void OutputTest::Keys(const std::vector<Key>& keys) {
  for (const Key& k : keys) platform::ScriptKey(k.character, k.scan);
}
void OutputTest::Type(const std::string& text) {
  // The cast keeps bytes above 127 from becoming negative.
  for (char c : text) platform::ScriptKey(static_cast<std::uint8_t>(c), 0);
}
void OutputTest::KeysOnDemand(std::initializer_list<Key> keys) { OnDemand().insert(OnDemand().end(), keys); }
const std::vector<std::string>& OutputTest::Questions() const { return CapturedQuestions(); }
// Keys can be left in either queue, so both are checked.
bool OutputTest::AllKeysUsed() const { return platform::KeysWaiting() == 0 && OnDemand().empty(); }

std::string OutputTest::StatusRow() const { return ReadStatusRow(); }
const std::vector<std::string>& OutputTest::Messages() const { return CapturedMessages(); }
void OutputTest::ClearMessages() { CapturedMessages().clear(); }

// Gives an empty string for a missing file too; Exists tells the two apart.
std::string OutputTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void OutputTest::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

bool OutputTest::Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

void OutputTest::BindPrinter(const std::string& binding) {
  // The new binding is set between reset and start, so the channel starts with it.
  platform::ResetPrinterChannel();
  platform::Settings().printer = binding;
  platform::StartPrinterChannel();
  // The result is dropped here: tests also bind printers that cannot be opened and expect the
  // print command to report them.
  platform::IOResult();
}

void OutputTest::BindPrinterToFile() {
  printer_path_ = Path("lpt1.out");
  // Bytes from an earlier binding in the same test must not count as this one's.
  std::filesystem::remove(printer_path_);
  BindPrinter("file:" + printer_path_);
}

std::string OutputTest::PrinterBytes() {
  // A short print may still sit in the channel's buffer, so it is flushed before the file is read.
  platform::PrinterFile().Flush();
  platform::IOResult();
  return ReadFile(printer_path_);
}

}  // namespace output_test

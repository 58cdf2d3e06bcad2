#include "tests/output/output_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/format.h"
#include "document/lines.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "output/send_file.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"
#include "viewer/dialogs.h"
#include "viewer/screen.h"

namespace output_test {
namespace fmt = document::format;

namespace {

constexpr std::uint16_t kBlockSegment = 0x1000;
constexpr std::uint16_t Paragraphs(std::size_t bytes) { return static_cast<std::uint16_t>((bytes + 15) / 16); }

void PokeWordAt(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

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
  const std::uint8_t* cells =
      platform::MemoryAt(platform::kColourVideoSegment, static_cast<std::uint16_t>(24 * 160));
  std::string out;
  for (int col = 0; col < 80; ++col) out.push_back(static_cast<char>(cells[2 * col]));
  return out;
}

// A message waits for any key: note the row and give it a blank. A question
// waiting here means the test scripted too few keys.
bool AnswerMessage() {
  const std::string row = ReadStatusRow();
  if (!OnDemand().empty()) {
    CapturedQuestions().push_back(row);
    platform::ScriptKey(OnDemand().front().character, OnDemand().front().scan);
    OnDemand().pop_front();
    return true;
  }
  if (row.find(".  Press any key.  ") == std::string::npos || CapturedMessages().size() > 20) {
    ADD_FAILURE() << "a prompt waits for a key the test did not script: [" << row << "]";
    return false;
  }
  CapturedMessages().push_back(row);
  platform::ScriptKey(' ', 0x39);
  return true;
}

}  // namespace

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

void OutputTest::SetUp() {
  char pattern[] = "/tmp/output_test_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  Load(Lines({"one", "two", "three"}));
}

void OutputTest::TearDown() {
  platform::ResetPrinter();
  platform::IOResult();
  platform::ResetMachine();
  std::error_code ignored;
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

void OutputTest::Load(const Doc& doc) {
  platform::ResetPrinter();
  platform::ResetMachine();
  platform::ResetDriveView();
  platform::StartConsole();
  toolkit::ResetVideoState();
  toolkit::ResetRegionsState();
  toolkit::ResetKeysState();
  toolkit::InitVideoUnit();
  toolkit::InitRegionsUnit();
  toolkit::InitKeysUnit();
  document::ResetBinding();
  document::ResetLineAccess();
  document::ResetDisplayState();
  document::ResetViewState();
  document::ResetRendererState();
  viewer::ResetScreenState();
  viewer::ResetDialogState();
  output::ResetOutput();
  CapturedMessages().clear();
  CapturedQuestions().clear();
  OnDemand().clear();
  platform::SetKeyStarvedHandler(AnswerMessage);

  // One text part, unpacked, so bytes 127..254 are characters.
  std::uint8_t* block = platform::MemoryAt(kBlockSegment, 0);
  std::memset(block, fmt::kFiller, fmt::kBlockSize);
  const auto line_count = static_cast<std::uint16_t>(doc.lines.size());
  const auto part_segment = static_cast<std::uint16_t>(kBlockSegment + Paragraphs(fmt::kBlockSize));
  std::uint8_t* part = platform::MemoryAt(part_segment, 0);
  std::memset(part, 0, fmt::kTextPartSize);
  std::size_t offset = 0;
  for (std::size_t line = 1; line <= doc.lines.size(); ++line) {
    PokeWordAt(block + fmt::LineOffsetOffset(line), static_cast<std::uint16_t>(offset));
    const std::string& text = doc.lines[line - 1];
    std::memcpy(part + offset, text.data(), text.size());
    offset += text.size();
    part[offset++] = fmt::kCR;
  }
  for (std::size_t k = 1; k <= fmt::kMaxTextParts; ++k)
    PokeWordAt(block + fmt::PartLastLineOffset(k), k == 1 ? line_count : 0);
  const auto words_segment = static_cast<std::uint16_t>(part_segment + Paragraphs(fmt::kTextPartSize));
  std::uint8_t* words = platform::MemoryAt(words_segment, 0);
  for (std::size_t n = 0; n < fmt::kWordTableEntries; ++n) {
    words[n * 7] = 1;
    words[n * 7 + 1] = '?';
  }
  block[fmt::kPartCount] = 1;
  block[fmt::kLeftMargin] = doc.left_margin;
  block[fmt::kTextPacked] = 0;
  block[fmt::kPageBreakChar] = doc.page_break;
  block[fmt::kSectionTitleCount] = 0;
  block[fmt::kProductName] = 4;
  std::memcpy(block + fmt::kProductName + 1, "Test", 4);
  PokeWordAt(block + fmt::kLineCount, line_count);
  block[fmt::kSectionCount] = static_cast<std::uint8_t>(doc.sections.size());
  for (std::size_t k = 1; k <= fmt::kMaxSectionStarts; ++k)
    PokeWordAt(block + fmt::SectionStartOffset(k), k <= doc.sections.size() ? doc.sections[k - 1] : 0);
  const platform::FarPointer parts[] = {{part_segment, 0}};
  ASSERT_TRUE(document::BindDocument({kBlockSegment, 0}, parts, {words_segment, 0}));

  document::DisplayState& display = document::Display();
  display.ScreenRows = 25;
  display.TotalLines = line_count;
  display.MarginText = std::string(doc.left_margin, ' ');
  display.CurrentColours = {0x07, 0x0E, 0x0A, 0x0F, 0x30};
  viewer::Screen().MessageAttr = 0x1F;
  platform::SetConsoleAttr(0x07);
}

void OutputTest::Keys(std::initializer_list<Key> keys) { platform::ScriptKeys(keys); }
void OutputTest::Keys(const std::vector<Key>& keys) {
  for (const Key& k : keys) platform::ScriptKey(k.character, k.scan);
}
void OutputTest::Type(const std::string& text) {
  for (char c : text) platform::ScriptKey(static_cast<std::uint8_t>(c), 0);
}
void OutputTest::KeysOnDemand(std::initializer_list<Key> keys) { OnDemand().insert(OnDemand().end(), keys); }
const std::vector<std::string>& OutputTest::Questions() const { return CapturedQuestions(); }
bool OutputTest::AllKeysUsed() const { return platform::KeysWaiting() == 0 && OnDemand().empty(); }

std::string OutputTest::StatusRow() const { return ReadStatusRow(); }
const std::vector<std::string>& OutputTest::Messages() const { return CapturedMessages(); }
void OutputTest::ClearMessages() { CapturedMessages().clear(); }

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
  platform::ResetPrinter();
  platform::Settings().printer = binding;
  platform::StartPrinterChannel();
  platform::IOResult();
}

void OutputTest::BindPrinterToFile() {
  printer_path_ = Path("lpt1.out");
  std::filesystem::remove(printer_path_);
  BindPrinter("file:" + printer_path_);
}

std::string OutputTest::PrinterBytes() {
  platform::PrinterFile().Flush();
  platform::IOResult();
  return ReadFile(printer_path_);
}

}  // namespace output_test

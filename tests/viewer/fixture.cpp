#include "tests/viewer/fixture.h"

#include <algorithm>
#include <cstring>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/format.h"
#include "document/lines.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "launcher/launch.h"
#include "launcher/swap_core.h"
#include "output/print.h"
#include "output/send_file.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"
#include "viewer/dialogs.h"
#include "viewer/find.h"
#include "viewer/keyloop.h"
#include "viewer/menu.h"
#include "viewer/screen.h"

namespace viewer::testing {

namespace {

namespace format = document::format;

constexpr std::uint16_t kBlockSegment = 0x1000;

constexpr std::uint16_t Paragraphs(std::size_t bytes) { return static_cast<std::uint16_t>((bytes + 15) / 16); }

void PutWord(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutString(std::uint8_t* at, const std::string& text, std::size_t capacity) {
  const std::size_t n = std::min(text.size(), capacity);
  at[0] = static_cast<std::uint8_t>(n);
  std::memcpy(at + 1, text.data(), n);
}

void ResetModules() {
  platform::ResetMachine();
  toolkit::ResetVideoState();
  toolkit::ResetRegionsState();
  toolkit::ResetKeysState();
  document::ResetBinding();
  document::ResetLineAccess();
  document::ResetDisplayState();
  document::ResetViewState();
  document::ResetRendererState();
  output::ResetOutput();
  launcher::ResetLaunchHooks();
  launcher::ResetSwapCore();
  ResetScreenState();
  ResetDialogState();
  ResetSearchState();
  ResetMenuState();
  ResetKeyLoopState();
}

// The run time with its heap, which the saved windows need.
void StartRunTime(const std::vector<std::string>& parameters) {
  static std::vector<std::string> texts;
  texts.assign(1, "VIEWER");
  texts.insert(texts.end(), parameters.begin(), parameters.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  platform::StartRunTime(static_cast<int>(argv.size()), argv.data());
}

void StartToolkit() {
  toolkit::InitVideoUnit();
  toolkit::InitRegionsUnit();
  toolkit::InitKeysUnit();
}

const std::uint8_t* Cells(int row) {
  return platform::MemoryAt(toolkit::VideoSegment(), static_cast<std::uint16_t>((row - 1) * 160));
}

}  // namespace

std::vector<std::string> NumberedLines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

void LoadDocument(const ViewerDocument& doc) {
  ResetModules();
  if (doc.adapter != platform::Adapter::kVgaColour || doc.rows != 25) {
    platform::Settings().adapter = doc.adapter;
    platform::Settings().rows = doc.rows;
    platform::StartMachine();
  }
  StartRunTime(doc.parameters);
  platform::StartConsole();
  std::uint8_t* block = platform::MemoryAt(kBlockSegment, 0);
  std::memset(block, format::kFiller, format::kBlockSize);
  const auto line_count = static_cast<std::uint16_t>(doc.lines.size());

  const auto part_segment = static_cast<std::uint16_t>(kBlockSegment + Paragraphs(format::kBlockSize));
  std::uint8_t* part = platform::MemoryAt(part_segment, 0);
  std::memset(part, 0, format::kTextPartSize);
  std::size_t offset = 0;
  for (std::size_t line = 1; line <= doc.lines.size(); ++line) {
    PutWord(block + format::LineOffsetOffset(line), static_cast<std::uint16_t>(offset));
    const std::string& text = doc.lines[line - 1];
    std::memcpy(part + offset, text.data(), text.size());
    offset += text.size();
    part[offset++] = format::kCR;
  }
  PutWord(block + format::PartLastLineOffset(1), line_count);
  for (std::size_t k = 2; k <= format::kMaxTextParts; ++k) PutWord(block + format::PartLastLineOffset(k), 0);

  const auto words_segment = static_cast<std::uint16_t>(part_segment + Paragraphs(format::kTextPartSize));
  std::uint8_t* words = platform::MemoryAt(words_segment, 0);
  std::memset(words, 0, format::kWordTableEntries * (format::kWordEntryCapacity + 1));

  block[format::kPartCount] = 1;
  block[format::kLeftMargin] = doc.left_margin;
  block[format::kColourSetIndex] = doc.colour_set_index;
  block[format::kOwnDefaultAttr] = doc.own_attrs[0];
  block[format::kOwnBoldAttr] = doc.own_attrs[1];
  block[format::kOwnItalicAttr] = doc.own_attrs[2];
  block[format::kOwnUnderlineAttr] = doc.own_attrs[3];
  block[format::kOwnStatusAttr] = doc.own_attrs[4];
  block[format::kMenuPlainAttr] = doc.menu_plain;
  block[format::kMenuHighAttr] = doc.menu_high;
  PutString(block + format::kProductName, doc.product, format::kProductNameCapacity);
  block[format::kBannerLineCount] = static_cast<std::uint8_t>(doc.banner.size());
  for (std::size_t t = 1; t <= doc.banner.size(); ++t)
    PutString(block + format::BannerLineOffset(t), doc.banner[t - 1], format::kBannerLineCapacity);
  block[format::kMenuStyle] = doc.menu_style;
  block[format::kSectionTitleCount] = static_cast<std::uint8_t>(doc.titles.size());
  for (std::size_t k = 1; k <= doc.titles.size(); ++k)
    PutString(block + format::SectionTitleOffset(k), doc.titles[k - 1], format::kSectionTitleCapacity);
  PutWord(block + format::kLineCount, line_count);
  std::vector<std::uint16_t> sections = doc.sections;
  if (sections.empty()) {
    for (std::size_t k = 1; k <= doc.titles.size(); ++k) sections.push_back(static_cast<std::uint16_t>(k + 1));
  }
  block[format::kSectionCount] = static_cast<std::uint8_t>(sections.size());
  for (std::size_t k = 1; k <= sections.size(); ++k) PutWord(block + format::SectionStartOffset(k), sections[k - 1]);
  block[format::kTextPacked] = 0;
  block[format::kInfoLineCount] = static_cast<std::uint8_t>(doc.info.size());
  for (std::size_t i = 1; i <= doc.info.size(); ++i)
    PutString(block + format::InfoLineOffset(i), doc.info[i - 1], format::kInfoLineCapacity);
  block[format::kPageBreakChar] = 0x7E;
  block[format::kOwnMenuScreen] = 0;

  const platform::FarPointer parts[] = {{part_segment, 0}};
  document::BindDocument({kBlockSegment, 0}, parts, {words_segment, 0});
  StartToolkit();
}

std::string RowText(int row) {
  const std::uint8_t* cells = Cells(row);
  std::string out;
  for (int col = 0; col < 80; ++col) out.push_back(static_cast<char>(cells[2 * col]));
  return out;
}

std::string RowSpan(int row, int first, int last) { return RowText(row).substr(first - 1, last - first + 1); }

std::uint8_t CellChar(int column, int row) { return Cells(row)[2 * (column - 1)]; }
std::uint8_t CellAttr(int column, int row) { return Cells(row)[2 * (column - 1) + 1]; }

}  // namespace viewer::testing

#include "platform/keyboard.h"
#include "viewer/start.h"

namespace viewer::testing {

void Script(const std::vector<Key>& keys) {
  for (const Key& key : keys) platform::ScriptKey(key.first, key.second);
}

void ScriptString(const std::string& text) {
  for (char ch : text) platform::ScriptKey(static_cast<std::uint8_t>(ch), 0);
}

void StartViewer(const ViewerDocument& document, const std::vector<Key>& keys) {
  LoadDocument(document);
  Script(keys);
  InitViewer();
}

}  // namespace viewer::testing

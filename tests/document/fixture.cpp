#include "tests/document/fixture.h"

#include <cstring>

#include "document/binding.h"
#include "document/format.h"
#include "document/lines.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "toolkit/video.h"

namespace document::testing {
namespace {

constexpr std::uint16_t Paragraphs(std::size_t bytes) { return static_cast<std::uint16_t>((bytes + 15) / 16); }

void PokeWordAt(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

void LoadFixture(const FixtureDocument& doc) {
  platform::ResetMachine();
  toolkit::InitVideoUnit();
  // Cells nobody wrote read back as 0, not as the blanks of a mode set.
  std::memset(platform::MemoryAt(platform::kColourVideoSegment, 0), 0, 50 * 160);
  ResetBinding();
  ResetLineAccess();
  ResetDisplayState();
  ResetViewState();
  ResetRendererState();

  std::uint8_t* block = platform::MemoryAt(kFixtureBlockSegment, 0);
  std::memset(block, format::kFiller, format::kBlockSize);
  const std::uint16_t line_count =
      static_cast<std::uint16_t>(doc.line_count < 0 ? doc.lines.size() : doc.line_count);

  // Parts, with the line offsets of each part from 0.
  std::vector<platform::FarPointer> parts;
  std::uint16_t segment = static_cast<std::uint16_t>(kFixtureBlockSegment + Paragraphs(format::kBlockSize));
  const std::size_t part_count = doc.part_bounds.size() + 1;
  std::size_t line = 1;
  for (std::size_t k = 1; k <= part_count; ++k) {
    std::uint8_t* part = platform::MemoryAt(segment, 0);
    std::memset(part, 0, format::kTextPartSize);
    const std::size_t last = k < part_count ? doc.part_bounds[k - 1] : doc.lines.size();
    std::size_t offset = 0;
    for (; line <= last; ++line) {
      PokeWordAt(block + format::LineOffsetOffset(line), static_cast<std::uint16_t>(offset));
      const std::string& text = doc.lines[line - 1];
      std::memcpy(part + offset, text.data(), text.size());
      offset += text.size();
      part[offset++] = format::kCR;
    }
    PokeWordAt(block + format::PartLastLineOffset(k), k < part_count ? doc.part_bounds[k - 1] : line_count);
    parts.push_back({segment, 0});
    segment = static_cast<std::uint16_t>(segment + Paragraphs(format::kTextPartSize));
  }
  for (std::size_t k = part_count + 1; k <= format::kMaxTextParts; ++k)
    PokeWordAt(block + format::PartLastLineOffset(k), 0);

  std::uint8_t* words = platform::MemoryAt(segment, 0);
  for (std::size_t n = 0; n < format::kWordTableEntries; ++n) {
    const std::string entry = n < doc.words.size() ? doc.words[n] : "?";
    std::uint8_t* at = words + n * (format::kWordEntryCapacity + 1);
    at[0] = static_cast<std::uint8_t>(entry.size());
    std::memcpy(at + 1, entry.data(), entry.size());
  }

  block[format::kPartCount] = static_cast<std::uint8_t>(part_count);
  block[format::kLeftMargin] = doc.left_margin;
  block[format::kTextPacked] = doc.text_packed;
  block[format::kPageBreakChar] = doc.page_break;
  PokeWordAt(block + format::kLineCount, line_count);
  block[format::kSectionCount] = static_cast<std::uint8_t>(doc.sections.size());
  for (std::size_t k = 1; k <= doc.sections.size(); ++k)
    PokeWordAt(block + format::SectionStartOffset(k), doc.sections[k - 1]);

  BindDocument({kFixtureBlockSegment, 0}, parts, {segment, 0});
  DisplayState& display = Display();
  display.TotalLines = line_count;
  display.MarginText = std::string(std::min<int>(doc.left_margin, 80), ' ');
  display.CurrentColours = kTestColours;
  display.BlockAttr = kTestBlockAttr;
}

std::string RowChars(int row) {
  const std::uint8_t* cells = platform::MemoryAt(platform::kColourVideoSegment, static_cast<std::uint16_t>((row - 1) * 160));
  std::string out;
  for (int col = 0; col < 80; ++col) out.push_back(static_cast<char>(cells[2 * col]));
  return out;
}

std::vector<std::uint8_t> RowAttrs(int row) {
  const std::uint8_t* cells = platform::MemoryAt(platform::kColourVideoSegment, static_cast<std::uint16_t>((row - 1) * 160));
  std::vector<std::uint8_t> out;
  for (int col = 0; col < 80; ++col) out.push_back(cells[2 * col + 1]);
  return out;
}

}  // namespace document::testing

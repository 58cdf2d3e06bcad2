#include "tests/support/document_image.h"

#include <algorithm>
#include <cstring>

#include "document/binding.h"
#include "document/format.h"
#include "platform/memory.h"

namespace test_support {
namespace {

namespace format = document::format;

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

// A counted table of strings: the count byte, then entry k at Offset(k).
template <typename Offset>
void PutStrings(std::uint8_t* block, std::size_t count_at, const std::vector<std::string>& texts, Offset offset,
                std::size_t capacity) {
  block[count_at] = static_cast<std::uint8_t>(texts.size());
  for (std::size_t k = 1; k <= texts.size(); ++k) PutString(block + offset(k), texts[k - 1], capacity);
}

void PutByte(std::uint8_t* block, std::size_t at, const std::optional<std::uint8_t>& value) {
  if (value) block[at] = *value;
}

}  // namespace

std::uint16_t ImageLineCount(const DocumentImage& image) {
  return static_cast<std::uint16_t>(image.line_count < 0 ? image.lines.size() : image.line_count);
}

bool LayOutDocument(const DocumentImage& image) {
  std::uint8_t* block = platform::MemoryAt(ImageBlockSegment, 0);
  std::memset(block, format::Filler, format::BlockSize);
  const std::uint16_t line_count = ImageLineCount(image);

  // Parts, with the line offsets of each part from 0.
  std::vector<platform::FarPointer> parts;
  auto segment = static_cast<std::uint16_t>(ImageBlockSegment + Paragraphs(format::BlockSize));
  const std::size_t part_count = image.part_bounds.size() + 1;
  std::size_t line = 1;
  for (std::size_t k = 1; k <= part_count; ++k) {
    std::uint8_t* part = platform::MemoryAt(segment, 0);
    std::memset(part, 0, format::TextPartSize);
    const std::size_t last = k < part_count ? image.part_bounds[k - 1] : image.lines.size();
    std::size_t offset = 0;
    for (; line <= last; ++line) {
      PutWord(block + format::LineOffsetOffset(line), static_cast<std::uint16_t>(offset));
      const std::string& text = image.lines[line - 1];
      std::memcpy(part + offset, text.data(), text.size());
      offset += text.size();
      part[offset++] = format::CR;
    }
    PutWord(block + format::PartLastLineOffset(k), k < part_count ? image.part_bounds[k - 1] : line_count);
    parts.push_back({segment, 0});
    segment = static_cast<std::uint16_t>(segment + Paragraphs(format::TextPartSize));
  }
  for (std::size_t k = part_count + 1; k <= format::MaxTextParts; ++k)
    PutWord(block + format::PartLastLineOffset(k), 0);

  // Entries are stored as given, a length byte past the capacity included.
  std::uint8_t* words = platform::MemoryAt(segment, 0);
  std::memset(words, 0, format::WordTableEntries * (format::WordEntryCapacity + 1));
  for (std::size_t n = 0; n < format::WordTableEntries; ++n) {
    const std::string& entry = n < image.words.size() ? image.words[n] : image.other_words;
    std::uint8_t* at = words + n * (format::WordEntryCapacity + 1);
    at[0] = static_cast<std::uint8_t>(entry.size());
    std::memcpy(at + 1, entry.data(), entry.size());
  }

  block[format::PartCount] = static_cast<std::uint8_t>(part_count);
  block[format::LeftMargin] = image.left_margin;
  block[format::TextPacked] = image.text_packed;
  block[format::PageBreakChar] = image.page_break;
  PutWord(block + format::LineCount, line_count);
  block[format::SectionCount] = static_cast<std::uint8_t>(image.sections.size());
  const std::size_t section_slots = image.zero_unused_sections ? format::MaxSectionStarts : image.sections.size();
  for (std::size_t k = 1; k <= section_slots; ++k)
    PutWord(block + format::SectionStartOffset(k), k <= image.sections.size() ? image.sections[k - 1] : 0);

  PutByte(block, format::ColourSetIndex, image.colour_set_index);
  if (image.own_attrs) {
    const std::array<std::uint8_t, 5>& attrs = *image.own_attrs;
    block[format::OwnDefaultAttr] = attrs[0];
    block[format::OwnBoldAttr] = attrs[1];
    block[format::OwnItalicAttr] = attrs[2];
    block[format::OwnUnderlineAttr] = attrs[3];
    block[format::OwnStatusAttr] = attrs[4];
  }
  PutByte(block, format::MenuPlainAttr, image.menu_plain);
  PutByte(block, format::MenuHighAttr, image.menu_high);
  PutByte(block, format::MenuStyle, image.menu_style);
  PutByte(block, format::OwnMenuScreen, image.own_menu_screen);
  if (image.product) PutString(block + format::ProductName, *image.product, format::ProductNameCapacity);
  if (image.banner)
    PutStrings(block, format::BannerLineCount, *image.banner, format::BannerLineOffset, format::BannerLineCapacity);
  if (image.titles)
    PutStrings(block, format::SectionTitleCount, *image.titles, format::SectionTitleOffset,
               format::SectionTitleCapacity);
  if (image.info)
    PutStrings(block, format::InfoLineCount, *image.info, format::InfoLineOffset, format::InfoLineCapacity);

  return document::BindDocument({ImageBlockSegment, 0}, parts, {segment, 0});
}

}  // namespace test_support

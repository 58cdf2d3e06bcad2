/*
 * Turns a DocumentImage into the bytes of a document as the program finds them in its load image:
 * a fixed block of counts, offsets and settings, then the text parts, then the word table. The
 * block starts out full of the filler byte, and optional fields without a value leave it showing.
 * Counts and texts are mostly written as given, so a test can describe a document whose fields
 * disagree. The pieces returned point into a list kept between calls and hold only until the next
 * call.
 */
#include "tests/support/document_image.h"

#include <algorithm>
#include <cstring>

#include "document/format.h"
#include "platform/memory.h"

namespace test_support {
namespace {

namespace format = document::format;

// Low byte first: 0x1234 is stored as 34 12.
void PutWord(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

// A length byte, then the text cut to capacity; the bytes after it keep what they held. The
// capacity must fit the length byte, so 255 at most.
void PutString(std::uint8_t* at, const std::string& text, std::size_t capacity) {
  const std::size_t n = std::min(text.size(), capacity);
  at[0] = static_cast<std::uint8_t>(n);
  std::memcpy(at + 1, text.data(), n);
}

// A counted table of strings: the count byte, then entry k at Offset(k).
template <typename Offset>
void PutStrings(std::uint8_t* block, std::size_t count_at, const std::vector<std::string>& texts, Offset offset,
                std::size_t capacity) {
  // Entries count from 1 in the block but from 0 in texts. The number of texts isn't checked
  // against the table's room: the caller keeps within it.
  block[count_at] = static_cast<std::uint8_t>(texts.size());
  for (std::size_t k = 1; k <= texts.size(); ++k) PutString(block + offset(k), texts[k - 1], capacity);
}

void PutByte(std::uint8_t* block, std::size_t at, const std::optional<std::uint8_t>& value) {
  if (value) block[at] = *value;
}

}  // namespace

// A negative line_count means the real number of lines; any other value is taken as it is, even if
// it disagrees with the lines.
std::uint16_t ImageLineCount(const DocumentImage& image) {
  return static_cast<std::uint16_t>(image.line_count < 0 ? image.lines.size() : image.line_count);
}

std::vector<platform::ImagePiece> DocumentPieces(const DocumentImage& image) {
  // The bytes stay until the next image: the machine copies them into the
  // load image when it starts.
  static std::vector<std::vector<std::uint8_t>> bytes;
  bytes.clear();
  bytes.emplace_back(format::BlockSize, format::Filler);
  std::uint8_t* block = bytes.front().data();  // moves of the list keep it in place
  const std::uint16_t line_count = ImageLineCount(image);

  // Parts, with the line offsets of each part from 0.
  const std::size_t part_count = image.part_bounds.size() + 1;
  std::size_t line = 1;
  for (std::size_t k = 1; k <= part_count; ++k) {
    const std::size_t last = k < part_count ? image.part_bounds[k - 1] : image.lines.size();
    // A part holds what it is given, more than a real one if need be.
    std::size_t size = 0;
    // One more byte for the CR that ends each line. A part shorter than TextPartSize is filled up
    // with zeros.
    for (std::size_t n = line; n <= last; ++n) size += image.lines[n - 1].size() + 1;
    bytes.emplace_back(std::max(size, format::TextPartSize), 0);
    std::uint8_t* part = bytes.back().data();
    std::size_t offset = 0;
    for (; line <= last; ++line) {
      // Offsets start again at 0 in each part: lines "ab" and "c" are at 0 and 3.
      PutWord(block + format::LineOffsetOffset(line), static_cast<std::uint16_t>(offset));
      const std::string& text = image.lines[line - 1];
      std::memcpy(part + offset, text.data(), text.size());
      offset += text.size();
      part[offset++] = format::CR;
    }
    // The last part ends at the stated line count, which may differ from the lines it really
    // holds.
    PutWord(block + format::PartLastLineOffset(k), k < part_count ? image.part_bounds[k - 1] : line_count);
  }
  for (std::size_t k = part_count + 1; k <= format::MaxTextParts; ++k)
    PutWord(block + format::PartLastLineOffset(k), 0);

  // Entries are stored as given, a length byte past the capacity included.
  bytes.emplace_back(format::WordTableEntries * (format::WordEntryCapacity + 1), 0);
  std::uint8_t* words = bytes.back().data();
  for (std::size_t n = 0; n < format::WordTableEntries; ++n) {
    // Slots after the given words all hold other_words; words beyond the table's size are left
    // out.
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
  // With two sections the later slots are either set to 0 or left as filler, so both kinds of
  // unused slot can be tested.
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
  // An empty list is not the same as none: it writes a count of 0, while none leaves the filler in
  // the count byte.
  if (image.banner)
    PutStrings(block, format::BannerLineCount, *image.banner, format::BannerLineOffset, format::BannerLineCapacity);
  if (image.titles)
    PutStrings(block, format::SectionTitleCount, *image.titles, format::SectionTitleOffset,
               format::SectionTitleCapacity);
  if (image.info)
    PutStrings(block, format::InfoLineCount, *image.info, format::InfoLineOffset, format::InfoLineCapacity);

  std::vector<platform::ImagePiece> pieces;
  for (const std::vector<std::uint8_t>& piece : bytes) pieces.push_back({piece.data(), piece.size()});
  return pieces;
}

}  // namespace test_support

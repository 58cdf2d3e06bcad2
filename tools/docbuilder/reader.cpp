/*
 * Gives the text of a document line back from the built bytes. The block tells which text part
 * holds the line and where it starts; the stored bytes up to the CR are then expanded, either as
 * cell runs or as text with word codes.
 */
#include "tools/docbuilder/reader.h"

#include "document/format.h"

namespace docbuilder {
namespace fmt = document::format;

namespace {

// Two bytes, low byte first: 34 12 reads as 1234h.
std::uint16_t Word(const std::uint8_t* block, std::size_t offset) {
  return static_cast<std::uint16_t>(block[offset] | (block[offset + 1] << 8));
}

bool IsAttrCode(std::uint8_t b) {
  return (b >= 0x03 && b <= 0x06) || b == 0x10 || b == 0x11;
}

// One field of a cell run, an escape or a plain byte.
std::uint8_t CellField(const std::string& bytes, std::size_t& pos) {
  if (pos + 2 < bytes.size() && bytes[pos] == fmt::CellEscapeByte && bytes[pos + 1] == fmt::CellEscapeByte) {
    const auto digit = static_cast<std::uint8_t>(bytes[pos + 2]);
    pos += 3;
    return fmt::CellEscapeValue(digit);
  }
  return static_cast<std::uint8_t>(bytes[pos++]);
}

}  // namespace

// The view only points into the image, which must outlive it and keep its parts unchanged.
DocumentView ViewOf(const DocumentImage& image) {
  DocumentView view;
  view.block = image.block.data();
  for (const auto& part : image.parts) view.parts.push_back(part.data());
  view.word_table = image.word_table.data();
  return view;
}

std::string StoredBytes(const DocumentView& view, std::size_t line) {
  std::size_t part = view.parts.size() - 1;
  for (std::size_t k = 0; k + 1 < view.parts.size(); ++k) {
    if (line <= Word(view.block, fmt::PartLastLineOffset(k + 1))) {
      part = k;
      break;
    }
  }
  const std::uint8_t* bytes = view.parts[part];
  std::size_t pos = Word(view.block, fmt::LineOffsetOffset(line));
  std::string out;
  while (pos < fmt::TextPartSize && bytes[pos] != fmt::CR) out += static_cast<char>(bytes[pos++]);
  return out;
}

std::string DecodeLine(const DocumentView& view, std::size_t line, bool keep_codes, bool allow_beyond) {
  if (line < 1) return {};
  if (line > Word(view.block, fmt::LineCount) && !allow_beyond) return {};
  const std::string bytes = StoredBytes(view, line);
  std::string text;
  if (!bytes.empty() && (bytes[0] == 0x1B || bytes[0] == 0x00)) {
    const bool with_attr = bytes[0] == 0x1B;
    std::size_t pos = 1;
    std::uint8_t ch = ' ', count = 0;
    while (pos < bytes.size()) {
      // The attribute is read only to step over it.
      if (with_attr) CellField(bytes, pos);
      if (pos < bytes.size()) ch = CellField(bytes, pos);
      if (pos < bytes.size()) count = CellField(bytes, pos);
      // Control characters show as blanks, and a count of 0 adds nothing.
      text.append(count, ch < 0x20 ? ' ' : static_cast<char>(ch));
    }
  } else {
    const bool packed = view.block[fmt::TextPacked] != 0;
    std::size_t pos = 0;
    bool raw = false;
    if (packed && !bytes.empty() && bytes[0] == fmt::RawMark) {
      raw = true;
      pos = 1;
    }
    for (; pos < bytes.size(); ++pos) {
      const auto b = static_cast<std::uint8_t>(bytes[pos]);
      if (b == fmt::Tab) {
        text += std::string(8, ' ');
      } else if (packed && !raw && b >= fmt::FirstWordCode && b <= fmt::LastWordCode) {
        // Entries are 7 bytes, a length and then the letters: the third word code reads from byte
        // 14.
        const std::uint8_t* entry = view.word_table + 7 * (b - fmt::FirstWordCode);
        text.append(reinterpret_cast<const char*>(entry + 1), entry[0]);
      } else if (keep_codes || !IsAttrCode(b)) {
        text += static_cast<char>(b);
      }
    }
  }
  if (text.size() > 255) text.resize(255);
  return text;
}

}  // namespace docbuilder

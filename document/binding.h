// The bound document: the DocumentBlock and the TextParts where they lie in
// DOS memory, read in place. Words are little-endian; strings are
// length-prefixed with fixed capacity; tables count from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "document/format.h"
#include "platform/memory.h"
#include "platform/runtime/pstring.h"

namespace document {

using ProductNameString = platform::PString<format::ProductNameCapacity>;
using BannerLineString = platform::PString<format::BannerLineCapacity>;
using SectionTitleString = platform::PString<format::SectionTitleCapacity>;
using InfoLineString = platform::PString<format::InfoLineCapacity>;

struct BindingState {
  platform::FarPointer DocBlock;
  platform::FarPointer TextPartTable[format::MaxTextParts];
  int PartsLinked = 0;
  platform::FarPointer WordTable;
  int CurrentTextPart = 0;  // 1-based index into TextPartTable, 0 while unbound
  // Host views of the same memory, so the line scans need no address sums.
  const std::uint8_t* block = nullptr;
  const std::uint8_t* parts[format::MaxTextParts] = {};
  const std::uint8_t* words = nullptr;
  // The word table padded to 8 bytes an entry, so a word is one fixed-size copy.
  char padded_words[format::WordTableEntries][8] = {};
  std::uint8_t word_lengths[format::WordTableEntries] = {};
};

inline BindingState& Binding() {
  static BindingState state;
  return state;
}
void ResetBinding();

// Binds the block, the parts (1..7, in part order) and the word table
// (128 entries of 7 bytes); CurrentTextPart becomes part 1. False, and
// nothing bound, when the part list is empty or too long or a pointer is null.
bool BindDocument(platform::FarPointer block, std::span<const platform::FarPointer> parts,
                  platform::FarPointer word_table);

// Binds the document the loader placed in the program's load image: its
// block, its parts in order, then the word table. Left unbound when the
// pieces are missing.
void BindLoadedDocument();
bool IsDocumentBound();

platform::FarPointer DocBlock();
inline int PartsLinked() { return Binding().PartsLinked; }
int CurrentTextPart();
// Bytes of the current part; a 16-bit scan position cannot leave its segment.
inline const std::uint8_t* CurrentPartBytes() { return Binding().parts[Binding().CurrentTextPart - 1]; }

// Block fields by name.
std::uint8_t PartCount();
std::uint8_t LeftMargin();
std::uint8_t ColourSetIndex();
void SetColourSetIndex(std::uint8_t value);
std::uint8_t OwnStatusAttr();
std::uint8_t OwnDefaultAttr();
std::uint8_t OwnBoldAttr();
std::uint8_t OwnItalicAttr();
std::uint8_t OwnUnderlineAttr();
std::uint8_t MenuPlainAttr();
std::uint8_t MenuHighAttr();
ProductNameString ProductName();
std::uint8_t BannerLineCount();
BannerLineString BannerLine(std::size_t k);
std::uint8_t MenuStyle();
void SetMenuStyle(std::uint8_t value);
std::uint8_t SectionTitleCount();
SectionTitleString SectionTitle(std::size_t k);
// Stores the length byte and the characters of title; the slot's bytes after
// them keep what they held, as when only a length byte is cut.
void SetSectionTitle(std::size_t k, const SectionTitleString& title);
inline std::uint16_t PartLastLine(std::size_t k) {
  const std::uint8_t* at = Binding().block + format::PartLastLineOffset(k);
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
std::uint16_t LineCount();
std::uint16_t LineOffsetOutsideTable(std::uint16_t line);
inline std::uint16_t LineOffset(std::uint16_t line) {
  if (line == 0 || line > format::MaxDocLines) return LineOffsetOutsideTable(line);
  const std::uint8_t* at = Binding().block + format::LineOffsetOffset(line);
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
std::uint8_t SectionCount();
std::uint16_t SectionStart(std::size_t k);
inline std::uint8_t TextPacked() { return Binding().block[format::TextPacked]; }
std::uint8_t InfoLineCount();
InfoLineString InfoLine(std::size_t i);
std::uint8_t PageBreakChar();
std::uint8_t OwnMenuScreen();
std::uint8_t OwnMenuLines();

// WordTable entry number (0..127).
inline std::string_view WordEntry(std::size_t number) {
  return std::string_view(Binding().padded_words[number], Binding().word_lengths[number]);
}

}  // namespace document

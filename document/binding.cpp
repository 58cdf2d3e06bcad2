/*
 * Binds a document that lies in DOS memory and hands out the fields of its block. BindDocument()
 * records each piece as a far pointer and as a host pointer, and BindLoadedDocument() feeds it the
 * pieces of the load image. The accessors read the block at each call, so a value stored by a
 * setter shows in the next read; they need a bound document. The state is shared with the line
 * readers, which move CurrentTextPart from part to part.
 */
#include "document/binding.h"

#include <algorithm>
#include <vector>

#include "document/lines.h"
#include "platform/runtime/runtime.h"

namespace document {
namespace {

BindingState& State() { return Binding(); }

// Block reads are formed in the block's segment, so an index outside a table
// (line 0, a line past the table) wraps there as on the PC instead of leaving
// the address space.
std::uint16_t FieldOffset(std::size_t offset) {
  return static_cast<std::uint16_t>(State().DocBlock.offset + offset);
}

std::uint8_t BlockByte(std::size_t offset) {
  return platform::PeekByte(State().DocBlock.segment, FieldOffset(offset));
}

std::uint16_t BlockWord(std::size_t offset) {
  return platform::PeekWord(State().DocBlock.segment, FieldOffset(offset));
}

void PokeBlockByte(std::size_t offset, std::uint8_t value) {
  platform::PokeByte(State().DocBlock.segment, FieldOffset(offset), value);
}

template <std::size_t N>
platform::PString<N> BlockString(std::size_t offset) {
  platform::PString<N> text;
  // A length byte above the capacity is cut to it, so the read stays inside the slot: 200 in a
  // banner line reads as 40.
  const std::uint8_t length = std::min<std::uint8_t>(BlockByte(offset), N);
  for (std::size_t i = 1; i <= length; ++i) text.Append(BlockByte(offset + i));
  return text;
}

}  // namespace

void ResetBinding() { State() = BindingState{}; }

void BindLoadedDocument() {
  const std::size_t pieces = platform::LinkedDataPieceCount();
  // The smallest document is a block, one part and the word table. With five pieces, 0 is the
  // block, 1 to 3 are the parts and 4 is the word table.
  if (pieces < 3) return;
  std::vector<platform::FarPointer> parts;
  for (std::size_t k = 1; k + 1 < pieces; ++k) parts.push_back(platform::LinkedDataPiece(k));
  BindDocument(platform::LinkedDataPiece(0), parts, platform::LinkedDataPiece(pieces - 1));
}

// Binding sets the part to 1 and SelectTextPart() never goes below that, so 0 can stand for
// unbound.
bool IsDocumentBound() { return State().CurrentTextPart != 0; }

bool BindDocument(platform::FarPointer block, std::span<const platform::FarPointer> parts,
                  platform::FarPointer word_table) {
  // All checks run before the state is touched, so a refused call leaves an earlier binding as it
  // was.
  if (parts.empty() || parts.size() > format::MaxTextParts) return false;
  if (block.IsNull() || word_table.IsNull()) return false;
  if (std::any_of(parts.begin(), parts.end(), [](const platform::FarPointer& p) { return p.IsNull(); }))
    return false;
  BindingState& state = State();
  // Clears what an earlier document with more parts would leave behind, and zeroes the padding of
  // the word entries.
  state = BindingState{};
  state.DocBlock = block;
  state.block = platform::MemoryAt(block);
  state.PartsLinked = static_cast<int>(parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k) {
    state.TextPartTable[k] = parts[k];
    state.parts[k] = platform::MemoryAt(parts[k]);
  }
  state.WordTable = word_table;
  state.words = platform::MemoryAt(word_table);
  for (std::size_t n = 0; n < format::WordTableEntries; ++n) {
    // Entry n starts at byte 7n with its length, then up to 6 characters: entry 2 has its length
    // at byte 14 and its text from 15.
    const std::uint8_t* entry = state.words + n * (format::WordEntryCapacity + 1);
    state.word_lengths[n] = std::min<std::uint8_t>(entry[0], format::WordEntryCapacity);
    std::copy_n(entry + 1, state.word_lengths[n], state.padded_words[n]);
  }
  // CurrentPartBytes() subtracts 1 from this to index the parts, so it must not stay 0 once a
  // document is bound.
  state.CurrentTextPart = 1;
  // The expansion tables hold copies of the words; kept, they would make GetLine() spell out the
  // previous document's words.
  ForgetLineExpansion();
  return true;
}


platform::FarPointer DocBlock() { return State().DocBlock; }
int CurrentTextPart() { return State().CurrentTextPart; }

std::uint8_t PartCount() { return BlockByte(format::PartCount); }
std::uint8_t LeftMargin() { return BlockByte(format::LeftMargin); }
std::uint8_t ColourSetIndex() { return BlockByte(format::ColourSetIndex); }
void SetColourSetIndex(std::uint8_t value) { PokeBlockByte(format::ColourSetIndex, value); }
std::uint8_t OwnStatusAttr() { return BlockByte(format::OwnStatusAttr); }
std::uint8_t OwnDefaultAttr() { return BlockByte(format::OwnDefaultAttr); }
std::uint8_t OwnBoldAttr() { return BlockByte(format::OwnBoldAttr); }
std::uint8_t OwnItalicAttr() { return BlockByte(format::OwnItalicAttr); }
std::uint8_t OwnUnderlineAttr() { return BlockByte(format::OwnUnderlineAttr); }
std::uint8_t MenuPlainAttr() { return BlockByte(format::MenuPlainAttr); }
std::uint8_t MenuHighAttr() { return BlockByte(format::MenuHighAttr); }
ProductNameString ProductName() { return BlockString<format::ProductNameCapacity>(format::ProductName); }
std::uint8_t BannerLineCount() { return BlockByte(format::BannerLineCount); }
BannerLineString BannerLine(std::size_t k) {
  return BlockString<format::BannerLineCapacity>(format::BannerLineOffset(k));
}
std::uint8_t MenuStyle() { return BlockByte(format::MenuStyle); }
void SetMenuStyle(std::uint8_t value) { PokeBlockByte(format::MenuStyle, value); }
std::uint8_t SectionTitleCount() { return BlockByte(format::SectionTitleCount); }
SectionTitleString SectionTitle(std::size_t k) {
  return BlockString<format::SectionTitleCapacity>(format::SectionTitleOffset(k));
}
// The title's type holds at most 40 characters, so with its length byte it fits the 41-byte slot
// and, for k from 1 to 56, leaves the neighbouring fields alone.
void SetSectionTitle(std::size_t k, const SectionTitleString& title) {
  const std::size_t at = format::SectionTitleOffset(k);
  PokeBlockByte(at, title.Length());
  for (std::size_t i = 1; i <= title.Length(); ++i) PokeBlockByte(at + i, title.At(i));
}
std::uint16_t LineCount() { return BlockWord(format::LineCount); }
std::uint16_t LineOffsetOutsideTable(std::uint16_t line) { return BlockWord(format::LineOffsetOffset(line)); }
std::uint8_t SectionCount() { return BlockByte(format::SectionCount); }
std::uint16_t SectionStart(std::size_t k) { return BlockWord(format::SectionStartOffset(k)); }
std::uint8_t InfoLineCount() { return BlockByte(format::InfoLineCount); }
InfoLineString InfoLine(std::size_t i) { return BlockString<format::InfoLineCapacity>(format::InfoLineOffset(i)); }
std::uint8_t PageBreakChar() { return BlockByte(format::PageBreakChar); }
std::uint8_t OwnMenuScreen() { return BlockByte(format::OwnMenuScreen); }
std::uint8_t OwnMenuLines() { return BlockByte(format::OwnMenuLines); }

}  // namespace document

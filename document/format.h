// Layout of the linked-in document: the DocumentBlock header and the TextParts.
// Shared by the document builder and the line readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace document::format {

constexpr std::size_t BlockSize = 36960;  // 9060h
constexpr std::size_t TextPartSize = 64512;  // FC00h
constexpr std::size_t MaxDocLines = 16800;
constexpr std::size_t MaxSectionTitles = 56;
constexpr std::size_t MaxSectionStarts = 140;
constexpr std::size_t MaxInfoLines = 10;
constexpr std::size_t MaxBannerLines = 3;
constexpr std::size_t MaxTextParts = 7;
constexpr std::uint8_t Filler = 0x49;

// String capacities.
constexpr std::size_t ProductNameCapacity = 30;
constexpr std::size_t BannerLineCapacity = 40;
constexpr std::size_t SectionTitleCapacity = 40;
constexpr std::size_t InfoLineCapacity = 58;

// Field offsets inside the block.
constexpr std::size_t PartCount = 0x0000;
constexpr std::size_t LeftMargin = 0x0001;
constexpr std::size_t ColourSetIndex = 0x0002;
constexpr std::size_t OwnStatusAttr = 0x0003;
constexpr std::size_t OwnDefaultAttr = 0x0004;
constexpr std::size_t OwnBoldAttr = 0x0005;
constexpr std::size_t OwnItalicAttr = 0x0006;
constexpr std::size_t OwnUnderlineAttr = 0x0007;
constexpr std::size_t MenuPlainAttr = 0x0008;
constexpr std::size_t MenuHighAttr = 0x0009;
constexpr std::size_t ProductName = 0x000A;
constexpr std::size_t BannerLineCount = 0x0029;
constexpr std::size_t BannerLines = 0x002A;  // 3 x 41
constexpr std::size_t MenuStyle = 0x00A5;
constexpr std::size_t SectionTitleCount = 0x00A6;
constexpr std::size_t SectionTitles = 0x00A7;  // 56 x 41
constexpr std::size_t PartLastLine = 0x099F;   // 7 words
constexpr std::size_t LineCount = 0x09AD;
constexpr std::size_t LineOffset = 0x09AF;     // 16,800 words
constexpr std::size_t SectionCount = 0x8CEF;
constexpr std::size_t SectionStart = 0x8CF0;   // 140 words
constexpr std::size_t TextPacked = 0x8E08;
constexpr std::size_t InfoLineCount = 0x8E09;
constexpr std::size_t InfoLines = 0x8E0A;      // 10 x 59
constexpr std::size_t Reserved1 = 0x9058;
constexpr std::size_t PageBreakChar = 0x9059;
constexpr std::size_t OwnMenuScreen = 0x905A;
constexpr std::size_t OwnMenuLines = 0x905B;
constexpr std::size_t Reserved2 = 0x905C;
constexpr std::size_t Reserved3 = 0x905E;

constexpr std::size_t BannerLineOffset(std::size_t k) { return BannerLines + 41 * (k - 1); }
constexpr std::size_t SectionTitleOffset(std::size_t k) { return SectionTitles + 41 * (k - 1); }
constexpr std::size_t InfoLineOffset(std::size_t i) { return InfoLines + 59 * (i - 1); }
constexpr std::size_t PartLastLineOffset(std::size_t k) { return PartLastLine + 2 * (k - 1); }
constexpr std::size_t LineOffsetOffset(std::size_t line) { return LineOffset + 2 * (line - 1); }
constexpr std::size_t SectionStartOffset(std::size_t k) { return SectionStart + 2 * (k - 1); }

static_assert(BannerLines + 3 * 41 == MenuStyle);
static_assert(SectionTitles + 56 * 41 == PartLastLine);
static_assert(LineOffset + 16800 * 2 == SectionCount);
static_assert(SectionStart + 140 * 2 == TextPacked);
static_assert(InfoLines + 10 * 59 == Reserved1);

// Stored-line bytes.
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t Tab = 0x09;
constexpr std::uint8_t FormFeed = 0x0C;
constexpr std::uint8_t RawMark = 0x01;
constexpr std::uint8_t CellsWithAttrMark = 0x1B;
constexpr std::uint8_t CellsWithoutAttrMark = 0x00;
constexpr std::uint8_t AttrBoldOn = 0x06;
constexpr std::uint8_t AttrBoldOff = 0x05;
constexpr std::uint8_t AttrItalicOn = 0x10;
constexpr std::uint8_t AttrItalicOff = 0x11;
constexpr std::uint8_t AttrUnderlineOn = 0x03;
constexpr std::uint8_t AttrUnderlineOff = 0x04;
constexpr std::uint8_t FirstWordCode = 127;
constexpr std::uint8_t LastWordCode = 254;

// A cell field that holds 00h, 09h, 0Ah, 0Dh, 1Ah or 1Bh is stored as the
// escape 00h 00h d; the digit d tells which byte it stands for.
constexpr std::uint8_t CellEscapeByte = 0x00;
constexpr std::uint8_t CellEscapeValue(std::uint8_t digit) {
  switch (digit) {
    case '1': return 0x09;
    case '2': return 0x0A;
    case '3': return 0x0D;
    case '4': return 0x1A;
    case '5': return 0x1B;
    default: return 0x00;
  }
}

// A plain line with this prefix is shown on the screen only.
inline constexpr std::string_view ScreenOnlyPrefix = "-C-";
// A line that begins with a run marker: "[X", the options and the program, "]".
inline constexpr std::string_view RunMarkerPrefix = "[X";

// The word table shared by the three documents: 128 entries of 1..6 characters.
constexpr std::size_t WordTableEntries = 128;
constexpr std::size_t WordEntryCapacity = 6;

}  // namespace document::format

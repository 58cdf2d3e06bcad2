// Layout of the linked-in document: the DocumentBlock header and the TextParts.
// Shared by the document builder and the line readers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace document::format {

constexpr std::size_t kBlockSize = 36960;  // 9060h
constexpr std::size_t kTextPartSize = 64512;  // FC00h
constexpr std::size_t kMaxDocLines = 16800;
constexpr std::size_t kMaxSectionTitles = 56;
constexpr std::size_t kMaxSectionStarts = 140;
constexpr std::size_t kMaxInfoLines = 10;
constexpr std::size_t kMaxBannerLines = 3;
constexpr std::size_t kMaxTextParts = 7;
constexpr std::uint8_t kFiller = 0x49;

// String capacities.
constexpr std::size_t kProductNameCapacity = 30;
constexpr std::size_t kBannerLineCapacity = 40;
constexpr std::size_t kSectionTitleCapacity = 40;
constexpr std::size_t kInfoLineCapacity = 58;

// Field offsets inside the block.
constexpr std::size_t kPartCount = 0x0000;
constexpr std::size_t kLeftMargin = 0x0001;
constexpr std::size_t kColourSetIndex = 0x0002;
constexpr std::size_t kOwnStatusAttr = 0x0003;
constexpr std::size_t kOwnDefaultAttr = 0x0004;
constexpr std::size_t kOwnBoldAttr = 0x0005;
constexpr std::size_t kOwnItalicAttr = 0x0006;
constexpr std::size_t kOwnUnderlineAttr = 0x0007;
constexpr std::size_t kMenuPlainAttr = 0x0008;
constexpr std::size_t kMenuHighAttr = 0x0009;
constexpr std::size_t kProductName = 0x000A;
constexpr std::size_t kBannerLineCount = 0x0029;
constexpr std::size_t kBannerLines = 0x002A;  // 3 x 41
constexpr std::size_t kMenuStyle = 0x00A5;
constexpr std::size_t kSectionTitleCount = 0x00A6;
constexpr std::size_t kSectionTitles = 0x00A7;  // 56 x 41
constexpr std::size_t kPartLastLine = 0x099F;   // 7 words
constexpr std::size_t kLineCount = 0x09AD;
constexpr std::size_t kLineOffset = 0x09AF;     // 16,800 words
constexpr std::size_t kSectionCount = 0x8CEF;
constexpr std::size_t kSectionStart = 0x8CF0;   // 140 words
constexpr std::size_t kTextPacked = 0x8E08;
constexpr std::size_t kInfoLineCount = 0x8E09;
constexpr std::size_t kInfoLines = 0x8E0A;      // 10 x 59
constexpr std::size_t kReserved1 = 0x9058;
constexpr std::size_t kPageBreakChar = 0x9059;
constexpr std::size_t kOwnMenuScreen = 0x905A;
constexpr std::size_t kOwnMenuLines = 0x905B;
constexpr std::size_t kReserved2 = 0x905C;
constexpr std::size_t kReserved3 = 0x905E;

constexpr std::size_t BannerLineOffset(std::size_t k) { return kBannerLines + 41 * (k - 1); }
constexpr std::size_t SectionTitleOffset(std::size_t k) { return kSectionTitles + 41 * (k - 1); }
constexpr std::size_t InfoLineOffset(std::size_t i) { return kInfoLines + 59 * (i - 1); }
constexpr std::size_t PartLastLineOffset(std::size_t k) { return kPartLastLine + 2 * (k - 1); }
constexpr std::size_t LineOffsetOffset(std::size_t line) { return kLineOffset + 2 * (line - 1); }
constexpr std::size_t SectionStartOffset(std::size_t k) { return kSectionStart + 2 * (k - 1); }

static_assert(kBannerLines + 3 * 41 == kMenuStyle);
static_assert(kSectionTitles + 56 * 41 == kPartLastLine);
static_assert(kLineOffset + 16800 * 2 == kSectionCount);
static_assert(kSectionStart + 140 * 2 == kTextPacked);
static_assert(kInfoLines + 10 * 59 == kReserved1);

// Stored-line bytes.
constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kRawMark = 0x01;
constexpr std::uint8_t kCellsWithAttrMark = 0x1B;
constexpr std::uint8_t kCellsWithoutAttrMark = 0x00;
constexpr std::uint8_t kAttrBoldOn = 0x06;
constexpr std::uint8_t kAttrBoldOff = 0x05;
constexpr std::uint8_t kAttrItalicOn = 0x10;
constexpr std::uint8_t kAttrItalicOff = 0x11;
constexpr std::uint8_t kAttrUnderlineOn = 0x03;
constexpr std::uint8_t kAttrUnderlineOff = 0x04;
constexpr std::uint8_t kFirstWordCode = 127;
constexpr std::uint8_t kLastWordCode = 254;

// The word table shared by the three documents: 128 entries of 1..6 characters.
constexpr std::size_t kWordTableEntries = 128;
constexpr std::size_t kWordEntryCapacity = 6;

}  // namespace document::format

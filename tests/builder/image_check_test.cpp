// The check of a finished image finds each kind of broken block.
#include <gtest/gtest.h>

#include <functional>

#include "document/format.h"
#include "tests/builder/build_helpers.h"

namespace {

namespace fmt = document::format;

// Builds one small sound document, damages a single thing in a copy of its image for each case,
// and expects CheckDocumentImage to report that damage first. Each Corruption carries the change
// and a piece of the message it must cause; the parameterized test applies the one and searches
// for the other. Cases that damage a two-byte field go through PutWord, which stores the low byte
// first, as the block does.
void PutWord(docbuilder::DocumentImage& image, std::size_t offset, std::uint16_t value) {
  image.block[offset] = static_cast<std::uint8_t>(value & 0xFF);
  image.block[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

struct Corruption {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::function<void(docbuilder::DocumentImage&)> apply;
  // A part of the first problem's text, not the whole message.
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// bytes; it has to stay in the namespace of Corruption.
void PrintTo(const Corruption& c, std::ostream* out) { *out << c.name; }

class ImageCheck : public ::testing::TestWithParam<Corruption> {};

TEST_P(ImageCheck, FindsTheFault) {
  const auto built = buildertest::BuildFromTexts(
      "ProductName: Check\nBanner: One\nSection: A\nSection: B\nInfo: i\nPartLastLine: 2 4\n",
      "{section}one\ntwo\n{section}three\nfour\n");
  ASSERT_TRUE(built.ok) << buildertest::FirstProblem(built);
  // The undamaged image must pass, or a problem found later could not be put down to the change.
  ASSERT_TRUE(docbuilder::CheckDocumentImage(built.image, "x").empty());
  auto image = built.image;
  GetParam().apply(image);
  const auto problems = docbuilder::CheckDocumentImage(image, "x");
  ASSERT_FALSE(problems.empty());
  // Only the first problem counts, so changing the order of the checks in CheckDocumentImage can
  // fail a case whose damage breaks several rules.
  EXPECT_NE(problems.front().what.find(GetParam().expected), std::string::npos) << problems.front().what;
}

// Several values sit just past a limit: bound 1 set to 4 equals bound 2, so equal bounds do not
// ascend; section start 5 lies beyond four lines; LineCount 3 disagrees with the last bound, 4.
// Unused slots differ by table: after the last part PartLastLine must be 0, while a 0 in an unused
// LineOffset or SectionStart slot is the fault. Lowering SectionTitleCount to 1 leaves the second
// title in a slot that now counts as unused.
INSTANTIATE_TEST_SUITE_P(
    Builder, ImageCheck,
    ::testing::Values(
        Corruption{"StringTail", [](auto& i) { i.block[fmt::ProductName + 20] = 0; }, "ProductName: byte after"},
        Corruption{"StringTooLong", [](auto& i) { i.block[fmt::ProductName] = 31; }, "ProductName longer"},
        Corruption{"UnusedTitleSlot", [](auto& i) { i.block[fmt::SectionTitleOffset(3)] = 5; },
                   "SectionTitles: slot after the count"},
        Corruption{"UnusedBannerSlot", [](auto& i) { i.block[fmt::BannerLineOffset(2) + 7] = 0; },
                   "BannerLines: slot after the count"},
        Corruption{"InfoCountAboveCapacity", [](auto& i) { i.block[fmt::InfoLineCount] = 11; },
                   "InfoLines count above"},
        Corruption{"PartBoundAfterLastPart", [](auto& i) { PutWord(i, fmt::PartLastLineOffset(3), 9); },
                   "PartLastLine after the last part is not 0"},
        Corruption{"PartBoundsNotAscending", [](auto& i) { PutWord(i, fmt::PartLastLineOffset(1), 4); },
                   "PartLastLine does not ascend"},
        Corruption{"LastBoundNotLineCount", [](auto& i) { PutWord(i, fmt::LineCount, 3); },
                   "PartLastLine of the last part is not LineCount"},
        Corruption{"OffsetOffLineStart", [](auto& i) { PutWord(i, fmt::LineOffsetOffset(2), 1); },
                   "LineOffset of line 2"},
        Corruption{"SecondPartNotFromZero", [](auto& i) { PutWord(i, fmt::LineOffsetOffset(3), 4); },
                   "LineOffset of line 3"},
        Corruption{"LineWithoutCr", [](auto& i) { std::fill(i.parts[1].begin(), i.parts[1].end(), 'a'); },
                   "has no CR inside its part"},
        Corruption{"OffsetSlotAfterLastLine", [](auto& i) { PutWord(i, fmt::LineOffsetOffset(5), 0); },
                   "LineOffset slot after the last line"},
        Corruption{"SectionsOutOfOrder", [](auto& i) { PutWord(i, fmt::SectionStartOffset(2), 0); },
                   "SectionStart out of order"},
        Corruption{"SectionBeyondText", [](auto& i) { PutWord(i, fmt::SectionStartOffset(2), 5); },
                   "SectionStart out of order or range"},
        Corruption{"SectionSlotAfterCount", [](auto& i) { PutWord(i, fmt::SectionStartOffset(3), 0); },
                   "SectionStart slot after the count"},
        Corruption{"SectionsWithoutTitles", [](auto& i) { i.block[fmt::SectionTitleCount] = 1; },
                   "SectionTitles: slot after the count"},
        Corruption{"OwnMenuLinesNotFiller", [](auto& i) { i.block[fmt::OwnMenuLines] = 0; },
                   "OwnMenuLines is not filler"},
        Corruption{"ReservedSet", [](auto& i) { i.block[fmt::Reserved3] = 1; }, "reserved bytes"},
        Corruption{"PageBreakChar", [](auto& i) { i.block[fmt::PageBreakChar] = '#'; }, "PageBreakChar"},
        Corruption{"NotPacked", [](auto& i) { i.block[fmt::TextPacked] = 0; }, "TextPacked"},
        Corruption{"EmptyWordEntry", [](auto& i) { i.word_table[7 * 5] = 0; }, "word table entry 5"},
        Corruption{"PartCountWrong", [](auto& i) { i.block[fmt::PartCount] = 3; }, "PartCount"},
        Corruption{"ShortBlock", [](auto& i) { i.block.pop_back(); }, "block is 36959 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

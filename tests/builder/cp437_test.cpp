// The builder stores what the terminal shows: both read the one table.
#include "tools/docbuilder/cp437.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace docbuilder {
namespace {

TEST(Cp437Test, EveryShownGlyphIsStoredAsItsOwnCode) {
  for (int code = 1; code <= 0xFF; ++code) {
    const char32_t glyph = platform::Cp437Glyph(static_cast<std::uint8_t>(code));
    EXPECT_EQ(UnicodeToCp437(glyph, true), std::optional<std::uint8_t>(code)) << std::hex << code;
  }
}

TEST(Cp437Test, NulIsShownBlankAndNeverStored) {
  EXPECT_EQ(platform::Cp437Glyph(0x00), U' ');
  EXPECT_EQ(UnicodeToCp437(U'\0', true), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U' ', true), std::optional<std::uint8_t>(0x20));
}

TEST(Cp437Test, RunningTextTakesNoControlRangeGlyphs) {
  EXPECT_EQ(UnicodeToCp437(U'\u263A', false), std::nullopt);  // smiley, 01h
  EXPECT_EQ(UnicodeToCp437(U'\u2302', false), std::nullopt);  // house, 7Fh
  EXPECT_EQ(UnicodeToCp437(U'\t', false), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u00E9', false), std::optional<std::uint8_t>(0x82));
  EXPECT_EQ(UnicodeToCp437(U'\u20AC', true), std::nullopt);  // no euro sign in code page 437
}

}  // namespace
}  // namespace docbuilder

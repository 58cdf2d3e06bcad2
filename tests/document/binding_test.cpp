#include "document/binding.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/format.h"
#include "platform/memory.h"
#include "platform/runtime/runtime.h"
#include "tests/document/fixture.h"

namespace document {
namespace {

using testing::LoadFixture;

// The document is bound where the loader placed it: the block, the parts
// and the word table are the load image's pieces in link order.
TEST(BindDocument, BindsThePiecesOfTheLoadImage) {
  LoadFixture({.lines = {"a", "b", "c"}, .part_bounds = {1}});
  ASSERT_EQ(platform::LinkedDataPieceCount(), 4u);
  EXPECT_EQ(DocBlock(), platform::LinkedDataPiece(0));
  EXPECT_EQ(PartsLinked(), 2);
  EXPECT_EQ(Binding().TextPartTable[1], platform::LinkedDataPiece(2));
  EXPECT_EQ(Binding().WordTable, platform::LinkedDataPiece(3));
  EXPECT_EQ(LineCount(), 3);
}

TEST(BindDocument, RefusesPartListsItCannotHold) {
  LoadFixture({.lines = {"a"}});
  const platform::FarPointer bound = DocBlock();
  const platform::FarPointer block{0x1000, 0};
  const platform::FarPointer words{0x2000, 0};
  const std::vector<platform::FarPointer> none;
  const std::vector<platform::FarPointer> eight(8, platform::FarPointer{0x3000, 0});
  const std::vector<platform::FarPointer> with_null = {{0x3000, 0}, {}};
  EXPECT_FALSE(BindDocument(block, none, words));
  EXPECT_FALSE(BindDocument(block, eight, words));
  EXPECT_FALSE(BindDocument(block, with_null, words));
  EXPECT_FALSE(BindDocument({}, std::vector<platform::FarPointer>{{0x3000, 0}}, words));
  // The earlier binding stands.
  EXPECT_EQ(DocBlock(), bound);
  EXPECT_EQ(PartsLinked(), 1);
}

TEST(BlockFields, ReadAndWriteInPlace) {
  LoadFixture({.lines = {"a", "b"}, .left_margin = 4, .sections = {1, 2}});
  std::uint8_t* block = platform::MemoryAt(DocBlock());
  EXPECT_EQ(LineCount(), 2);
  EXPECT_EQ(LeftMargin(), 4);
  EXPECT_EQ(SectionCount(), 2);
  EXPECT_EQ(SectionStart(2), 2);
  EXPECT_EQ(LineOffset(2), 2);  // "a" and its CR

  SetColourSetIndex(18);
  SetMenuStyle(1);
  EXPECT_EQ(block[format::ColourSetIndex], 18);
  EXPECT_EQ(block[format::MenuStyle], 1);
}

TEST(BlockFields, TitleIsCutByItsLengthByteOnly) {
  LoadFixture({.lines = {"a"}});
  SetSectionTitle(3, "Programming languages");
  SetSectionTitle(3, SectionTitle(3).Copy(1, 11));
  EXPECT_EQ(SectionTitle(3).Str(), "Programming");
  const std::uint8_t* slot = platform::MemoryAt(DocBlock()) + format::SectionTitleOffset(3);
  EXPECT_EQ(slot[0], 11);
  EXPECT_EQ(slot[13], 'l');  // the rest of the old text stays in the slot
  // A length byte past the capacity reads as a cut string.
  platform::MemoryAt(DocBlock())[format::SectionTitleOffset(4)] = 0x49;
  EXPECT_EQ(SectionTitle(4).Length(), 40);
}

}  // namespace
}  // namespace document

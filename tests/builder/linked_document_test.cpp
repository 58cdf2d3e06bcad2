// The document linked into the program is, byte for byte, the image the
// builder made of its source: the generated data carry every byte through
// the compiler.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/format.h"
#include "document/linked.h"
#include "tests/builder/real_documents.h"

namespace {

namespace fmt = document::format;

TEST(LinkedDocument, IsTheBuiltImageVerbatim) {
  const auto& real = buildertest::GetRealDocuments();
  ASSERT_TRUE(real.problems.empty()) << docbuilder::FormatProblem(real.problems.front());
  const int index = real.IndexOf(DOCUMENT_NAME);
  ASSERT_GE(index, 0);
  const auto& image = real.images[index];
  const auto& linked = document::GetLinkedDocument();

  EXPECT_TRUE(std::equal(image.block.begin(), image.block.end(), linked.block));
  ASSERT_EQ(linked.part_count, static_cast<int>(image.parts.size()));
  for (int k = 0; k < linked.part_count; ++k) {
    EXPECT_TRUE(std::equal(image.parts[k].begin(), image.parts[k].end(), linked.parts[k])) << "part " << k + 1;
  }
  EXPECT_TRUE(std::equal(image.word_table.begin(), image.word_table.end(), linked.word_table));
  EXPECT_EQ(linked.block[fmt::PartCount], linked.part_count);
}

}  // namespace

// The main index as the program holds it: placed in the load image and read
// in place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/floors.h"
#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/linked_binding.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "platform/dos/dos_memory.h"
#include "platform/memory.h"

namespace document {
namespace {

// Starts the program with the linked document instead of a fixture and sets the line total and
// colours by hand. None of those colours is 0, which lets the drawing test take a non-zero
// attribute as proof that a cell was written.
class Vardrel : public ::testing::Test {
 protected:
  void SetUp() override {
    app::ResetFloors();
    ASSERT_TRUE(app::StartFloors({.load_image = LinkedDocumentPieces(), .arguments = {"vardrel"}}));
    Display().TotalLines = LineCount();
    Display().CurrentColours = {0x07, 0x0E, 0x0A, 0x0F, 0x70};
  }
};

TEST_F(Vardrel, IsBoundInTheLoadImage) {
  EXPECT_EQ(PartsLinked(), 3);
  EXPECT_EQ(DocBlock(), platform::LoadImagePiece(0));
  EXPECT_EQ(DocBlock().segment, platform::GetProgramMemory().image);
  EXPECT_EQ(PartLastLine(3), LineCount());
  EXPECT_EQ(PageBreakChar(), 0x7E);
}

TEST_F(Vardrel, LinesOnEitherSideOfAPartBoundComeFromTheirParts) {
  for (std::size_t k = 1; k < 3; ++k) {
    const std::uint16_t bound = PartLastLine(k);
    SelectTextPart(bound);
    EXPECT_EQ(CurrentTextPart(), static_cast<int>(k)) << bound;
    SelectTextPart(static_cast<std::uint16_t>(bound + 1));
    EXPECT_EQ(CurrentTextPart(), static_cast<int>(k + 1)) << bound + 1;
    // Offsets start again in each part, so the line after a bound has to stand at 0.
    EXPECT_EQ(LineOffset(static_cast<std::uint16_t>(bound + 1)), 0);
  }
  // These exact bounds belong to a document of 7773 lines; with another line count just the
  // general rules above are checked.
  if (LineCount() == 7773) {
    EXPECT_EQ(PartLastLine(1), 2651);
    EXPECT_EQ(PartLastLine(2), 5303);
  }
}

TEST_F(Vardrel, EveryLineReadsAndDrawsWithinItsRow) {
  const std::uint16_t total = Display().TotalLines;
  ASSERT_GE(total, 1);
  int run_markers = 0;
  for (std::uint16_t line = 1; line <= total; ++line) {
    GetLine(line, LineBuf(), true);
    EXPECT_EQ(LineBuf().Pos('\r'), 0u) << line;
    if (!IsCellLine() && GetRunMarkerLength(LineBuf()) != 0) {
      // A copy, since ParseRunMarker overwrites its text with the program name.
      platform::String text = LineBuf();
      RunParamsString params;
      ParseRunMarker(text, params);
      EXPECT_FALSE(text.Empty()) << "line " << line << " names no program";
      ++run_markers;
    }
    // Three rows of 80 cells at two bytes are cleared before the draw, so anything found outside
    // row 2 was written by this line.
    std::memset(platform::MemoryAt(platform::ColourVideoSegment, 0), 0, 3 * 160);
    bool cut = false;
    DrawTextLine(line, 2, cut);
    const std::uint8_t* row1 = platform::MemoryAt(platform::ColourVideoSegment, 0);
    const std::uint8_t* row2 = row1 + 160;
    const std::uint8_t* row3 = row2 + 160;
    for (int col = 0; col < 80; ++col) EXPECT_NE(row2[2 * col + 1], 0) << "line " << line << " col " << col + 1;
    // The last byte of row 1 and the first of row 3 border the drawn row and must stay 0.
    EXPECT_EQ(row1[159], 0);
    EXPECT_EQ(row3[0], 0);
  }
  EXPECT_GE(run_markers, 2);  // the two sibling programs
}

}  // namespace
}  // namespace document

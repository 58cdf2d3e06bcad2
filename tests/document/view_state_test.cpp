/*
 * Checks the line arithmetic behind the view: which section holds the top line, which line is the
 * last one visible, and how far a marked block reaches. The documents hold one stored line and an
 * invented line count, as these results come from numbers and not from text. Top line, screen rows
 * and block state are shared, so a test sets them before it asks.
 */
#include "document/view_state.h"

#include <gtest/gtest.h>

#include "document/display_state.h"
#include "tests/document/fixture.h"
#include "tests/support/case_names.h"

namespace document {
namespace {

using testing::FixtureDocument;
using testing::LoadFixture;

void LoadSections(std::vector<std::uint16_t> sections, int line_count) {
  LoadFixture({.lines = {"x"}, .line_count = line_count, .sections = std::move(sections)});
}

struct SectionCase {
  std::vector<std::uint16_t> sections;
  std::uint16_t top_line;
  std::uint16_t start;
  // Number counted from 1, or 0 when the view is above the first section or there are none.
  std::uint16_t cur_section;
  std::uint16_t end;
};

void PrintTo(const SectionCase& c, std::ostream* out) {
  *out << "sections";
  for (const std::uint16_t start : c.sections) *out << " " << start;
  if (c.sections.empty()) *out << " none";
  *out << " top line " << c.top_line << " in section " << c.cur_section << " from " << c.start << " to " << c.end;
}

class SectionLookup : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionLookup, FindsTheSectionThatHoldsTopLine) {
  const SectionCase& c = GetParam();
  LoadSections(c.sections, 7773);
  SetTopLine(c.top_line);
  // No case has 99 sections, so a lookup that left the number alone is noticed even where 0 is
  // expected.
  View().CurSection = 99;
  EXPECT_EQ(FindSectionStart(), c.start);
  EXPECT_EQ(View().CurSection, c.cur_section);
  EXPECT_EQ(FindSectionEnd(), c.end);
}

const std::vector<std::uint16_t> Three = {2, 25, 1046};

INSTANTIATE_TEST_SUITE_P(
    Views, SectionLookup,
    ::testing::Values(SectionCase{Three, 1, 2, 0, 24},          // before the first: section 1
                      SectionCase{Three, 2, 2, 1, 24},
                      SectionCase{Three, 24, 2, 1, 24},
                      SectionCase{Three, 25, 25, 2, 1045},
                      SectionCase{Three, 1046, 1046, 3, 7773},
                      SectionCase{Three, 5000, 1046, 3, 7773},
                      SectionCase{{}, 300, 1, 0, 7773},           // no sections
                      SectionCase{{10}, 3, 10, 0, 7773},          // one section, view before it
                      SectionCase{{10}, 12, 10, 1, 7773},
                      SectionCase{{5, 5, 9}, 5, 5, 2, 8},         // an empty section is passed over
                      SectionCase{{2, 9000}, 100, 2, 1, 7773}),  // a start past the end is cut
    test_support::CaseName());

class MarkedBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadFixture({.lines = {"x"}, .line_count = 200});
    Display().ScreenRows = 25;  // 23 lines shown
    View().BlockMarkOn = true;
    View().BlockTracking = true;
    View().BlockAnchor = 23;
  }
};

TEST_F(MarkedBlock, FollowsTheLastVisibleLineOnBothSidesOfTheAnchor) {
  SetTopLine(45);  // last visible 67
  UpdateMarkedBlock();
  EXPECT_EQ(View().BlockStart, 23);
  EXPECT_EQ(View().BlockEnd, 67);
  SetTopLine(1);
  Display().ScreenRows = 12;  // last visible 10
  UpdateMarkedBlock();
  EXPECT_EQ(View().BlockStart, 10);
  EXPECT_EQ(View().BlockEnd, 23);
  SetTopLine(14);  // last visible 23
  UpdateMarkedBlock();
  EXPECT_EQ(View().BlockStart, 23);
  EXPECT_EQ(View().BlockEnd, 23);
}

TEST_F(MarkedBlock, FrozenOrOffBlockIsLeftAlone) {
  View().BlockStart = 23;
  View().BlockEnd = 30;
  // Tracking would move the end to 122 here; either flag being off must keep it at 30.
  SetTopLine(100);
  View().BlockTracking = false;
  UpdateMarkedBlock();
  EXPECT_EQ(View().BlockEnd, 30);
  View().BlockTracking = true;
  View().BlockMarkOn = false;
  UpdateMarkedBlock();
  EXPECT_EQ(View().BlockEnd, 30);
}

TEST(LastVisibleLine, IsCutAtTheLastLine) {
  LoadFixture({.lines = {"x"}, .line_count = 10});
  Display().ScreenRows = 25;
  EXPECT_EQ(GetLastVisibleLine(), 10);
  LoadFixture({.lines = {"x"}, .line_count = 1000});
  Display().ScreenRows = 50;
  // 50 rows show 48 lines, so the last is 900 + 47 = 947, while 990 + 47 = 1037 is cut to 1000.
  SetTopLine(900);
  EXPECT_EQ(GetLastVisibleLine(), 947);
  SetTopLine(990);
  EXPECT_EQ(GetLastVisibleLine(), 1000);
}

}  // namespace
}  // namespace document

/*
 * Checks the conversions between decimal text and integers. ValInteger returns 0 or the 1-based
 * position where reading failed, and StrInteger pads its result to a width.
 */
#include "platform/runtime/decimal.h"
#include "tests/support/case_names.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct ValCase {
  const char* text;
  int code;
  std::int32_t value;
};

void PrintTo(const ValCase& c, std::ostream* out) {
  *out << '"' << c.text << "\" gives " << c.value << " with code " << c.code;
}

std::string ValName(const testing::TestParamInfo<ValCase>& info) {
  return test_support::CaseNameFrom(test_support::SpelledOut(info.param.text) + " gives code " +
                                    std::to_string(info.param.code));
}

// Text that ends too early gives the position after its end: "" gives 1 and "-" gives 2. Too large
// a number gives the digit that overflows, so the eleven nines fail at 10, not 11. Leading blanks
// are accepted, a trailing one is not.
constexpr ValCase Vals[] = {
    {"5", 0, 5},          {"05", 0, 5},     {"000001", 0, 1},        {"18", 0, 18},
    {"19", 0, 19},        {"-1", 0, -1},    {"+7", 0, 7},            {"  42", 0, 42},
    {"$1F", 0, 31},       {"abc", 1, 0},    {"12a", 3, 0},           {"", 1, 0},
    {"-", 2, 0},          {"4 ", 2, 0},     {"2147483647", 0, 2147483647},
    {"2147483648", 10, 0}, {"-2147483648", 0, -2147483647 - 1},     {"99999999999", 10, 0},
};

class ValTest : public testing::TestWithParam<ValCase> {};

TEST_P(ValTest, CodeIsThePositionOfTheFirstBadCharacter) {
  const ValCase& c = GetParam();
  // A start value that no case expects shows that a failed conversion stores 0 rather than leaving
  // the variable alone.
  std::int32_t value = 12345;
  EXPECT_EQ(ValInteger(c.text, value), c.code) << '"' << c.text << '"';
  EXPECT_EQ(value, c.value) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, ValTest, testing::ValuesIn(Vals), ValName);

TEST(StrTest, RightAlignsAndNeverCuts) {
  EXPECT_EQ(StrInteger(23, 5), "   23");
  EXPECT_EQ(StrInteger(-7, 3), " -7");
  // The width is a minimum, so a longer number comes out whole.
  EXPECT_EQ(StrInteger(123456, 3), "123456");
  EXPECT_EQ(StrInteger(18), "18");
}

}  // namespace
}  // namespace platform

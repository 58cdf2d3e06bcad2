/*
 * Checks arithmetic on a six-byte real with a 40-bit significand, and the percentage rounding that
 * goes with it. Values are built with FromInteger and divided, then read back as rounded integers,
 * as exponent and significand, or as the stored bytes. The percentages are compared with a small
 * table and then with exact integer arithmetic over whole ranges. Division by zero ends the
 * process, so that test needs a freshly started run time.
 */
#include "platform/runtime/real48.h"
#include "tests/platform/support/fresh_machine.h"
#include "tests/support/case_names.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct PercentageCase {
  int part;
  int total;
  int percentage;
};

void PrintTo(const PercentageCase& c, std::ostream* out) {
  *out << c.part << " of " << c.total << " is " << c.percentage << " percent";
}

// Halves in decimal that the 40-bit quotient lands just below, and ordinary halves.
constexpr PercentageCase Percentages[] = {
    {61, 200, 30}, {105, 200, 52}, {113, 200, 56}, {121, 200, 60}, {1, 200, 1},
    {63, 200, 32}, {121, 240, 50}, {0, 7773, 0},   {23, 7773, 0},  {7773, 7773, 100},
    {1, 1, 100},   {1, 3, 33},     {2, 3, 67},
};

class PercentageTest : public testing::TestWithParam<PercentageCase> {};

// 61 of 200 is exactly 30.5 percent yet gives 30, because the quotient is a little too small
// before it is rounded. 63 of 200, 31.5 percent, gives 32 as expected.
TEST_P(PercentageTest, RoundsAsTheRunTimeDoes) {
  const PercentageCase& c = GetParam();
  EXPECT_EQ(RealPercentage(c.part, c.total), c.percentage);
}

INSTANTIATE_TEST_SUITE_P(Cases, PercentageTest, testing::ValuesIn(Percentages), test_support::CaseName());

TEST(PercentageTest, EqualsHalfUpRoundingExceptAtTheFourKnownHalves) {
  for (int total : {1, 2, 3, 7, 200, 240, 1000, 7773, 16800}) {
    for (int part = 0; part <= total; ++part) {
      // Working with the doubled percentage keeps halves whole: 61 of 200 gives 12200, and 12200 /
      // 200 is 61, which stands for 30.5 percent.
      const long long exact2 = 200LL * part;  // twice the percentage, times total
      // The exceptions depend on the percentage and not on the total: 305 of 1000 is 30.5 percent
      // too and is also expected one lower.
      const bool known_exception = exact2 % total == 0 && (exact2 / total == 61 || exact2 / total == 105 ||
                                                            exact2 / total == 113 || exact2 / total == 121);
      // Adding half the divisor before an integer division rounds halves up. For 61 of 200 this is
      // (12200 + 200) / 400 = 31, less 1 for the exception, so 30.
      const long long expected = (200LL * part + total) / (2LL * total) - (known_exception ? 1 : 0);
      // The assertion stops at the first difference, where an expectation could report thousands.
      ASSERT_EQ(RealPercentage(part, total), expected) << part << "/" << total;
    }
  }
}

TEST(Real48Test, IntegerRoundTripAndRounding) {
  // The ends of the signed 32-bit range fit the 40-bit significand, so they must come back
  // exactly.
  for (long long value : {0LL, 1LL, -1LL, 100LL, 16800LL, -16800LL, 2147483647LL, -2147483648LL}) {
    EXPECT_EQ(Real48::FromInteger(value).Round(), value);
    EXPECT_EQ(Real48::FromInteger(value).Trunc(), value);
  }
  const Real48 two_and_half = Real48::FromInteger(5) / Real48::FromInteger(2);
  EXPECT_EQ(two_and_half.Round(), 3);
  EXPECT_EQ(two_and_half.Trunc(), 2);
  const Real48 minus_two_and_half = Real48::FromInteger(-5) / Real48::FromInteger(2);
  // Halves are rounded away from zero, so -2.5 gives -3, while Trunc cuts towards zero and gives
  // -2.
  EXPECT_EQ(minus_two_and_half.Round(), -3);
  EXPECT_EQ(minus_two_and_half.Trunc(), -2);
  EXPECT_EQ((Real48::FromInteger(1) / Real48::FromInteger(3)).Round(), 0);
}

TEST(Real48Test, QuotientKeepsFortyBitsRoundedToNearest) {
  // 1/3 = 0.0101...b: 40 bits of 1010...10 then 1, which rounds up.
  const Real48 third = Real48::FromInteger(1) / Real48::FromInteger(3);
  // The exponent belongs to a significand read as 1.xxx in binary: 1/3 is 1.0101...b times 2^-2.
  EXPECT_EQ(third.Exponent(), -2);
  EXPECT_EQ(third.Significand(), 0xAAAAAAAAABULL);
  // 1/7 = 0.001001...b: the first dropped bit is 0, so the quotient is cut.
  const Real48 seventh = Real48::FromInteger(1) / Real48::FromInteger(7);
  EXPECT_EQ(seventh.Exponent(), -3);
  EXPECT_EQ(seventh.Significand(), 0x9249249249ULL);
  // 1/5 = 0.00110011...b: 40 bits of 1100... then 1: up.
  EXPECT_EQ((Real48::FromInteger(1) / Real48::FromInteger(5)).Significand(), 0xCCCCCCCCCDULL);
}

TEST(Real48Test, StoredFormRoundTrips) {
  // 61/200 has no finite binary form, so all 40 bits of the significand take part in the round
  // trip.
  const Real48 value = Real48::FromInteger(61) / Real48::FromInteger(200);
  const Real48 back = Real48::FromBytes(value.Bytes());
  EXPECT_EQ(back.Significand(), value.Significand());
  EXPECT_EQ(back.Exponent(), value.Exponent());
  // 1.0 is exponent byte 81h and a zero fraction; -1.0 sets the sign bit.
  EXPECT_EQ(Real48::FromInteger(1).Bytes(), (std::array<std::uint8_t, 6>{0x81, 0, 0, 0, 0, 0}));
  // The sign takes the place of the significand's leading one, which is 1 for every value but zero
  // and so is not stored.
  EXPECT_EQ(Real48::FromInteger(-1).Bytes(), (std::array<std::uint8_t, 6>{0x81, 0, 0, 0, 0, 0x80}));
  // Zero is told from 1.0 by the exponent byte, since the fraction bytes are the same.
  EXPECT_EQ(Real48::FromInteger(0).Bytes(), (std::array<std::uint8_t, 6>{}));
}

// A run-time error ends the program through the exit chain: the run time is fresh.
using Real48DeathTest = FreshMachineTest;

// The number of the run-time error is also the exit code of the process.
TEST_F(Real48DeathTest, DivisionByZeroIsRunTimeError200) {
  EXPECT_EXIT(Real48::FromInteger(1) / Real48::FromInteger(0), testing::ExitedWithCode(200), "Runtime error 200");
}

}  // namespace
}  // namespace platform

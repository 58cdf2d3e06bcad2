// The run time's 6-byte real: a 40-bit significand (base 2) with every
// result rounded to 40 significant bits, an exact half away from zero.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

class Real48 {
 public:
  constexpr Real48() = default;
  static Real48 FromInteger(std::int64_t value);

  Real48 operator*(const Real48& other) const;
  // Division by zero is the run time's error 200.
  Real48 operator/(const Real48& other) const;

  // To the nearest integer, halves away from zero.
  std::int64_t Round() const;
  // Toward zero.
  std::int64_t Trunc() const;
  bool IsZero() const { return significand_ == 0; }

  // The stored form: exponent byte (bias 129, 0 for zero), then 39 bits of
  // fraction with the sign in the top bit of the last byte.
  std::array<std::uint8_t, 6> Bytes() const;
  static Real48 FromBytes(const std::array<std::uint8_t, 6>& bytes);

  // value = significand * 2^(exponent - 39); significand has bit 39 set unless zero.
  std::uint64_t Significand() const { return significand_; }
  int Exponent() const { return exponent_; }

 private:
  static Real48 Normalised(bool negative, unsigned __int128 value, int exponent_of_bit0);

  bool negative_ = false;
  int exponent_ = 0;
  std::uint64_t significand_ = 0;
};

// L / total * 100 rounded to an integer in the run time's arithmetic.
std::int64_t RealPercentage(std::int64_t part, std::int64_t total);

}  // namespace platform

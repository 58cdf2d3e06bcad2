#include "platform/runtime/real48.h"

#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr int SignificandBits = 40;
constexpr std::uint64_t HiddenBit = std::uint64_t{1} << (SignificandBits - 1);
constexpr int ExponentBias = 129;
constexpr int DivisionByZero = 200;

int BitLength(unsigned __int128 value) {
  int bits = 0;
  while (value != 0) {
    value >>= 1;
    ++bits;
  }
  return bits;
}

}  // namespace

// value * 2^exponent_of_bit0, rounded to 40 bits by the first dropped bit
// (which rounds every half, and everything above it, away from zero).
Real48 Real48::Normalised(bool negative, unsigned __int128 value, int exponent_of_bit0) {
  Real48 result;
  if (value == 0) return result;
  const int bits = BitLength(value);
  const int shift = bits - SignificandBits;
  unsigned __int128 significand = value;
  if (shift > 0) {
    const bool round_up = ((value >> (shift - 1)) & 1) != 0;
    significand = (value >> shift) + (round_up ? 1 : 0);
    if (significand >> SignificandBits) {  // rounding carried into a new bit
      significand >>= 1;
      exponent_of_bit0 += 1;
    }
  } else {
    significand = value << -shift;
  }
  result.negative_ = negative;
  result.significand_ = static_cast<std::uint64_t>(significand);
  // The leading bit stands for 2^exponent.
  result.exponent_ = exponent_of_bit0 + shift + SignificandBits - 1;
  return result;
}

Real48 Real48::FromInteger(std::int64_t value) {
  const bool negative = value < 0;
  const auto magnitude = static_cast<unsigned __int128>(negative ? -static_cast<__int128>(value) : value);
  return Normalised(negative, magnitude, 0);
}

Real48 Real48::operator*(const Real48& other) const {
  if (IsZero() || other.IsZero()) return Real48();
  const unsigned __int128 product = static_cast<unsigned __int128>(significand_) * other.significand_;
  // Each factor's bit 0 stands for 2^(exponent - 39).
  return Normalised(negative_ != other.negative_, product, exponent_ - 39 + other.exponent_ - 39);
}

Real48 Real48::operator/(const Real48& other) const {
  if (other.IsZero()) RunError(DivisionByZero);
  if (IsZero()) return Real48();
  constexpr int Extra = 64;  // enough quotient bits for the rounding bit
  const unsigned __int128 numerator = static_cast<unsigned __int128>(significand_) << Extra;
  const unsigned __int128 quotient = numerator / other.significand_;
  // The rounding bit lies well inside the quotient, so the remainder cannot
  // change it: a half and anything above it both round up.
  return Normalised(negative_ != other.negative_, quotient, exponent_ - other.exponent_ - Extra);
}

std::int64_t Real48::Round() const {
  if (IsZero()) return 0;
  const int shift = 39 - exponent_;  // bits below the binary point
  std::int64_t magnitude = 0;
  if (shift <= 0) {
    magnitude = static_cast<std::int64_t>(significand_ << -shift);
  } else if (shift > 40) {
    magnitude = 0;
  } else {
    magnitude = static_cast<std::int64_t>(significand_ >> shift);
    if ((significand_ >> (shift - 1)) & 1) ++magnitude;
  }
  return negative_ ? -magnitude : magnitude;
}

std::int64_t Real48::Trunc() const {
  if (IsZero()) return 0;
  const int shift = 39 - exponent_;
  std::int64_t magnitude = 0;
  if (shift <= 0) {
    magnitude = static_cast<std::int64_t>(significand_ << -shift);
  } else if (shift < 64) {
    magnitude = static_cast<std::int64_t>(significand_ >> shift);
  }
  return negative_ ? -magnitude : magnitude;
}

std::array<std::uint8_t, 6> Real48::Bytes() const {
  std::array<std::uint8_t, 6> bytes{};
  if (IsZero()) return bytes;
  bytes[0] = static_cast<std::uint8_t>(exponent_ + ExponentBias);
  const std::uint64_t fraction = significand_ & (HiddenBit - 1);
  for (int i = 0; i < 5; ++i) bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  if (negative_) bytes[5] |= 0x80;
  return bytes;
}

Real48 Real48::FromBytes(const std::array<std::uint8_t, 6>& bytes) {
  Real48 result;
  if (bytes[0] == 0) return result;
  std::uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= static_cast<std::uint64_t>(bytes[1 + i]) << (8 * i);
  result.negative_ = (bytes[5] & 0x80) != 0;
  result.significand_ = (fraction & (HiddenBit - 1)) | HiddenBit;
  result.exponent_ = bytes[0] - ExponentBias;
  return result;
}

std::int64_t RealPercentage(std::int64_t part, std::int64_t total) {
  const Real48 quotient = Real48::FromInteger(part) / Real48::FromInteger(total);
  return (quotient * Real48::FromInteger(100)).Round();
}

}  // namespace platform

/*
 * Turns text into a 32-bit integer, answering where the text goes wrong, and turns an integer into
 * padded text.
 */
#include "platform/runtime/decimal.h"

#include <string>

namespace platform {

int ValInteger(std::string_view text, std::int32_t& value) {
  value = 0;
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  }
  // A lone "-" ends here and answers 2.
  if (at == text.size()) return static_cast<int>(at + 1);
  std::int64_t magnitude = 0;
  // The negative side reaches one further, to -2147483648; 64 bits hold that magnitude before the
  // sign is applied.
  const std::int64_t limit = negative ? 0x80000000LL : 0x7FFFFFFFLL;
  for (; at < text.size(); ++at) {
    const char ch = text[at];
    int digit = -1;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    else if (base == 16 && ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    else if (base == 16 && ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    if (digit < 0) return static_cast<int>(at + 1);
    magnitude = magnitude * base + digit;
    // Hex may fill all 32 bits; decimal must stay in range.
    if (magnitude > (base == 16 ? 0xFFFFFFFFLL : limit)) return static_cast<int>(at + 1);
  }
  // Hex above 7FFFFFFFh wraps to a negative number: "$FFFFFFFF" gives -1.
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return 0;
}

String StrInteger(std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  // -5 in width 4 gets two blanks in front; a zero or negative width adds none.
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return String(digits);
}

}  // namespace platform

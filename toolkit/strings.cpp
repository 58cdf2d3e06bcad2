/*
 * Appends one character count times; a count of zero gives an empty string.
 */
#include "toolkit/strings.h"

namespace toolkit {

platform::String MakeCharString(char ch, std::uint8_t count) {
  platform::String result;
  for (std::uint8_t i = 0; i < count; ++i) result.Append(ch);
  return result;
}

}  // namespace toolkit

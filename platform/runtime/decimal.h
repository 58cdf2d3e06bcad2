// The run time's decimal conversion of integers.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/runtime/pstring.h"

namespace platform {

// Converts text to a 32-bit integer as the run time's Val does: leading
// blanks, an optional sign, decimal digits or '$' and hex digits. The
// result is 0 on success, else the 1-based position of the offending
// character (the position after the text when it ends too early); value
// is 0 on failure.
int ValInteger(std::string_view text, std::int32_t& value);

// Decimal form, right-aligned in width characters (never cut).
String StrInteger(std::int64_t value, int width = 0);

}  // namespace platform

// Small string builders.
#pragma once

#include <cstdint>

#include "platform/runtime/pstring.h"

namespace toolkit {

platform::String MakeCharString(char ch, std::uint8_t count);

}  // namespace toolkit

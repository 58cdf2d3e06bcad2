// Small string builders.
#pragma once

#include <cstdint>

#include "platform/pstring.h"

namespace toolkit {

platform::String MakeCharString(char ch, std::uint8_t count);

}  // namespace toolkit

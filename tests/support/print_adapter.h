// Adapters in words in test names and failure messages.
#pragma once

#include <ostream>

#include "platform/settings.h"

namespace platform {

// Spells an adapter as its enumerator is written. The switch has no default, so a value outside
// the list drops to the last return and prints as UnknownAdapter.
inline const char* AdapterName(Adapter adapter) {
  switch (adapter) {
    case Adapter::VgaColour: return "VgaColour";
    case Adapter::VgaMono: return "VgaMono";
    case Adapter::McgaColour: return "McgaColour";
    case Adapter::McgaMono: return "McgaMono";
    case Adapter::EgaColour: return "EgaColour";
    case Adapter::EgaMono: return "EgaMono";
    case Adapter::Cga: return "Cga";
    case Adapter::Mono: return "Mono";
  }
  return "UnknownAdapter";
}

// GoogleTest finds this through the argument's namespace, so it belongs beside Adapter.
inline void PrintTo(Adapter adapter, std::ostream* out) { *out << AdapterName(adapter); }

}  // namespace platform

#include "platform/cp437.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// (code point, code) sorted by code point; 00h is left out so that only
// real glyphs map back.
using ReverseEntry = std::pair<char32_t, std::uint8_t>;

constexpr std::array<ReverseEntry, 256> MakeReverseTable() {
  std::array<ReverseEntry, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = {Cp437Glyphs[i], static_cast<std::uint8_t>(i)};
  table[0] = {0, 0};
  std::sort(table.begin(), table.end());
  return table;
}

constexpr std::array<ReverseEntry, 256> Reverse = MakeReverseTable();

}  // namespace

bool Cp437CodeOfGlyph(char32_t code_point, std::uint8_t& code) {
  if (code_point == 0) return false;
  const auto* it = std::lower_bound(Reverse.begin(), Reverse.end(), code_point,
                                    [](const ReverseEntry& entry, char32_t value) { return entry.first < value; });
  if (it == Reverse.end() || it->first != code_point) return false;
  code = it->second;
  return true;
}

}  // namespace platform

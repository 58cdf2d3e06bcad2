// Reading the text screen back in tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/memory.h"
#include "toolkit/video.h"

namespace toolkit_test {

inline std::uint16_t CellOffset(int x, int y) { return static_cast<std::uint16_t>((y - 1) * 160 + (x - 1) * 2); }
inline char CharAt(int x, int y) {
  return static_cast<char>(platform::PeekByte(toolkit::VideoSegment(), CellOffset(x, y)));
}
inline std::uint8_t AttrAt(int x, int y) {
  return platform::PeekByte(toolkit::VideoSegment(), static_cast<std::uint16_t>(CellOffset(x, y) + 1));
}
inline void PutCell(int x, int y, char ch, std::uint8_t attr) {
  platform::PokeByte(toolkit::VideoSegment(), CellOffset(x, y), static_cast<std::uint8_t>(ch));
  platform::PokeByte(toolkit::VideoSegment(), static_cast<std::uint16_t>(CellOffset(x, y) + 1), attr);
}
// count characters of row y from column x.
inline std::string RowText(int x, int y, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += CharAt(x + i, y);
  return text;
}
// Every cell of the first rows x 80 screen gets a distinct character and attribute.
inline void FillPattern(int rows = 25) {
  for (int y = 1; y <= rows; ++y)
    for (int x = 1; x <= 80; ++x)
      PutCell(x, y, static_cast<char>('A' + (x + y) % 26), static_cast<std::uint8_t>((x * 7 + y) & 0xFF));
}

}  // namespace toolkit_test

// Boxes, frames and coloured writes over the direct-video cell writers.
#pragma once

#include <cstdint>

#include "platform/runtime/pstring.h"

namespace toolkit {

// FrameStyle: 0..4 pick a row of FrameChars; any other value draws every
// piece with that character (its low 8 bits).
inline constexpr std::int16_t FrameBlank = 0;
inline constexpr std::int16_t FrameSingle = 1;
inline constexpr std::int16_t FrameDouble = 2;
inline constexpr std::int16_t FrameDoubleVertical = 3;
inline constexpr std::int16_t FrameDoubleHorizontal = 4;

struct FramePieces {
  char TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};
FramePieces GetFramePieces(std::int16_t style);

void FillAttrBox(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t fore,
                 std::uint8_t back);
// Count copies of ch, at most 80; a count above 80 gives one character.
platform::String RepeatChar(std::uint8_t count, char ch);
void ClearBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t fore,
              std::int16_t back);
void DrawFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t fore,
               std::int16_t back, std::int16_t style);
void DrawWindow(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t fore,
                std::int16_t back, std::int16_t style);
void WriteInColours(std::uint8_t x, std::uint8_t y, std::uint8_t fore, std::uint8_t back, const platform::String& s);
void WriteCentredInColours(std::uint8_t x1, std::uint8_t x2, std::uint8_t y, std::uint8_t fore, std::uint8_t back,
                           const platform::String& s);

}  // namespace toolkit

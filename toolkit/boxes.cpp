/*
 * Draws boxes, frames and coloured text by turning coordinates and colours into attribute writes
 * through toolkit/video.h. Coordinates are inclusive at both ends. The wider signed arguments are
 * cut to their low byte just before a write, and text is limited to 80 characters.
 */
#include "toolkit/boxes.h"

#include <array>
#include <string_view>

#include "toolkit/video.h"

namespace toolkit {
namespace {

constexpr std::size_t MaxWriteLength = 80;

// Indexed by frame style 0 to 4; each row must keep the field order of FramePieces.
constexpr std::array<FramePieces, 5> FrameChars{{
    {'\x20', '\x20', '\x20', '\x20', '\x20', '\x20'},
    {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},
    {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},
    {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'},
    {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'},
}};

platform::String OneChar(char ch) { return platform::String(std::string_view(&ch, 1)); }

std::uint8_t Low8(std::int16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

platform::String FirstChars(const platform::String& s) { return platform::String(s.View().substr(0, MaxWriteLength)); }

}  // namespace

// A style outside the table is taken as a character code and used for all six pieces: style 42
// draws the whole frame in '*'.
FramePieces GetFramePieces(std::int16_t style) {
  if (style >= 0 && style < static_cast<std::int16_t>(FrameChars.size())) return FrameChars[style];
  const char ch = static_cast<char>(Low8(style));
  return FramePieces{ch, ch, ch, ch, ch, ch};
}

void FillAttrBox(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t fore,
                 std::uint8_t back) {
  const std::uint8_t attr = MakeAttr(fore, back);
  const auto width = static_cast<std::uint8_t>(x2 - x1 + 1);
  for (int y = y1; y <= y2; ++y) FillAttrRun(x1, static_cast<std::uint8_t>(y), attr, width);
}

// A count above 80 gives a single character, not 80 of them; a count of 0 gives an empty string.
platform::String RepeatChar(std::uint8_t count, char ch) {
  if (count > MaxWriteLength) count = 1;
  platform::String result;
  for (std::uint8_t i = 0; i < count; ++i) result.Append(ch);
  return result;
}

// The right edge is held to column 80 before the width is taken, so x1 = 71 with x2 = 90 writes 10
// blanks a row.
void ClearBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t fore,
              std::int16_t back) {
  if (x2 > 80) x2 = 80;
  const std::uint8_t attr = MakeAttr(Low8(fore), Low8(back));
  const platform::String blanks = RepeatChar(Low8(static_cast<std::int16_t>(x2 - x1 + 1)), ' ');
  for (int y = y1; y <= y2; ++y) WriteAttrStr(Low8(x1), Low8(static_cast<std::int16_t>(y)), attr, blanks);
}

// The horizontal run leaves out both corners: x1 = 10 and x2 = 20 give 9 pieces starting at column
// 11.
void DrawFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t fore,
               std::int16_t back, std::int16_t style) {
  const FramePieces pieces = GetFramePieces(style);
  const std::uint8_t attr = MakeAttr(Low8(fore), Low8(back));
  const platform::String horizontal = RepeatChar(Low8(static_cast<std::int16_t>(x2 - x1 - 1)), pieces.Horizontal);
  const platform::String vertical = OneChar(pieces.Vertical);
  const std::uint8_t left = Low8(x1);
  const std::uint8_t right = Low8(x2);
  const std::uint8_t inner_left = Low8(static_cast<std::int16_t>(x1 + 1));

  WriteAttrStr(left, Low8(y1), attr, OneChar(pieces.TopLeft));
  WriteAttrStr(inner_left, Low8(y1), attr, horizontal);
  WriteAttrStr(right, Low8(y1), attr, OneChar(pieces.TopRight));
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    const std::uint8_t row = Low8(static_cast<std::int16_t>(y));
    WriteAttrStr(left, row, attr, vertical);
    WriteAttrStr(right, row, attr, vertical);
  }
  WriteAttrStr(left, Low8(y2), attr, OneChar(pieces.BottomLeft));
  WriteAttrStr(inner_left, Low8(y2), attr, horizontal);
  WriteAttrStr(right, Low8(y2), attr, OneChar(pieces.BottomRight));
}

// The box is cleared first, since clearing would wipe the frame. The frame stands one column
// inside on the left and right, leaving a blank margin there, but uses the full height.
void DrawWindow(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t fore,
                std::int16_t back, std::int16_t style) {
  ClearBox(x1, y1, x2, y2, fore, back);
  DrawFrame(static_cast<std::int16_t>(x1 + 1), y1, static_cast<std::int16_t>(x2 - 1), y2, fore, back, style);
}

void WriteInColours(std::uint8_t x, std::uint8_t y, std::uint8_t fore, std::uint8_t back, const platform::String& s) {
  WriteAttrStr(x, y, MakeAttr(fore, back), FirstChars(s));
}

// An odd space left over goes to the right: 11 characters in columns 1 to 80 start at 1 + 69 / 2 =
// 35. Text as wide as the range or wider starts at x1 and is not cut at x2.
void WriteCentredInColours(std::uint8_t x1, std::uint8_t x2, std::uint8_t y, std::uint8_t fore, std::uint8_t back,
                           const platform::String& s) {
  const platform::String text = FirstChars(s);
  const int length = text.Length();
  const auto width = static_cast<std::int16_t>(x2 - x1 + 1);
  std::uint8_t x = x1;
  if (length < width) x = static_cast<std::uint8_t>(x1 + (width - length) / 2);
  WriteInColours(x, y, fore, back, text);
}

}  // namespace toolkit

// Line access: which part holds a line, the stored line forms, cell runs,
// the plain text of a line and the run markers.
#pragma once

#include <cstdint>

#include "document/format.h"
#include "platform/runtime/pstring.h"

namespace document {

using format::RunMarkerPrefix;
using format::ScreenOnlyPrefix;
inline constexpr std::size_t RunParamsCapacity = 80;
using RunParamsString = platform::PString<RunParamsCapacity>;

// Rewritten by every line access; valid until the next one.
struct LineAccessState {
  bool CellsWithAttr = false;
  bool CellsWithoutAttr = false;
  bool IsCellLine = false;
  bool IsRawLine = false;
  std::uint8_t CellAttr = 0;
  std::uint8_t CellChar = 0;
  std::uint8_t CellCount = 0;
  std::uint8_t CellBytes = 0;
  platform::String LineBuf;
  bool NoSwap = false;  // options of the last run marker parsed
  bool NoPause = false;
};

inline LineAccessState& LineAccess() {
  static constinit LineAccessState state;
  return state;
}
void ResetLineAccess();
// The next line access works out its tables from the word table again (a new binding).
void ForgetLineExpansion();
inline platform::String& LineBuf() { return LineAccess().LineBuf; }
inline bool IsCellLine() { return LineAccess().IsCellLine; }
inline bool NoSwap() { return LineAccess().NoSwap; }
inline bool NoPause() { return LineAccess().NoPause; }

constexpr bool IsWordCode(std::uint8_t b) { return b >= 127 && b <= 254; }
constexpr bool IsAttrCode(std::uint8_t b) { return (b >= 0x03 && b <= 0x06) || b == 0x10 || b == 0x11; }

// Points CurrentTextPart at the part that holds line; returns line.
std::uint16_t SelectTextPart(std::uint16_t line);
// Scan positions below are byte offsets into the current part.
void ClassifyLine(std::uint16_t pos);
void ClearLineForm();
bool IsEscapedByte(std::uint16_t pos);
std::uint8_t ReadEscapedByte(std::uint16_t& pos);
void ReadCell(std::uint16_t& pos);
std::uint8_t GetVisibleChar(std::uint8_t ch);

// The plain text of line: word codes and cell runs expanded, TABs as 8
// blanks, attribute codes kept only with keep_codes; at most 255 characters.
void GetLine(std::uint16_t line, platform::String& text, bool keep_codes);

// Length of the run marker text begins with (the position of its "]"), 0 if none.
std::uint8_t GetRunMarkerLength(const platform::String& text);
// Text, a run-marker line, becomes the program name; params its parameters.
void ParseRunMarker(platform::String& text, RunParamsString& params);

}  // namespace document

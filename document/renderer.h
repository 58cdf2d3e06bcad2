// The line renderer: stored lines into 80-column screen rows, with the
// hidden prefixes removed, horizontal scrolling and the marked block.
#pragma once

#include <cstdint>

namespace document {

inline constexpr std::uint8_t RightCutMark = 0xAF;  // the line goes on past column 80
inline constexpr std::uint8_t LeftCutMark = 0xAE;   // the view is scrolled to the right

struct RendererState {
  std::uint8_t DrawAttr = 0x07;  // also used by the output prompts for their writes
  bool LineCutFlag = false;
  bool DrawBeyondEnd = false;  // lines past TotalLines are drawn (own menu screen)
};

RendererState& Renderer();
void ResetRendererState();

// Draws line on screen row, all 80 columns; sets cut when the line goes on
// past column 80 and never clears it.
void DrawTextLine(std::uint16_t line, std::uint8_t row, bool& cut);
// Draws the text window, rows 2 .. ScreenRows - 1, from TopLine.
void RedrawText();

}  // namespace document

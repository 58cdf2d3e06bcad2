// The view: which lines the text window shows, the horizontal scroll, the
// marked block, the bookmark and the section that holds the view.
#pragma once

#include <cstdint>

namespace document {

struct ViewState {
  std::uint16_t TopLine = 1;    // line on screen row 2
  std::uint8_t HOffset = 0;     // text columns scrolled off at the left, 0..193
  bool BlockMarkOn = false;
  bool BlockTracking = false;  // the moving end follows the last visible line
  std::uint16_t BlockAnchor = 0;
  std::uint16_t BlockStart = 0;
  std::uint16_t BlockEnd = 0;
  std::uint16_t BookmarkTopLine = 0;  // 0: no bookmark
  std::uint16_t BookmarkHOffset = 0;
  std::uint16_t CurSection = 0;  // 0 while TopLine lies before the first section

  std::uint16_t TopOffset() const { return static_cast<std::uint16_t>(TopLine - 1); }
};

ViewState& View();
void ResetViewState();

// Moves the view.
void SetTopLine(std::uint16_t line);

std::uint16_t GetLastVisibleLine();
void UpdateMarkedBlock();
// First line of the section that holds TopLine; sets CurSection.
std::uint16_t FindSectionStart();
// Last line of that section.
std::uint16_t FindSectionEnd();

}  // namespace document

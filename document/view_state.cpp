/*
 * Holds the single view state and works out from it the last visible line, the marked range and
 * the section around TopLine. Moving TopLine leaves BlockStart, BlockEnd and CurSection unchanged
 * until UpdateMarkedBlock and FindSectionStart are called.
 */
#include "document/view_state.h"

#include <algorithm>

#include "document/binding.h"
#include "document/display_state.h"

namespace document {

ViewState& View() {
  static ViewState state;
  return state;
}

void ResetViewState() { View() = ViewState{}; }

void SetTopLine(std::uint16_t line) {
  View().TopLine = line;
}

std::uint16_t GetLastVisibleLine() {
  // Two rows belong to the frame: TopLine 1 on 25 rows gives 1 + 25 - 3 = 23.
  const unsigned bottom = View().TopLine + Display().ScreenRows - 3u;
  return static_cast<std::uint16_t>(std::min<unsigned>(bottom, Display().TotalLines));
}

void UpdateMarkedBlock() {
  ViewState& view = View();
  if (!view.BlockMarkOn || !view.BlockTracking) return;
  const std::uint16_t last = GetLastVisibleLine();
  // The anchor may lie above or below the moving end; min and max keep BlockStart <= BlockEnd.
  view.BlockStart = std::min(last, view.BlockAnchor);
  view.BlockEnd = std::max(last, view.BlockAnchor);
}

std::uint16_t FindSectionStart() {
  ViewState& view = View();
  const std::uint8_t count = SectionCount();
  if (count == 0) {
    view.CurSection = 0;
    return 1;
  }
  if (view.TopLine < SectionStart(1)) {
    view.CurSection = 0;
    return SectionStart(1);
  }
  // The last section has no successor to compare with, so it is the preset result.
  view.CurSection = count;
  for (std::size_t i = 1; i < count; ++i) {
    if (SectionStart(i) <= view.TopLine && view.TopLine < SectionStart(i + 1)) {
      view.CurSection = static_cast<std::uint16_t>(i);
      return SectionStart(i);
    }
  }
  return SectionStart(count);
}

std::uint16_t FindSectionEnd() {
  const std::uint16_t total = Display().TotalLines;
  const std::uint8_t count = SectionCount();
  const std::uint16_t top = View().TopLine;
  auto before = [total](std::uint16_t next_start) {
    return std::min<std::uint16_t>(static_cast<std::uint16_t>(next_start - 1), total);
  };
  if (count == 0) return total;
  // Above the first section the answer is that section's end, matching FindSectionStart.
  if (top < SectionStart(1)) return count == 1 ? total : before(SectionStart(2));
  for (std::size_t i = 1; i < count; ++i) {
    if (SectionStart(i + 1) > top) return before(SectionStart(i + 1));
  }
  return total;
}

}  // namespace document

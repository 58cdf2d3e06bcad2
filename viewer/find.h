// Find and repeat: a text looked for line by line in the whole document or
// in the section that holds the view.
#pragma once

#include <cstdint>

#include "platform/runtime/pstring.h"

namespace viewer {

using SearchString = platform::PString<80>;

struct SearchState {
  SearchString SearchText;
  SearchString SearchKey;
  bool GlobalSearch = true;
  std::uint16_t SearchFirst = 0;
  std::uint16_t SearchLast = 0;
  std::uint16_t SearchLine = 1;
  std::uint16_t ResumeLine = 1;  // the line after the last match
  bool RepeatSearch = false;
};

SearchState& Search();
void ResetSearchState();

// A new search, or a repeat while RepeatSearch is set.
void FindText();
// One of four messages centred on the status row.
void ShowSearchFailed();

}  // namespace viewer

// The info window and the help page.
#pragma once

#include <cstdint>

namespace viewer {

void GetPopupColours(std::uint16_t& fore, std::uint16_t& back);
void ShowInfoWindow();
void ShowHelp();

}  // namespace viewer

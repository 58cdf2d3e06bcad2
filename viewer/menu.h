// The section menu: the document's section titles in one to three columns
// under a banner; accepting an item moves the view to its section.
#pragma once

#include <cstdint>

#include "platform/runtime/pstring.h"

namespace viewer {

struct MenuState {
  std::uint8_t MenuSelection = 1;
  // Colour state, set each time the menu opens.
  std::uint8_t MenuFore = 15;
  std::uint8_t MenuBack = 0;
  std::uint8_t MenuSelectAttr = 0x70;
  std::uint8_t MenuScheme = 0;
  // Layout, worked out each time the menu is drawn.
  std::uint8_t MenuColumns = 1;
  std::uint8_t MenuColumnX[3] = {};
  std::uint8_t MenuTopRow = 0;
  std::uint8_t MenuColumnEnd[2] = {};
};

MenuState& Menu();
void ResetMenuState();

// Opens the menu, runs it and rebuilds the text screen. Q and the quit box end the program.
void ShowSectionMenu();
void RunSectionMenu();
// Lays the items out in columns; titles are cut to 22 for three columns.
void LayOutMenu();
platform::String BuildShadeBar(std::uint8_t side);
std::uint8_t GetMenuItemColumn();
std::uint8_t GetMenuItemRow();
void DrawMenuItem();
void DrawMenuItemSelected();

}  // namespace viewer

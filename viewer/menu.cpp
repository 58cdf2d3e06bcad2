/*
 * Draws the section menu over the whole screen and runs it until a section is chosen, the menu is
 * cancelled or the program is quit. ShowSectionMenu picks the colours, clears the screen, hands
 * over to RunSectionMenu and then moves the view to the chosen section. Layout, colours and
 * current item live in one MenuState. The item drawing and position helpers take no item number
 * but read MenuSelection, so the selection and the layout must be set before they are called.
 */
#include "viewer/menu.h"

#include <algorithm>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "platform/runtime/console.h"
#include "platform/runtime/runtime.h"
#include "platform/scan_codes.h"
#include "toolkit/blink.h"
#include "toolkit/boxes.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/strings.h"
#include "toolkit/video.h"
#include "viewer/keyloop.h"

namespace viewer {

namespace {

MenuState& State() {
  static MenuState state;
  return state;
}

struct SchemeAttrs {
  std::uint8_t plain;
  std::uint8_t high;
};
// Schemes 2..10; scheme 1 is the document's own.
constexpr SchemeAttrs MenuColourSchemes[11] = {
    {0, 0},       {0, 0},       {0x07, 0x30}, {0x07, 0x40}, {0x4F, 0x30}, {0x2F, 0x02},
    {0x02, 0x70}, {0x02, 0x20}, {0x6F, 0xE0}, {0x9F, 0x0F}, {0x9F, 0xF0},
};

// Columns centred on 17, 41 and 65 then cover 6 to 27, 30 to 51 and 54 to 75, with two blanks
// between neighbours.
constexpr std::uint8_t ThreeColumnTitleWidth = 22;
constexpr char Prompt[] =
    " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ";

std::uint8_t ScreenRows() { return document::Display().ScreenRows; }
std::uint8_t PlainAttr() { return toolkit::MakeAttr(State().MenuFore, State().MenuBack); }

void ChooseMenuColours() {
  MenuState& menu = State();
  if (toolkit::IsColourDisplay()) {
    if (document::MenuStyle() > 50) document::SetMenuStyle(1);
    // The last digit picks the scheme, with 0 standing for 10, and the tens pick the shading in
    // BuildShadeBar. Style 23 gives scheme 3: plain 07h, split into foreground 7 and background 0,
    // and 40h for the selected item.
    std::uint8_t scheme = document::MenuStyle() % 10;
    if (scheme == 0) scheme = 10;
    menu.MenuScheme = scheme;
    SchemeAttrs attrs = MenuColourSchemes[scheme];
    if (scheme == 1) attrs = {document::MenuPlainAttr(), document::MenuHighAttr()};
    menu.MenuSelectAttr = attrs.high;
    menu.MenuFore = attrs.plain & 0x0F;
    menu.MenuBack = static_cast<std::uint8_t>(attrs.plain >> 4);
  } else {
    menu.MenuFore = 15;
    menu.MenuBack = 0;
    menu.MenuSelectAttr = 0x70;
  }
}

// Each column starts half an item width left of its middle. Item 1 goes one row below MenuTopRow,
// and MenuColumnEnd holds the number of the last item in a column that has another to its right.
void LayOutOnce() {
  MenuState& menu = State();
  const std::uint8_t n = document::SectionTitleCount();
  const std::uint8_t h = frame::Screen().MenuItemWidth / 2;
  if (n <= 16) {
    menu.MenuColumns = 1;
    menu.MenuColumnX[0] = static_cast<std::uint8_t>(41 - h);
    // Ten items give top row 9 and fill rows 10 to 19. The corrections shift short and full lists:
    // 6 items take rows 11 to 16, and 16 items rows 8 to 23.
    menu.MenuTopRow = static_cast<std::uint8_t>(14 - n / 2);
    if (n < 7) --menu.MenuTopRow;
    if (n == 16) ++menu.MenuTopRow;
  } else if (n <= 32) {
    menu.MenuColumns = 2;
    menu.MenuColumnX[0] = static_cast<std::uint8_t>(21 - h);
    menu.MenuColumnX[1] = static_cast<std::uint8_t>(61 - h);
    // An odd count gives the first column the extra item: 17 splits into 9 and 8.
    const std::uint8_t c1 = static_cast<std::uint8_t>(n - n / 2);
    menu.MenuColumnEnd[0] = c1;
    menu.MenuTopRow = static_cast<std::uint8_t>(14 - c1 / 2);
    if (n > 30) ++menu.MenuTopRow;
  } else {
    menu.MenuColumns = 3;
    menu.MenuColumnX[0] = static_cast<std::uint8_t>(17 - h);
    menu.MenuColumnX[1] = static_cast<std::uint8_t>(41 - h);
    menu.MenuColumnX[2] = static_cast<std::uint8_t>(65 - h);
    // Both divisions round up: 40 items split into 14, 13 and 13, so the stored ends are 14 and
    // 27.
    const std::uint8_t c1 = static_cast<std::uint8_t>(n / 3 + (n % 3 != 0 ? 1 : 0));
    const std::uint8_t rest = static_cast<std::uint8_t>(n - c1);
    const std::uint8_t c2 = static_cast<std::uint8_t>(rest / 2 + (rest % 2 != 0 ? 1 : 0));
    menu.MenuColumnEnd[0] = c1;
    menu.MenuColumnEnd[1] = static_cast<std::uint8_t>(c1 + c2);
    menu.MenuTopRow = static_cast<std::uint8_t>(14 - c1 / 2);
  }
}

// Cuts every title to the three-column width; true when one was longer.
bool CutTitles() {
  bool cut = false;
  for (std::uint8_t k = 1; k <= document::SectionTitleCount(); ++k) {
    document::SectionTitleString title = document::SectionTitle(k);
    if (title.Length() > ThreeColumnTitleWidth) {
      title.SetLength(ThreeColumnTitleWidth);
      // The cut title is stored in the document, so a later pass finds nothing to cut and returns
      // false.
      document::SetSectionTitle(k, title);
      cut = true;
    }
  }
  return cut;
}

void DrawOwnMenuScreen() {
  document::ViewState& view = document::View();
  const std::uint8_t saved_offset = view.HOffset;
  view.HOffset = 0;
  // The menu's own lines are numbered on from the last document line, so TotalLines + 1 goes to
  // row 1. The flag and the zero offset hold for this drawing alone and are put back below.
  document::Renderer().DrawBeyondEnd = true;
  const std::uint16_t total = document::Display().TotalLines;
  bool cut = false;
  for (std::uint16_t line = total + 1; line <= total + document::OwnMenuLines(); ++line) {
    if (line - total <= ScreenRows()) document::DrawTextLine(line, static_cast<std::uint8_t>(line - total), cut);
  }
  document::Renderer().DrawBeyondEnd = false;
  view.HOffset = saved_offset;
}

void DrawBanner() {
  const MenuState& menu = State();
  toolkit::DrawFrame(1, 1, 80, ScreenRows(), menu.MenuFore, menu.MenuBack, toolkit::FrameSingle);
  const std::uint8_t lines = document::BannerLineCount();
  if (lines == 0) return;
  const auto bar_row = [](char middle) {
    platform::String row = BuildShadeBar(1);
    row += toolkit::MakeCharString(middle, 41);
    row += BuildShadeBar(2);
    return row;
  };
  // Overwrites the top row of the frame drawn above. Three banner lines take rows 2 to 4, with
  // bars on rows 1 and 5.
  toolkit::WriteAttrStr(1, 1, PlainAttr(), bar_row('\xDF'));
  for (std::uint8_t t = 1; t <= lines; ++t) {
    toolkit::WriteAttrStr(1, static_cast<std::uint8_t>(t + 1), PlainAttr(), bar_row(' '));
    toolkit::WriteCentredInColours(1, 80, static_cast<std::uint8_t>(t + 1), 14, menu.MenuBack,
                                   document::BannerLine(t));
  }
  toolkit::WriteAttrStr(1, static_cast<std::uint8_t>(lines + 2), PlainAttr(), bar_row('\xDC'));
}

void DrawMenu() {
  MenuState& menu = State();
  const bool own_screen = document::OwnMenuScreen() != 0;
  if (own_screen) {
    DrawOwnMenuScreen();
  } else {
    DrawBanner();
  }
  // DrawMenuItem works from MenuSelection, so the loop borrows it; the real selection is put back
  // and drawn last in its own colour.
  const std::uint8_t selected = menu.MenuSelection;
  for (std::uint8_t s = 1; s <= document::SectionTitleCount(); ++s) {
    menu.MenuSelection = s;
    DrawMenuItem();
  }
  menu.MenuSelection = selected;
  DrawMenuItemSelected();
  platform::SetConsoleAttr(PlainAttr());
  if (!own_screen) frame::WriteCentredAttr(1, 80, ScreenRows(), platform::ConsoleAttr(), Prompt);
}

void MoveSelection(std::uint8_t scan) {
  MenuState& menu = State();
  const std::uint8_t n = document::SectionTitleCount();
  const std::uint8_t e1 = menu.MenuColumnEnd[0];
  const std::uint8_t e2 = menu.MenuColumnEnd[1];
  std::uint8_t s = menu.MenuSelection;
  const auto capped = [n](int value) { return static_cast<std::uint8_t>(std::min(value, static_cast<int>(n))); };
  switch (scan) {
    case platform::scan::Up: s = s <= 1 ? n : static_cast<std::uint8_t>(s - 1); break;
    case platform::scan::Down: s = s >= n ? 1 : static_cast<std::uint8_t>(s + 1); break;
    case platform::scan::Home: s = 1; break;
    case platform::scan::End: s = n; break;
    case platform::scan::Left:
    case platform::scan::Right:
      // With two columns both keys swap sides: of 17 items, 12 goes to 3, and 9 would reach 18 and
      // is capped at 17. With 40 items in three columns, Right takes 3 to 17, then 30, then back
      // to 3, and Left goes the other way round. A single column ignores both keys.
      if (menu.MenuColumns == 2) {
        s = s > e1 ? static_cast<std::uint8_t>(s - e1) : capped(s + e1);
      } else if (menu.MenuColumns == 3) {
        if (scan == platform::scan::Left) {
          if (s <= e1) {
            s = capped(s + e2);
          } else if (s <= e2) {
            s = static_cast<std::uint8_t>(s - e1);
          } else {
            s = static_cast<std::uint8_t>(s - e2 + e1);
          }
        } else {
          if (s <= e1) {
            s = static_cast<std::uint8_t>(s + e1);
          } else if (s <= e2) {
            s = capped(s - e1 + e2);
          } else {
            s = static_cast<std::uint8_t>(s - e2);
          }
        }
      }
      break;
    default: break;
  }
  menu.MenuSelection = s;
}

// The quit box; returns only when the answer is no.
void AskQuitFromMenu() {
  const MenuState& menu = State();
  // On 25 rows y is 12, or 11 with fewer than 3 banner lines; 11 gives a box from row 10 to 16
  // with the question on row 13, its middle.
  std::uint8_t y = ScreenRows() / 2;
  if (document::BannerLineCount() < 3) --y;
  const auto y1 = static_cast<std::uint8_t>(y - 1);
  const auto y2 = static_cast<std::uint8_t>(y + 5);
  toolkit::FillBoxWithChar(21, y1, 61, y2, menu.MenuFore, menu.MenuBack, ' ');
  toolkit::DrawFrame(21, y1, 61, y2, menu.MenuFore, menu.MenuBack, toolkit::FrameDouble);
  toolkit::WriteAttrStr(35, static_cast<std::uint8_t>(y + 2), PlainAttr(), "Quit ? (Y/N)");
  std::uint8_t key = 0;
  for (;;) {
    key = UpperKey(toolkit::WaitKey());
    frame::SetReplyKey(key);
    if (key == toolkit::KeyEsc || key == 'N' || key == 'Q' || key == 'Y') break;
  }
  if (key == 'Q' || key == 'Y') {
    frame::RestoreDosScreen();
    platform::Halt(0);
  }
  // Blanks the box; RunSectionMenu then draws the menu again over it.
  toolkit::FillBoxWithChar(21, y1, 61, y2, menu.MenuFore, menu.MenuBack, ' ');
}

}  // namespace

MenuState& Menu() { return State(); }
void ResetMenuState() { State() = MenuState{}; }

void LayOutMenu() {
  LayOutOnce();
  // Titles are cut for the three-column layout alone. The column positions depend on
  // MenuItemWidth, so they are worked out again with the new width.
  if (State().MenuColumns == 3 && CutTitles()) {
    frame::Screen().MenuItemWidth = ThreeColumnTitleWidth;
    LayOutOnce();
  }
}

platform::String BuildShadeBar(std::uint8_t side) {
  // The two sides differ by one so that 20 + 41 + 19 columns make a full row of 80 in DrawBanner.
  const std::uint8_t length = side == 1 ? 20 : 19;
  const std::uint8_t style = document::MenuStyle();
  if (style <= 10) {
    if (side == 1) return "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1\xB1\xB1\xB1\xB1\xB2\xB2\xB2\xDB";
    return "\xDB\xB2\xB2\xB2\xB1\xB1\xB1\xB1\xB1\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0";
  }
  char shade = '\xDB';
  if (style <= 20) {
    shade = '\xB0';
  } else if (style <= 30) {
    shade = '\xB1';
  } else if (style <= 40) {
    shade = '\xB2';
  }
  return toolkit::MakeCharString(shade, length);
}

std::uint8_t GetMenuItemColumn() {
  const MenuState& menu = State();
  const std::uint8_t s = menu.MenuSelection;
  if (menu.MenuColumns >= 2 && s > menu.MenuColumnEnd[0]) {
    if (menu.MenuColumns == 3 && s > menu.MenuColumnEnd[1]) return menu.MenuColumnX[2];
    return menu.MenuColumnX[1];
  }
  return menu.MenuColumnX[0];
}

// Numbers run down one column after another, so the items of earlier columns are taken off. With
// 40 items MenuTopRow is 7, and items 3, 17 and 30 stand on row 10.
std::uint8_t GetMenuItemRow() {
  const MenuState& menu = State();
  const std::uint8_t s = menu.MenuSelection;
  if (menu.MenuColumns >= 2 && s > menu.MenuColumnEnd[0]) {
    if (menu.MenuColumns == 3 && s > menu.MenuColumnEnd[1]) {
      return static_cast<std::uint8_t>(menu.MenuTopRow + s - menu.MenuColumnEnd[1]);
    }
    return static_cast<std::uint8_t>(menu.MenuTopRow + s - menu.MenuColumnEnd[0]);
  }
  return static_cast<std::uint8_t>(menu.MenuTopRow + s);
}

void DrawMenuItem() {
  toolkit::WriteAttrStr(GetMenuItemColumn(), GetMenuItemRow(), PlainAttr(),
                        document::SectionTitle(State().MenuSelection));
}

void DrawMenuItemSelected() {
  toolkit::WriteAttrStr(GetMenuItemColumn(), GetMenuItemRow(), State().MenuSelectAttr,
                        document::SectionTitle(State().MenuSelection));
}

void RunSectionMenu() {
  for (;;) {
    LayOutMenu();
    DrawMenu();
    std::uint8_t key = 0;
    for (;;) {
      key = UpperKey(toolkit::WaitKey());
      frame::SetReplyKey(key);
      // Paints the old item plain before MenuSelection moves on, since its position is worked out
      // from there.
      DrawMenuItem();
      const bool extended = toolkit::ExtendedKey();
      if (extended) MoveSelection(key);
      DrawMenuItemSelected();
      // Scan codes must not reach the letter test: PgDn's 51h is also 'Q'.
      if (extended) continue;
      if (key == toolkit::KeyEnter || key == toolkit::KeyEsc || key == 'C' || key == 'Q') break;
    }
    if (key == toolkit::KeyEnter || key == 'C') {
      // The dialog key is how ShowSectionMenu tells Enter from C, so Enter must clear an older
      // cancel.
      frame::SetDialogKey(key == 'C' ? frame::DialogCancelled : 0);
      toolkit::HideCursor();
      return;
    }
    if (key == 'Q') {
      frame::RestoreDosScreen();
      platform::Halt(0);
    }
    AskQuitFromMenu();
  }
}

void ShowSectionMenu() {
  // With blinking on, the top attribute bit makes text blink instead of giving the bright
  // backgrounds that attributes such as 9Fh need.
  toolkit::DisableBlink(frame::AdapterClass());
  ChooseMenuColours();
  toolkit::FillBoxWithChar(1, 1, 80, ScreenRows(), State().MenuFore, State().MenuBack, ' ');
  RunSectionMenu();
  // After a cancel the top line stays, but the menu has overwritten the screen, so frame and text
  // are redrawn either way.
  if (frame::DialogKey() != frame::DialogCancelled) document::SetTopLine(document::SectionStart(State().MenuSelection));
  frame::DrawFrameRows();
  document::UpdateMarkedBlock();
  document::RedrawText();
}

}  // namespace viewer

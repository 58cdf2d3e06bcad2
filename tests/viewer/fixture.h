// Small documents for the viewer's tests: a DocumentBlock and one TextPart
// laid out in DOS memory, bound, with the machine started as the programs do.
#pragma once

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/scan_codes.h"

namespace viewer::testing {

struct ViewerDocument {
  std::string product = "Fixture Reader";
  std::vector<std::string> lines;  // stored bytes, without the CR; plain lines are not packed
  std::vector<std::string> titles;
  std::vector<std::uint16_t> sections;  // SectionStart; titles.size() entries when empty
  std::vector<std::string> info;
  std::vector<std::string> banner;
  std::uint8_t colour_set_index = 17;
  std::uint8_t own_attrs[5] = {0x07, 0x0C, 0x0A, 0x0E, 0x80};  // default, bold, italic, underline, status
  std::uint8_t menu_style = 7;
  std::uint8_t menu_plain = 0x1F;
  std::uint8_t menu_high = 0x30;
  std::uint8_t left_margin = 0;
  std::vector<std::string> parameters;  // the command line
  std::vector<std::string> environment;  // NAME=value, as the host gives it
  platform::Adapter adapter = platform::Adapter::VgaColour;
  int rows = 25;
};

// n lines "Line 1" .. "Line n".
std::vector<std::string> NumberedLines(int n);

// The program brought up afresh, as main() does, on the headless terminal
// with the document in its load image (VGA colour and 25 rows unless the
// document says otherwise).
void LoadDocument(const ViewerDocument& document);

// Screen read back from video memory.
std::string RowText(int row);
std::uint8_t CellAttr(int column, int row);
std::uint8_t CellChar(int column, int row);
// Columns first..last of row (1-based, inclusive).
std::string RowSpan(int row, int first, int last);

}  // namespace viewer::testing

namespace viewer::testing {

// Starts the viewer on the document as the program does (InitViewer); keys
// are scripted first, for the section menu of a document with titles.
void StartViewer(const ViewerDocument& document, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& keys = {});

// Keys as (character, scan code); an extended key has character 0.
using Key = std::pair<std::uint8_t, std::uint8_t>;
inline constexpr Key Plain(char ch) { return {static_cast<std::uint8_t>(ch), 0}; }
inline constexpr Key Extended(std::uint8_t scan) { return {0, scan}; }
inline constexpr Key Enter{13, platform::scan::Enter};
inline constexpr Key Esc{27, platform::scan::Esc};
inline constexpr Key Up = Extended(platform::scan::Up);
inline constexpr Key Down = Extended(platform::scan::Down);
inline constexpr Key Left = Extended(platform::scan::Left);
inline constexpr Key Right = Extended(platform::scan::Right);
inline constexpr Key PgUp = Extended(platform::scan::PgUp);
inline constexpr Key PgDn = Extended(platform::scan::PgDn);
inline constexpr Key Home = Extended(platform::scan::Home);
inline constexpr Key End = Extended(platform::scan::End);
void Script(const std::vector<Key>& keys);
void ScriptString(const std::string& text);
// Keys in words, for case names and failure messages: "Esc Up ext59 q y".
std::string DescribeKeys(const std::vector<Key>& keys);

}  // namespace viewer::testing

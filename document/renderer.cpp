#include "document/renderer.h"

#include <algorithm>
#include <string_view>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/view_state.h"
#include "toolkit/video.h"

namespace document {
namespace {

using format::CR;
constexpr std::uint16_t Columns = 80;

// The bytes of the part at pos begin with prefix (a 16-bit position stays in its segment).
bool StartsWith(const std::uint8_t* part, std::uint16_t pos, std::string_view prefix) {
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (part[static_cast<std::uint16_t>(pos + i)] != static_cast<std::uint8_t>(prefix[i])) return false;
  }
  return true;
}

// The row is composed here and then written in runs of one attribute: the
// cells end up as if each element had been written on its own, with far
// fewer writes. Writes outside columns 1..80 are dropped.
class RowCells {
 public:
  void Put(std::uint16_t col, std::uint8_t ch, std::uint8_t attr) {
    if (col < 1 || col > Columns) return;
    chars_[col - 1] = static_cast<char>(ch);
    attrs_[col - 1] = attr;
  }
  void Fill(std::uint16_t col, std::uint16_t count, std::uint8_t ch, std::uint8_t attr) {
    for (std::uint16_t i = 0; i < count; ++i) Put(static_cast<std::uint16_t>(col + i), ch, attr);
  }
  void Text(std::uint16_t col, std::string_view text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
      Put(static_cast<std::uint16_t>(col + i), static_cast<std::uint8_t>(text[i]), attr);
  }
  void WriteOut(std::uint8_t row) const {
    std::uint16_t start = 0;
    while (start < Columns) {
      std::uint16_t end = start + 1;
      while (end < Columns && attrs_[end] == attrs_[start]) ++end;
      toolkit::WriteAttrStr(static_cast<std::uint8_t>(start + 1), row, attrs_[start],
                            platform::String(std::string_view(chars_ + start, end - start)));
      start = end;
    }
  }

 private:
  char chars_[Columns] = {};
  std::uint8_t attrs_[Columns] = {};
};

// The scan through one stored line while it is drawn.
struct LineScan {
  const std::uint8_t* part;
  std::uint16_t pos;
  std::uint16_t text_col;
  bool cell_line;
  bool packed;  // word codes are expanded
  std::uint8_t page_break;
};

// Consumes the elements that start at or before text column HOffset; stops on
// the first one that starts beyond it.
void SkipHiddenColumns(LineScan& scan, std::uint8_t h_offset) {
  while (scan.part[scan.pos] != CR && scan.text_col <= h_offset) {
    if (scan.cell_line) {
      ReadCell(scan.pos);
      scan.text_col = static_cast<std::uint16_t>(scan.text_col + LineAccess().CellCount);
      continue;
    }
    const std::uint8_t b = scan.part[scan.pos];
    std::uint16_t width = 1;
    if (b == format::Tab) {
      width = 8;
    } else if (scan.packed && IsWordCode(b)) {
      width = static_cast<std::uint16_t>(WordEntry(b - format::FirstWordCode).size());
    } else if (IsAttrCode(b) || b == scan.page_break) {
      width = 0;
    }
    scan.text_col = static_cast<std::uint16_t>(scan.text_col + width);
    ++scan.pos;
  }
}

std::uint8_t AttrForCode(std::uint8_t code, const ColourSet& colours) {
  switch (code) {
    case format::AttrBoldOn: return colours.BoldAttr;
    case format::AttrItalicOn: return colours.ItalicAttr;
    case format::AttrUnderlineOn: return colours.UnderlineAttr;
    default: return colours.DefaultAttr;
  }
}

// Past the raw mark and, on a plain line, past the prefix the screen hides:
// "-C-", or a run marker up to its "]". Classifies the line.
void BeginScan(LineScan& scan) {
  LineAccessState& cells = LineAccess();
  // The raw mark is taken before the form is classified, so a raw line can
  // still be drawn as cells.
  cells.IsRawLine = TextPacked() != 0 && scan.part[scan.pos] == format::RawMark;
  if (cells.IsRawLine) ++scan.pos;
  ClassifyLine(scan.pos);
  scan.cell_line = cells.IsCellLine;
  scan.packed = TextPacked() != 0 && !cells.IsRawLine;
  if (scan.cell_line) {
    ++scan.pos;
    return;
  }
  const std::uint8_t* part = scan.part;
  const std::uint16_t p = scan.pos;
  if (StartsWith(part, p, format::ScreenOnlyPrefix)) {
    scan.pos = static_cast<std::uint16_t>(p + format::ScreenOnlyPrefix.size());
  } else if (StartsWith(part, p, format::RunMarkerPrefix)) {
    scan.pos = static_cast<std::uint16_t>(p + format::RunMarkerPrefix.size());
    while (part[scan.pos] != ']' && part[scan.pos] != CR) ++scan.pos;
    if (part[scan.pos] == ']') ++scan.pos;
  }
  scan.text_col = LeftMargin();
}

// The screen column of the first element in view after the sideways scroll,
// with the visible tail of the element the left edge cut drawn before it;
// 0 when the line ends before the view begins.
std::uint16_t ScrollSideways(LineScan& scan, std::uint8_t h_offset, bool in_block, RowCells& out) {
  if (h_offset == 0) return scan.cell_line ? 1 : static_cast<std::uint16_t>(LeftMargin() + 1);
  SkipHiddenColumns(scan, h_offset);
  if (scan.part[scan.pos] == CR && scan.text_col <= h_offset) return 0;
  const std::uint16_t col = static_cast<std::uint16_t>(scan.text_col - h_offset + 1);
  const LineAccessState& cells = LineAccess();
  const std::uint16_t tail = std::min<std::uint16_t>(static_cast<std::uint16_t>(col - 1), Columns);
  out.Fill(1, tail, cells.CellChar, in_block ? Display().BlockAttr : cells.CellAttr);
  return col;
}

// The cell runs from the scan position on; answers the column after them.
std::uint16_t DrawCellRuns(LineScan& scan, std::uint16_t col, bool in_block, RowCells& out) {
  const LineAccessState& cells = LineAccess();
  while (scan.part[scan.pos] != CR) {
    ReadCell(scan.pos);
    if (col > Columns) continue;
    const std::uint16_t count = std::min<std::uint16_t>(cells.CellCount, Columns + 1 - col);
    out.Fill(col, count, cells.CellChar, in_block ? Display().BlockAttr : cells.CellAttr);
    col = static_cast<std::uint16_t>(col + count);
  }
  return col;
}

// The elements of a plain line from the scan position on: characters, TABs
// as 8 blanks, word codes, attribute codes changing attr (not in the marked
// block). Answers the column after them; `cut` when a character would stand
// beyond column 80.
std::uint16_t DrawPlainText(LineScan& scan, std::uint16_t col, bool in_block, std::uint8_t& attr, RowCells& out,
                            bool& cut) {
  const ColourSet& colours = Display().CurrentColours;
  for (std::uint8_t b; (b = scan.part[scan.pos]) != CR; ++scan.pos) {
    if (IsAttrCode(b)) {
      if (!in_block) attr = AttrForCode(b, colours);
    } else if (b == format::Tab) {
      if (col <= Columns) out.Fill(col, std::min<std::uint16_t>(8, Columns + 1 - col), ' ', attr);
      col = static_cast<std::uint16_t>(col + 8);
    } else if (scan.packed && IsWordCode(b)) {
      const std::string_view word = WordEntry(b - format::FirstWordCode);
      if (col <= Columns) out.Text(col, word.substr(0, Columns + 1 - col), attr);
      col = static_cast<std::uint16_t>(col + word.size());
    } else if (col > Columns) {
      cut = true;
      break;
    } else if (b != scan.page_break) {
      out.Put(col, b == format::FormFeed ? ' ' : b, attr);
      ++col;
    }
  }
  return col;
}

}  // namespace

RendererState& Renderer() {
  static RendererState state;
  return state;
}

void ResetRendererState() { Renderer() = RendererState{}; }

void DrawTextLine(std::uint16_t line, std::uint8_t row, bool& cut) {
  RendererState& renderer = Renderer();
  const DisplayState& display = Display();
  const ViewState& view = View();
  LineAccessState& cells = LineAccess();
  RowCells out;

  const bool in_block = view.BlockMarkOn && view.BlockStart <= line && line <= view.BlockEnd;
  std::uint8_t& attr = renderer.DrawAttr;
  attr = in_block ? display.BlockAttr : display.CurrentColours.DefaultAttr;
  cells.CellAttr = attr;
  cells.CellChar = ' ';

  if (line > display.TotalLines && !renderer.DrawBeyondEnd) {
    out.Fill(1, Columns, ' ', attr);
    out.WriteOut(row);
    return;
  }

  SelectTextPart(line);
  LineScan scan{CurrentPartBytes(), LineOffset(line), 0, false, false, PageBreakChar()};
  BeginScan(scan);
  std::uint16_t col = ScrollSideways(scan, view.HOffset, in_block, out);
  bool goes_on = false;
  if (col == 0) {
    col = 1;  // nothing of the line in view
  } else if (scan.cell_line) {
    col = DrawCellRuns(scan, col, in_block, out);
  } else {
    out.Text(1, display.MarginText.View(), attr);
    col = DrawPlainText(scan, col, in_block, attr, out, goes_on);
  }

  if (goes_on) {
    cut = true;
    out.Put(Columns, RightCutMark, attr);
  }
  col = std::min<std::uint16_t>(col, Columns + 1);
  out.Fill(col, static_cast<std::uint16_t>(Columns + 1 - col), ' ', attr);
  if (view.HOffset > 0) out.Put(1, LeftCutMark, attr);
  out.WriteOut(row);
}

void RedrawText() {
  RendererState& renderer = Renderer();
  renderer.LineCutFlag = false;
  const ViewState& view = View();
  const unsigned last = view.TopLine + Display().ScreenRows - 3u;
  for (unsigned line = view.TopLine; line <= last; ++line) {
    DrawTextLine(static_cast<std::uint16_t>(line), static_cast<std::uint8_t>(line - view.TopOffset() + 1),
                 renderer.LineCutFlag);
  }
}

}  // namespace document

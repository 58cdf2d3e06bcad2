/*
 * Renders a simulated PC text screen to terminal bytes and checks them by running them through a
 * model of the terminal. A Screen stands for video memory; a Presenter keeps the Frame, the
 * options and the VtModel from one call to the next, so its first Show paints and later ones send
 * only differences. A test changes the Screen, scrolls it if needed, then calls Show with matching
 * scroll notes, and ExpectShows compares the model with video memory cell by cell. Other tests
 * look at the bytes themselves, to hold the renderer to short output and to the capabilities the
 * terminal declares.
 */
#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/cp437.h"
#include "tests/terminal/terminal_records.h"
#include "tests/terminal/vt_model.h"

namespace platform::terminal {
namespace {

using terminal_test::AnsiRecord;
using terminal_test::EightColourXtermRecord;
using terminal_test::TmuxRecord;
using terminal_test::TraitsOf;
using terminal_test::Vt100Record;
using terminal_test::VtModel;
using terminal_test::XtermWithoutRepRecord;

// Video memory of one text page and the state the presenter reads with it.
class Screen {
 public:
  // A row takes 160 bytes, 80 cells of a character and an attribute byte. The page starts as
  // blanks in 07h with the cursor hidden, so no cursor sequences turn up in the output unless a
  // test shows the cursor.
  explicit Screen(int rows = 25) : cells_(static_cast<std::size_t>(rows) * 160) {
    state_.rows = rows;
    for (int i = 0; i < rows * 80; ++i) {
      cells_[i * 2] = ' ';
      cells_[i * 2 + 1] = 0x07;
    }
    // The state refers to the vector's own buffer, so cells_ has to keep its size from here on,
    // and a copied Screen would still refer to the buffer of the first one.
    state_.cells = cells_.data();
    state_.cursor_hidden = true;
  }
  // Nothing is clipped: text longer than the rest of its row runs on into the next one, and the
  // caller has to keep its end inside the page.
  void Put(int row, int column, std::string_view text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Row 5, column 10 is cell 410, so its character lies at byte 820 and its attribute at 821.
      const std::size_t at = (static_cast<std::size_t>(row) * 80 + column + i) * 2;
      cells_[at] = static_cast<std::uint8_t>(text[i]);
      cells_[at + 1] = attr;
    }
  }
  // What a console scroll of the rows does to video memory.
  void ScrollUp(int top, int bottom, std::uint8_t attr = 0x07) {
    // Source and target overlap, hence memmove. For rows 1 to 23 it moves 22 rows, 3520 bytes, up
    // by one; row 23 is then blanked as the row that came in.
    std::memmove(&cells_[top * 160], &cells_[(top + 1) * 160], static_cast<std::size_t>(bottom - top) * 160);
    Put(bottom, 0, std::string(80, ' '), attr);
  }
  void ScrollDown(int top, int bottom, std::uint8_t attr = 0x07) {
    // The mirror case: the bottom row's content is lost and the blank row comes in at the top.
    std::memmove(&cells_[(top + 1) * 160], &cells_[top * 160], static_cast<std::size_t>(bottom - top) * 160);
    Put(top, 0, std::string(80, ' '), attr);
  }
  void Fill(std::uint8_t ch, std::uint8_t attr) {
    for (int r = 0; r < rows(); ++r) Put(r, 0, std::string(80, static_cast<char>(ch)), attr);
  }
  std::uint8_t Char(int row, int column) const { return cells_[(row * 80 + column) * 2]; }
  std::uint8_t Attr(int row, int column) const { return cells_[(row * 80 + column) * 2 + 1]; }
  // Handed out for writing, so that a test can change the cursor, the blink switch or the
  // monochrome flag between two frames.
  ScreenState& state() { return state_; }
  int rows() const { return state_.rows; }

 private:
  std::vector<std::uint8_t> cells_;
  ScreenState state_;
};

// Renders and applies the bytes to a terminal modelled with the given
// capabilities (by default none of bce, ech and rep).
class Presenter {
 public:
  // The model's traits are derived from the same capabilities that the renderer is given, so both
  // sides agree on what the terminal can do.
  explicit Presenter(int columns = 80, int rows = 25, const Capabilities& caps = {})
      : vt_(columns, rows, TraitsOf(caps)) {
    options_.terminal_columns = columns;
    options_.terminal_rows = rows;
    options_.caps = caps;
  }
  std::string Show(Screen& screen, std::vector<ScrollNote> scrolls = {}) {
    // The notes describe scrolls that video memory has already been through, so the caller scrolls
    // the Screen first. frame_ remembers what was sent, which makes the order of the Show calls
    // matter.
    const std::string bytes = RenderFrame(frame_, screen.state(), scrolls, options_);
    // The model reports bytes it cannot take, and the test fails with its message; the bytes are
    // still returned for further checks.
    EXPECT_TRUE(vt_.Apply(bytes)) << vt_.error();
    return bytes;
  }
  // The modelled terminal shows what video memory holds, in the right colours.
  void ExpectShows(Screen& screen) {
    const ScreenState& s = screen.state();
    for (int r = 0; r < screen.rows(); ++r) {
      for (int c = 0; c < 80; ++c) {
        const std::uint8_t attr = screen.Attr(r, c);
        std::uint8_t ch = screen.Char(r, c);
        // On a monochrome adapter attributes 00h, 08h, 80h and 88h show nothing, whatever the
        // character, so a blank is expected there.
        if (s.monochrome && (attr & 0x77) == 0) ch = ' ';
        const auto& cell = vt_.At(r, c);
        const std::string glyph(Cp437ToUtf8(ch).View());
        const std::string sgr = AttributeSgr(attr, s.blink_enabled, s.monochrome, options_.caps);
        // The fatal assertions leave only this method. Callers that loop over frames look at
        // HasFatalFailure themselves, or they would go on after a wrong screen.
        ASSERT_EQ(cell.glyph, glyph) << "row " << r << " column " << c;
        // A blank has no visible strokes, so it is compared by its BlankLook only, which leaves
        // the renderer free to reach it by erasing. Any other glyph has to match in its full
        // attributes.
        if (glyph == " ") {
          ASSERT_EQ(VtModel::BlankLook(cell.sgr), VtModel::BlankLook(sgr)) << "row " << r << " column " << c;
        } else {
          ASSERT_EQ(cell.sgr, VtModel::CanonicalSgr(sgr)) << "row " << r << " column " << c;
        }
      }
    }
  }
  // Nothing outside the program's screen was touched: blank in the terminal's colours.
  void ExpectOutsideUntouched(int screen_rows) {
    for (int r = 0; r < options_.terminal_rows; ++r) {
      // Beside the program's rows the check starts at column 80, below them at column 0. On a
      // terminal of 100 by 30 with a 25-row screen that is columns 80 to 99 of rows 0 to 24 and
      // the whole of rows 25 to 29.
      for (int c = r < screen_rows ? 80 : 0; c < options_.terminal_columns; ++c) {
        ASSERT_EQ(vt_.At(r, c), terminal_test::VtCell{}) << "row " << r << " column " << c;
      }
    }
  }
  Frame& frame() { return frame_; }
  VtModel& vt() { return vt_; }
  RenderOptions& options() { return options_; }

 private:
  Frame frame_;
  RenderOptions options_;
  VtModel vt_;
};

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search goes on one character after each hit, so overlapping occurrences count too.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// --- glyphs -----------------------------------------------------------------

struct GlyphCase {
  std::uint8_t code;
  const char* utf8;
};

// Each code is drawn on a fresh screen through the whole renderer, so this covers the way from
// video memory to the terminal and not just the glyph table. Code 00h has to come out as a blank.
TEST(Cp437Glyphs, ShowsThePcGlyphs) {
  const GlyphCase cases[] = {
      {0xC9, "╔"}, {0xCD, "═"}, {0xBB, "╗"}, {0xB3, "│"}, {0xC4, "─"}, {0xDA, "┌"}, {0xD9, "┘"},
      {0xC5, "┼"}, {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xDB, "█"}, {0xDF, "▀"}, {0x15, "§"},
      {0x18, "↑"}, {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"}, {0x10, "►"}, {0x11, "◄"}, {0xAE, "«"},
      {0xAF, "»"}, {0x81, "ü"}, {0x84, "ä"}, {0xE1, "ß"}, {0xFA, "·"}, {0x7F, "⌂"}, {0x01, "☺"},
      {0x00, " "}, {'A', "A"},  {' ', " "},
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.Put(3, 10, std::string(1, static_cast<char>(c.code)), 0x07);
    Presenter presenter;
    presenter.Show(screen);
    EXPECT_EQ(presenter.vt().At(3, 10).glyph, c.utf8) << "code " << int(c.code);
  }
}

TEST(Cp437Glyphs, EveryGlyphMapsBackToItsCode) {
  // Code 0 is left out: it shows as a blank like 20h, so its glyph cannot lead back to it.
  for (int code = 1; code < 256; ++code) {
    std::uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code)), back)) << code;
    EXPECT_EQ(back, code) << "code " << code;
  }
  std::uint8_t none = 0;
  // Characters the code page lacks must be refused, not replaced by a similar one.
  EXPECT_FALSE(UnicodeToCp437(U'€', none));
  EXPECT_FALSE(UnicodeToCp437(U'ő', none));
}

// --- attributes -------------------------------------------------------------

enum class SgrTerminal : std::uint8_t { SixteenColours, LinuxConsole, EightColours, EightColoursWithoutBold };

struct SgrCase {
  std::uint8_t attr;
  bool blink;
  bool mono;
  SgrTerminal terminal;
  const char* sgr;
};

Capabilities RecordOf(SgrTerminal terminal) {
  switch (terminal) {
    case SgrTerminal::SixteenColours: return Capabilities{};
    case SgrTerminal::LinuxConsole: return LinuxConsoleCapabilities();
    case SgrTerminal::EightColours: return EightColourXtermRecord();
    case SgrTerminal::EightColoursWithoutBold: {
      // Starts from the eight-colour terminal and takes away the brightening by bold, so bright
      // foregrounds have no way left to be shown and fall back to their base colour.
      Capabilities caps = EightColourXtermRecord();
      caps.bright_foreground_by_bold = false;
      return caps;
    }
  }
  return {};
}

// Bits 0 to 3 of the attribute are the foreground, bits 4 to 6 the background, and bit 7 is
// blinking or a bright background, depending on the switch. PC and ANSI number the colours
// differently: in 1Fh, background 1 is blue, which is ANSI 44, and foreground Fh is bright white,
// 97. In 4Eh, background 4 is red, 41.
TEST(AttributeSgr, PcColoursBlinkAndMonochrome) {
  constexpr SgrTerminal Sixteen = SgrTerminal::SixteenColours;
  constexpr SgrTerminal Linux = SgrTerminal::LinuxConsole;
  constexpr SgrTerminal Eight = SgrTerminal::EightColours;
  constexpr SgrTerminal EightNoBold = SgrTerminal::EightColoursWithoutBold;
  const SgrCase cases[] = {
      {0x07, true, false, Sixteen, "0;37;40"},    // light grey on black
      {0x1F, false, false, Sixteen, "0;97;44"},   // white on blue
      {0x4E, false, false, Sixteen, "0;93;41"},   // yellow on red
      {0x60, false, false, Sixteen, "0;30;43"},   // black on brown
      {0x35, false, false, Sixteen, "0;35;46"},   // magenta on cyan
      {0x08, false, false, Sixteen, "0;90;40"},   // dark grey
      {0xF0, false, false, Sixteen, "0;30;107"},  // blinking off: bright white background
      {0xF0, true, false, Sixteen, "0;5;30;47"},  // blinking on
      {0x8C, false, false, Sixteen, "0;91;100"},
      {0xF0, false, false, Linux, "0;5;30;47"},   // Linux console: bit 7 always blinks
      {0x0E, false, false, Linux, "0;1;33;40"},   // and bright is bold there
      // Eight colours: no SGR 90-97 or 100-107; bright is bold where bold
      // brightens, a bright background its base colour.
      {0x1F, false, false, Eight, "0;1;37;44"},
      {0x8C, false, false, Eight, "0;1;31;40"},
      {0xF0, false, false, Eight, "0;30;47"},
      {0xF0, true, false, Eight, "0;5;30;47"},
      {0x1E, false, false, EightNoBold, "0;33;44"},
      // where the text would vanish in its background, black behind it (light grey behind black)
      {0x80, false, false, Eight, "0;30;47"},     // black on dark grey: the status row of sets 3 and 6
      {0x91, false, false, Eight, "0;34;40"},     // blue on bright blue
      {0x19, false, false, EightNoBold, "0;34;40"},
      {0x19, false, false, Eight, "0;1;34;44"},   // bold tells them apart
      {0x08, false, false, EightNoBold, "0;30;47"},
      {0x11, false, false, Eight, "0;34;44"},     // alike on the PC too
      {0x80, true, false, Eight, "0;5;30;40"},   // blinking black on black: the PC shows nothing either
      {0x07, true, true, Sixteen, "0"},           // mono: normal
      {0x0F, true, true, Sixteen, "0;1"},         // bright
      {0x01, true, true, Sixteen, "0;4"},         // underline
      {0x09, true, true, Sixteen, "0;1;4"},       // bright underline
      {0x70, true, true, Sixteen, "0;7"},         // reverse
      {0xF0, true, true, Sixteen, "0;5;7"},       // blinking reverse
      {0x87, true, true, Sixteen, "0;5"},
      {0x87, false, true, Sixteen, "0"},
      {0x00, true, true, Sixteen, "0"},           // invisible (the glyph is blanked)
  };
  // Each expected string starts with 0, a reset, so a sequence holds whatever attributes were in
  // effect before it.
  for (const auto& c : cases) {
    EXPECT_EQ(AttributeSgr(c.attr, c.blink, c.mono, RecordOf(c.terminal)), c.sgr)
        << std::hex << "attr " << int(c.attr) << " blink " << c.blink << " mono " << c.mono << " terminal "
        << int(c.terminal);
  }
}

TEST(RenderFrame, SendsSgrOnlyWhenTheAttributeChanges) {
  Screen screen;
  screen.Put(0, 0, std::string(80, '='), 0x1F);
  screen.Put(1, 0, std::string(80, 'x'), 0x1F);
  Presenter presenter;
  const std::string bytes = presenter.Show(screen);
  // The letter m can be counted because the text on the screen, = and x, contains none. Rows 0 and
  // 1 share 1Fh, so the second row needs no sequence of its own.
  EXPECT_EQ(Count(bytes, "m"), 3u) << "the clear's SGR 0, white on blue once, then grey on black once";
  EXPECT_EQ(Count(bytes, "97;44m"), 1u);
  presenter.ExpectShows(screen);
}

TEST(RenderFrame, MonochromeBlanksInvisibleCells) {
  Screen screen;
  screen.state().monochrome = true;
  screen.Put(2, 0, "secret", 0x00);
  screen.Put(3, 0, "under", 0x01);
  Presenter presenter;
  presenter.Show(screen);
  presenter.ExpectShows(screen);
  // Looks at the model directly, because ExpectShows blanks such cells by its own rule and the
  // characters themselves must not reach the terminal.
  EXPECT_EQ(presenter.vt().RowText(2).substr(0, 6), "      ");
}

TEST(RenderFrame, ChangingTheBlinkSwitchRepaintsEverything) {
  Screen screen;
  screen.Put(5, 0, "bright", 0xF0);
  Presenter presenter;
  presenter.Show(screen);
  // No byte of video memory changes here, only the meaning of bit 7: F0h goes from blinking on
  // light grey to a steady bright white background. A comparison of cells alone would miss it.
  screen.state().blink_enabled = false;
  presenter.Show(screen);
  presenter.ExpectShows(screen);
  EXPECT_EQ(presenter.vt().At(5, 0).sgr, VtModel::CanonicalSgr("0;30;107"));
}

// --- diff -------------------------------------------------------------------

TEST(RenderFrame, UnchangedScreenSendsNothing) {
  Screen screen;
  screen.Put(0, 0, "title", 0x70);
  Presenter presenter;
  presenter.Show(screen);
  EXPECT_EQ(presenter.Show(screen), "");
}

TEST(RenderFrame, OneChangedCellCostsAMoveAndTheCell) {
  Screen screen;
  Presenter presenter;
  presenter.Show(screen);
  screen.Put(5, 10, "X", 0x07);
  // Rows and columns count from 1 in the sequence, so row 5, column 10 becomes 6;11. No colour
  // sequence is due, as 07h is still in effect from the frame before.
  EXPECT_EQ(presenter.Show(screen), "\x1b[6;11HX");
}

TEST(RenderFrame, BridgesShortGapsAndJumpsLongOnes) {
  Screen screen;
  screen.Put(4, 0, std::string(80, 'a'), 0x07);
  Presenter presenter;
  presenter.Show(screen);

  screen.Put(4, 10, "B", 0x07);
  screen.Put(4, 14, "C", 0x07);  // gap of 3: rewritten
  // The three unchanged letters cost 3 bytes, while a move over them, ESC [ 3 C, would cost 4.
  EXPECT_EQ(presenter.Show(screen), "\x1b[5;11HBaaaC");

  screen.Put(4, 20, "D", 0x07);
  screen.Put(4, 40, "E", 0x07);  // gaps of 5 and 19: the shorter of a relative and an absolute move
  // The cursor rests at column 15 after the C, so ESC [ 5 C, 4 bytes, beats ESC [ 21 G with 5.
  // From column 21 to 40 both forms take 5 bytes, and the absolute one is expected.
  EXPECT_EQ(presenter.Show(screen), "\x1b[5CD\x1b[41GE") << "the cursor is still on the row";
  presenter.ExpectShows(screen);
}

TEST(RenderFrame, RandomChangesAlwaysEndInTheRightScreen) {
  std::mt19937 random(7);
  Screen screen;
  Presenter presenter;
  presenter.Show(screen);
  for (int frame = 0; frame < 200; ++frame) {
    const int edits = static_cast<int>(random() % 30);
    for (int e = 0; e < edits; ++e) {
      const int row = static_cast<int>(random() % 25);
      const int column = static_cast<int>(random() % 80);
      // At most 12 cells and no more than the row has left, so an edit stays in its row. The text
      // takes any byte value, so control codes and line-drawing characters are drawn as well.
      const int length = 1 + static_cast<int>(random() % std::min(12, 80 - column));
      std::string text;
      for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(random() % 256));
      screen.Put(row, column, text, static_cast<std::uint8_t>(random() % 256));
    }
    screen.state().blink_enabled = random() % 50 != 0;
    if (random() % 5 == 0) {
      const int top = static_cast<int>(random() % 20);
      // The top is 0 to 19 and the bottom at least one row below it, at most 24: for top 19 the
      // remainder is 0 to 4, which gives 20 to 24.
      const int bottom = top + 1 + static_cast<int>(random() % (24 - top));
      const bool up = random() % 2 == 0;
      up ? screen.ScrollUp(top, bottom) : screen.ScrollDown(top, bottom);
      // The scroll comes after this frame's edits, so the renderer has to sort out moved rows and
      // changed cells together.
      presenter.Show(screen, {ScrollNote{top, bottom, up ? 1 : -1}});
    } else {
      presenter.Show(screen);
    }
    presenter.ExpectShows(screen);
    // A failed assertion in ExpectShows returns only from there; without this check each later
    // frame would report the same damage again.
    if (HasFatalFailure()) return;
  }
}

// --- terminals that erase and repeat ------------------------------------------

struct TerminalKind {
  std::string name;
  Capabilities caps;
  int columns;      // the terminal's size
  int rows;
  int screen_rows;  // the program's
  bool monochrome;
};

std::vector<TerminalKind> TerminalKinds() {
  return {
      {"Xterm", XtermCapabilities(), 80, 25, 25, false},
      {"Xterm50Rows", XtermCapabilities(), 80, 50, 50, false},
      {"NeitherBceNorRep", Capabilities{}, 80, 25, 25, false},
      {"XtermWithoutRep", XtermWithoutRepRecord(), 80, 25, 25, false},
      {"LinuxConsoleBceWithoutRep", LinuxConsoleCapabilities(), 80, 25, 25, false},
      {"XtermWiderAndTaller", XtermCapabilities(), 100, 30, 25, false},
      {"XtermMonochrome", XtermCapabilities(), 80, 25, 25, true},
      {"AnsiWithoutScrollMargins", AnsiRecord(), 80, 25, 25, false},
      {"EightColours", EightColourXtermRecord(), 80, 25, 25, false},
      {"Vt100WithoutColoursMonochrome", Vt100Record(), 80, 25, 25, true},
      {"TmuxWider", TmuxRecord(), 100, 30, 25, false},
      {"TmuxWiderMonochrome", TmuxRecord(), 100, 30, 25, true},
  };
}

// Makes GoogleTest print the kind by name instead of dumping the struct's bytes.
void PrintTo(const TerminalKind& kind, std::ostream* os) { *os << kind.name; }

class RenderOnTerminal : public testing::TestWithParam<TerminalKind> {};

// Screens as the viewer makes them: words and blanks in a few colours, rows
// blanked to their end, boxes, rules of one character, whole screens
// repainted, the text window scrolled; each frame must end in the right
// screen, and nothing outside the program's screen may change.
TEST_P(RenderOnTerminal, EveryFrameEndsInTheRightScreen) {
  const TerminalKind& kind = GetParam();
  // A fixed seed gives each terminal kind the same course of random numbers on every run, so the
  // frame number in a failure is enough to find it again.
  std::mt19937 random(11);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  constexpr std::uint8_t Palette[] = {0x07, 0x1F, 0x1E, 0x8F, 0x70, 0x4E, 0x0E, 0xF0, 0x01, 0x30};
  const auto attr = [&] { return Palette[pick(static_cast<int>(std::size(Palette)))]; };
  Screen screen(kind.screen_rows);
  screen.state().monochrome = kind.monochrome;
  Presenter presenter(kind.columns, kind.rows, kind.caps);
  presenter.Show(screen);
  const int rows = kind.screen_rows;
  for (int frame = 0; frame < 300; ++frame) {
    const int edits = pick(12);
    for (int e = 0; e < edits; ++e) {
      const int row = pick(rows);
      const int column = pick(80);
      switch (pick(6)) {
        case 0: {  // words
          std::string text;
          for (int i = 0, n = 1 + pick(40); i < n && column + i < 80; ++i) {
            text.push_back(pick(5) == 0 ? ' ' : static_cast<char>('a' + pick(26)));
          }
          screen.Put(row, column, text, attr());
          break;
        }
        case 1:  // the rest of the row blanked
          // One time in four the rest of the row is filled with 00h instead of spaces. Both look
          // blank, so the renderer may erase either.
          screen.Put(row, column, std::string(static_cast<std::size_t>(80 - column), pick(4) == 0 ? '\0' : ' '), attr());
          break;
        case 2: {  // a box
          const std::uint8_t a = attr();
          // The height ends at the last row at most, so the box stays on the page.
          const int height = 1 + pick(rows - row);
          // The width is 2 up to what the row has left. At column 79 it is still 2 while only one
          // cell is free: the line is cut to that cell, 79 + 2 exceeds 80, and only the left side
          // is drawn.
          const int width = 2 + pick(std::max(1, 79 - column));
          for (int r = row; r < row + height; ++r) {
            std::string line(static_cast<std::size_t>(std::min(width, 80 - column)), ' ');
            line.front() = '\xB3';
            if (column + width <= 80) line.back() = '\xB3';
            screen.Put(r, column, line, a);
          }
          break;
        }
        case 3:  // a rule of one character
          screen.Put(row, column, std::string(static_cast<std::size_t>(1 + pick(80 - column)), pick(2) ? '\xCD' : '='),
                     attr());
          break;
        case 4:  // the whole screen in one colour, a title on it
          if (pick(8) == 0) {
            screen.Fill(' ', attr());
            screen.Put(row, column, "Help", attr());
          }
          break;
        default: {  // anything
          std::string text;
          for (int i = 0, n = 1 + pick(std::min(12, 80 - column)); i < n; ++i) text.push_back(static_cast<char>(pick(256)));
          screen.Put(row, column, text, static_cast<std::uint8_t>(pick(256)));
          break;
        }
      }
    }
    if (pick(60) == 0) screen.state().blink_enabled = !screen.state().blink_enabled;
    if (pick(4) == 0) {
      const int top = pick(rows - 2);
      // The top is at most rows - 3 and the bottom at most rows - 1, so the region has two rows or
      // more and lies within the program's screen.
      const int bottom = top + 1 + pick(rows - 1 - top);
      const bool up = pick(2) == 0;
      // The row that comes in may have any colour of the palette, unlike in the simpler random
      // test, where it is 07h.
      const std::uint8_t fill = attr();
      up ? screen.ScrollUp(top, bottom, fill) : screen.ScrollDown(top, bottom, fill);
      presenter.Show(screen, {ScrollNote{top, bottom, up ? 1 : -1}});
    } else {
      presenter.Show(screen);
    }
    presenter.ExpectShows(screen);
    presenter.ExpectOutsideUntouched(rows);
    if (HasFatalFailure()) {
      ADD_FAILURE() << "frame " << frame;
      return;
    }
  }
  // The terminal's own means were used where, and only where, it declares them.
  const bool erases = kind.caps.background_colour_erase && !kind.monochrome;
  // These counts cover the whole run. Each comparison works both ways: a declared ability has to
  // be used at least once, and one that is not declared must not be used at all.
  EXPECT_EQ(presenter.vt().erases() > 0, erases);
  EXPECT_EQ(presenter.vt().repeats() > 0, kind.caps.repeat_character);
  EXPECT_EQ(presenter.vt().scroll_operations() > 0, kind.caps.scroll_margins);
}

// The name becomes part of the test's name, so the names in TerminalKinds have to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, RenderOnTerminal, testing::ValuesIn(TerminalKinds()),
                         [](const testing::TestParamInfo<TerminalKind>& info) { return info.param.name; });

// A page of text in white on blue, as the viewer's text window holds it.
void TextPage(Screen& screen, int first_line) {
  screen.Fill(' ', 0x1F);
  for (int r = 1; r < screen.rows() - 1; ++r) {
    screen.Put(r, 0, "Line " + std::to_string(first_line + r) + " of the text, with a few words", 0x1F);
  }
  screen.Put(0, 0, std::string(80, ' '), 0x70);
  screen.Put(0, 2, "Title", 0x70);
  screen.Put(screen.rows() - 1, 0, std::string(80, ' '), 0x70);
  screen.Put(screen.rows() - 1, 2, "L: " + std::to_string(first_line), 0x70);
}

TEST(RenderFrameEconomy, BlankTailIsErasedWhereTheTerminalErasesInItsBackground) {
  for (const bool bce : {true, false}) {
    Capabilities caps;
    // Only this one ability differs between the two passes, so a difference in the bytes comes
    // from it alone.
    caps.background_colour_erase = bce;
    Screen screen;
    screen.Put(5, 0, std::string(80, 'x'), 0x1F);
    Presenter presenter(80, 25, caps);
    presenter.Show(screen);
    screen.Put(5, 0, "short" + std::string(75, ' '), 0x1F);
    const std::string bytes = presenter.Show(screen);
    presenter.ExpectShows(screen);
    // With bce the 75 blanks become one erase to the end of the line and no two spaces stand side
    // by side. Without it an erase is not used for the blue tail, and the spaces are written out.
    EXPECT_EQ(bytes.find("\x1b[K") != std::string::npos, bce) << "bce " << bce;
    EXPECT_EQ(bytes.find("  ") == std::string::npos, bce) << "bce " << bce;
  }
}

TEST(RenderFrameEconomy, RunsOfOneCharacterAreRepeatedWhereDeclared) {
  for (const bool rep : {true, false}) {
    Capabilities caps;
    caps.repeat_character = rep;
    Screen screen;
    Presenter presenter(80, 25, caps);
    presenter.Show(screen);
    // The first frame may have used repeats already, so only the difference counts.
    const int repeats_before = presenter.vt().repeats();
    screen.Put(3, 0, std::string(70, '='), 0x1F);
    screen.Put(3, 70, std::string(10, '\xCD'), 0x1F);  // ═, three bytes in UTF-8: written out
    const std::string bytes = presenter.Show(screen);
    presenter.ExpectShows(screen);
    EXPECT_EQ(presenter.vt().repeats() - repeats_before, rep ? 1 : 0) << "rep " << rep;
    // The ten double-line glyphs take 30 bytes either way. Written out, the 70 equals signs bring
    // that to 100 before any move or colour; repeated, they shrink to one sign and a short
    // sequence.
    if (rep) {
      EXPECT_LT(bytes.size(), 50u);
    } else {
      EXPECT_GT(bytes.size(), 100u);
    }
  }
}

// One cell becomes a blank before blanks that stay: it is written alone, not
// repeated over the blanks after it.
TEST(RenderFrameEconomy, ARepeatEndsAtTheLastChangedCell) {
  Screen screen;
  screen.Put(6, 0, "abcdefgh" + std::string(72, ' '), 0x1E);
  Presenter presenter(80, 25, XtermCapabilities());
  presenter.Show(screen);
  const int repeats = presenter.vt().repeats();
  // Column 7 changes to a blank and columns 8 to 79 were blank already, so a run measured by
  // content alone would be 73 cells long, although one cell is due.
  screen.Put(6, 7, " ", 0x1E);
  const std::string bytes = presenter.Show(screen);
  presenter.ExpectShows(screen);
  EXPECT_EQ(presenter.vt().repeats(), repeats);
  // A move such as ESC [ 7 ; 8 H takes 6 bytes and the blank one more, so the limit has no room
  // for a repeat or a colour change beside them.
  EXPECT_LE(bytes.size(), 8u) << "a move and the blank";
}

// The help page or the section menu over the text: nearly every cell changes,
// most of them to blanks of one colour.
TEST(RenderFrameEconomy, AScreenThatChangesEverywhereIsClearedInItsBlanksColour) {
  // Draws the same two screens for the given terminal and returns the bytes of the second frame
  // only, so the clear that belongs to a first frame does not count.
  const auto open_help = [](const Capabilities& caps) {
    Screen screen;
    TextPage(screen, 100);
    Presenter presenter(80, 25, caps);
    presenter.Show(screen);
    screen.Fill(' ', 0x1F);
    screen.Put(0, 0, "\xDA" + std::string(78, '\xC4') + "\xBF", 0x1F);
    for (int r = 1; r < 24; ++r) {
      screen.Put(r, 0, "\xB3", 0x1F);
      screen.Put(r, 79, "\xB3", 0x1F);
    }
    screen.Put(3, 3, "F1  this help", 0x1F);
    const std::string bytes = presenter.Show(screen);
    presenter.ExpectShows(screen);
    return bytes;
  };
  // A clear fills the screen with the current background only on a terminal with bce. On the plain
  // terminal it would leave the wrong colour behind, so there the cells themselves are written.
  const std::string cells = open_help(Capabilities{});
  const std::string erased = open_help(XtermCapabilities());
  EXPECT_EQ(cells.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(erased.find("\x1b[2J"), std::string::npos);
  EXPECT_LT(erased.size() * 2, cells.size()) << erased.size() << " against " << cells.size();
}

TEST(RenderFrameEconomy, OnAWiderTerminalOnlyTheProgramsColumnsAreErased) {
  Screen screen;
  TextPage(screen, 1);
  Presenter presenter(120, 25, XtermCapabilities());
  presenter.Show(screen);
  // The row becomes an A and 79 blue blanks. An erase to the end of the line would run on to
  // column 119 and colour the 40 columns that are not the program's.
  screen.Put(7, 0, std::string(80, ' '), 0x1F);
  screen.Put(7, 0, "A", 0x1F);
  const std::string bytes = presenter.Show(screen);
  presenter.ExpectShows(screen);
  presenter.ExpectOutsideUntouched(25);
  EXPECT_EQ(bytes.find("\x1b[K"), std::string::npos);
  // The only letter that changes is the A, so an X in the bytes can come only from the erase
  // sequence, which takes a count and so can stop at column 80.
  EXPECT_NE(bytes.find("X"), std::string::npos) << "erase of characters";
}

// One line down: the row that comes in is blank in the colour in effect, so
// only its characters are sent; the margins stay set for the next one.
TEST(RenderFrameEconomy, AScrolledInRowCostsItsCharacters) {
  Screen screen;
  TextPage(screen, 1);
  Presenter presenter(80, 25, XtermCapabilities());
  presenter.Show(screen);
  std::vector<std::string> moves;
  // Two scrolls in a row: the first has to set the margins, the second finds them in place.
  for (int line = 2; line <= 3; ++line) {
    screen.ScrollUp(1, 23, 0x1F);
    screen.Put(23, 0, "Line " + std::to_string(line + 23), 0x1F);
    // The page number in the status row starts at column 5, after the two leading blanks and "L:
    // ". It lies below the scrolled rows and is sent as an ordinary change.
    screen.Put(24, 5, std::to_string(line), 0x70);
    moves.push_back(presenter.Show(screen, {ScrollNote{1, 23, 1}}));
    presenter.ExpectShows(screen);
  }
  EXPECT_EQ(moves[0].find("  "), std::string::npos);
  // Rows 1 to 23 counted from 0 are 2 to 24 in the margin sequence.
  EXPECT_NE(moves[0].find("\x1b[2;24r"), std::string::npos);
  EXPECT_EQ(moves[1].find('r'), std::string::npos) << "margins set once";
  EXPECT_LE(moves[1].size(), 40u);
}

// Rows below each other are reached with CR LF, except from the bottom
// margin, where a line feed would scroll.
TEST(RenderFrameEconomy, LineFeedsMoveDownButNeverScroll) {
  Screen screen;
  TextPage(screen, 1);
  Presenter presenter(80, 25, XtermCapabilities());
  presenter.Show(screen);
  screen.ScrollUp(1, 23, 0x1F);
  // This scroll leaves the margins set at rows 1 to 23, which is the state the next frame has to
  // cope with.
  presenter.Show(screen, {ScrollNote{1, 23, 1}});
  for (int r = 20; r < 25; ++r) screen.Put(r, 0, "changed", 0x1F);
  const std::string bytes = presenter.Show(screen);
  presenter.ExpectShows(screen);
  // Five rows change, so there are four steps from one to the next. The last one leaves row 24,
  // counted from 1, where a line feed would scroll the window, so another move is needed there.
  EXPECT_EQ(Count(bytes, "\r\n"), 3u) << "rows 21 to 23; row 24 is the bottom margin";
  // The one scroll is the one asked for above; the line feeds must have added none.
  EXPECT_EQ(presenter.vt().scroll_operations(), 1);
}

// --- scrolls ----------------------------------------------------------------

TEST(RenderFrame, ScrollOfTheTextWindowIsATerminalScroll) {
  Screen screen;
  for (int r = 1; r <= 23; ++r) screen.Put(r, 0, "line " + std::to_string(r) + std::string(60, '.'), 0x1E);
  screen.Put(0, 0, std::string(80, ' '), 0x70);
  screen.Put(24, 0, std::string(80, ' '), 0x70);
  Presenter presenter;
  presenter.Show(screen);

  screen.ScrollUp(1, 23);
  screen.Put(23, 0, "line 24", 0x1E);
  const std::string up = presenter.Show(screen, {ScrollNote{1, 23, 1}});
  EXPECT_NE(up.find("\x1b[2;24r"), std::string::npos);
  EXPECT_EQ(presenter.vt().scroll_operations(), 1);
  EXPECT_EQ(up.find("line 5"), std::string::npos) << "rows that moved are not sent again";
  presenter.ExpectShows(screen);

  screen.ScrollDown(1, 23);
  screen.Put(1, 0, "line 1" + std::string(60, '.'), 0x1E);
  presenter.Show(screen, {ScrollNote{1, 23, -1}});
  EXPECT_EQ(presenter.vt().scroll_operations(), 2);
  presenter.ExpectShows(screen);
}

TEST(RenderFrame, ScrollsThatCannotBeMadeAreRedrawn) {
  Screen screen;
  for (int r = 0; r < 25; ++r) screen.Put(r, 0, "row " + std::to_string(r), 0x07);
  Presenter presenter;
  presenter.Show(screen);
  // Two scrolls in one frame, then ones outside the screen and of the whole region.
  screen.ScrollUp(2, 10);
  screen.ScrollUp(2, 10);
  // Video memory has moved by two rows and two notes say so. Whether the renderer scrolls or
  // redraws is left open; only the final picture is checked.
  presenter.Show(screen, {ScrollNote{2, 10, 1}, ScrollNote{2, 10, 1}});
  presenter.ExpectShows(screen);
  screen.Put(3, 0, "changed", 0x07);
  // None of these scrolls took place in video memory: one region reaches below row 24, one has its
  // top below its bottom, and one moves four rows by four, which leaves nothing to keep. Only the
  // changed row may show up in the end.
  presenter.Show(screen, {ScrollNote{20, 30, 1}, ScrollNote{5, 4, 1}, ScrollNote{0, 3, 4}});
  presenter.ExpectShows(screen);
}

// TERM=ansi, pcansi, cons25 or sun: no scroll margins. A line move draws the
// rows that changed; nothing is scrolled, and no margins are ever set.
TEST(RenderFrame, WithoutScrollMarginsTheMovedRowsAreDrawn) {
  Screen screen;
  TextPage(screen, 1);
  Presenter presenter(80, 25, AnsiRecord());
  presenter.Show(screen);
  for (const int count : {1, -1}) {
    if (count > 0) {
      screen.ScrollUp(1, 23, 0x1F);
      screen.Put(23, 0, "Line 25 of the text", 0x1F);
    } else {
      screen.ScrollDown(1, 23, 0x1F);
      screen.Put(1, 0, "Line 2 of the text", 0x1F);
    }
    const std::string bytes = presenter.Show(screen, {ScrollNote{1, 23, count}});
    presenter.ExpectShows(screen);
    // ESC D moves down and ESC M up, each scrolling at a margin. The literals are split because D
    // would otherwise count as another digit of the hex escape.
    EXPECT_EQ(bytes.find("\x1b" "D"), std::string::npos) << "count " << count;
    EXPECT_EQ(bytes.find("\x1b" "M"), std::string::npos) << "count " << count;
  }
  EXPECT_EQ(presenter.vt().scroll_operations(), 0);
}

// tmux fills the rows a scroll brings in with the current background, bce
// or not; xterm does so by its bce. Wider than the screen, the colours go
// back to the terminal's own before each scroll: nothing beyond column 80
// takes the text window's colour.
TEST(RenderFrame, AScrollOnAWiderTerminalColoursNothingBeyondTheScreen) {
  const std::pair<const char*, Capabilities> terminals[] = {{"xterm", XtermCapabilities()}, {"tmux", TmuxRecord()}};
  for (const auto& [name, caps] : terminals) {
    Screen screen;
    TextPage(screen, 1);
    Presenter presenter(100, 30, caps);
    presenter.Show(screen);
    // Twice up, then once down: the second scroll meets margins that are already set, the third
    // turns the direction around. The model has 100 columns and 30 rows, so a wrong background
    // would show to the right of column 79 or below row 24.
    for (const int count : {1, 1, -1}) {
      count > 0 ? screen.ScrollUp(1, 23, 0x1F) : screen.ScrollDown(1, 23, 0x1F);
      screen.Put(count > 0 ? 23 : 1, 0, "Line of the text", 0x1F);
      // A change in 70h goes out along with the blue text in each frame, so more than one
      // background is in play around the scrolls.
      screen.Put(24, 5, "moved", 0x70);
      presenter.Show(screen, {ScrollNote{1, 23, count}});
      presenter.ExpectShows(screen);
      presenter.ExpectOutsideUntouched(25);
      if (HasFatalFailure()) {
        ADD_FAILURE() << name;
        return;
      }
    }
    // Also makes sure that the terminal did scroll each time; a renderer that redrew the rows
    // would pass the other checks.
    EXPECT_EQ(presenter.vt().scroll_operations(), 3) << name;
  }
}

// --- cursor -----------------------------------------------------------------

struct CursorCase {
  std::uint8_t start;
  std::uint8_t end;
  bool hidden;
  bool mono;
  int row;
  CursorStyle style;
};

// The shape follows from the first and last scan line in the character cell. A colour cell has 8
// lines here, so 6 to 7 is an underline and 0 to 7 a block; a monochrome cell has 14, so these
// become 12 to 13 and 0 to 13. A start below the end, as in 7 to 6, shows no cursor.
TEST(CursorStyleOf, FollowsTheBiosShape) {
  const CursorCase cases[] = {
      {6, 7, false, false, 0, CursorStyle::Underline},
      {0, 7, false, false, 0, CursorStyle::Block},
      {12, 13, false, true, 0, CursorStyle::Underline},
      {0, 13, false, true, 0, CursorStyle::Block},
      {0x20, 0, false, false, 0, CursorStyle::Hidden},  // CH bit 5
      {6, 7, true, false, 0, CursorStyle::Hidden},
      {7, 6, false, false, 0, CursorStyle::Hidden},
      {6, 7, false, false, 25, CursorStyle::Hidden},    // moved off the screen
  };
  for (const auto& c : cases) {
    ScreenState state;
    state.cursor_start = c.start;
    state.cursor_end = c.end;
    state.cursor_hidden = c.hidden;
    state.monochrome = c.mono;
    state.cursor_row = c.row;
    EXPECT_EQ(CursorStyleOf(state), c.style) << int(c.start) << "-" << int(c.end);
  }
}

TEST(RenderFrame, CursorIsShapedPlacedAndHidden) {
  Screen screen;
  Presenter presenter;
  presenter.Show(screen);
  EXPECT_FALSE(presenter.vt().cursor_visible());

  screen.state().cursor_hidden = false;
  screen.state().cursor_row = 24;
  screen.state().cursor_column = 38;
  presenter.Show(screen);
  EXPECT_TRUE(presenter.vt().cursor_visible());
  EXPECT_EQ(presenter.vt().cursor_shape(), "3 ");  // blinking underline
  EXPECT_EQ(presenter.vt().cursor_row(), 24);
  EXPECT_EQ(presenter.vt().cursor_column(), 38);
  // With cells and cursor unchanged, not even the cursor's position is sent again.
  EXPECT_EQ(presenter.Show(screen), "");

  // Typing moves the cursor: the cell goes out, the cursor comes back.
  screen.Put(24, 38, "a", 0x1F);
  // Writing the cell already leaves the terminal's cursor at column 39, yet position and
  // visibility are both checked, since drawing may hide the cursor for a while.
  screen.state().cursor_column = 39;
  presenter.Show(screen);
  EXPECT_TRUE(presenter.vt().cursor_visible());
  EXPECT_EQ(presenter.vt().cursor_column(), 39);

  // Only the start line changes; with the end line as it was, the cursor now fills the cell.
  screen.state().cursor_start = 0;
  presenter.Show(screen);
  EXPECT_EQ(presenter.vt().cursor_shape(), "1 ");  // block

  screen.state().cursor_hidden = true;
  // Hiding needs no move and no shape, so the hide sequence has to be the whole output.
  EXPECT_EQ(presenter.Show(screen), "\x1b[?25l");
}

// --- terminal size ----------------------------------------------------------

TEST(RenderFrame, TooSmallShowsANoticeUntilItFits) {
  Screen screen;
  screen.Put(0, 0, "content", 0x07);
  Presenter presenter(100, 30);
  presenter.Show(screen);

  // Changes only what the renderer is told; the model keeps its 100 columns. One column short of
  // 80 is enough for the notice.
  presenter.options().terminal_columns = 79;
  const std::string notice = presenter.Show(screen);
  EXPECT_NE(notice.find("Terminal too small: need 80x25"), std::string::npos);
  EXPECT_EQ(notice.find("content"), std::string::npos);
  EXPECT_EQ(presenter.Show(screen), "") << "the notice is sent once";

  presenter.options().terminal_columns = 80;
  // Video memory is the same as before the notice, but the notice has overwritten the terminal, so
  // the frame has to be painted anew.
  presenter.Show(screen);
  presenter.ExpectShows(screen);
}

TEST(RenderFrame, TallScreenOnAShorterTerminalAsksForItsRows) {
  Screen screen(50);
  Presenter presenter(80, 40);
  // The size asked for follows the program's screen, 50 rows here, not a fixed 25.
  EXPECT_NE(presenter.Show(screen).find("Terminal too small: need 80x50"), std::string::npos);
}

TEST(RenderFrame, ShowsOnALargerTerminalFromTheTopLeft) {
  Screen screen(43);
  // Marks the bottom right cell of the 43-row page, which has to land in row 42, column 79 of the
  // larger terminal, without any centring.
  screen.Put(42, 79, "Z", 0x4F);
  Presenter presenter(132, 60);
  presenter.Show(screen);
  presenter.ExpectShows(screen);
}

// --- the normal screen ------------------------------------------------------

TEST(RenderFrame, LineModeWritesChangedRowsAndKeepsTheUsersCursor) {
  Screen screen;
  Presenter presenter;
  presenter.options().line_mode = true;
  // In line mode the first call only records video memory for later comparison, since the terminal
  // shows the user's own text.
  EXPECT_EQ(presenter.Show(screen), "") << "the first frame is only the base";
  screen.Put(24, 20, "Press any key", 0x0E);
  const std::string bytes = presenter.Show(screen);
  // The bytes have to begin with ESC 7, which saves the cursor, and end with a colour reset and
  // ESC 8, which restores it: 4 and 2 bytes, the 6 compared below.
  EXPECT_EQ(bytes.rfind("\x1b" "7", 0), 0u);
  EXPECT_NE(bytes.find("Press any key"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "\x1b[0m\x1b" "8");
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(bytes.find("?25"), std::string::npos);
  EXPECT_EQ(presenter.Show(screen), "");
}

// The normal screen holds the user's shell text: only cells that video
// memory changed are written, never an unchanged gap between them, and
// they are erased again, in the terminal's own colours, when the program
// takes its screen back.
TEST(RenderFrame, LineModeWritesOnlyChangedCellsAndErasesThemAgain) {
  Screen screen;
  Presenter presenter(80, 25, XtermCapabilities());
  presenter.options().line_mode = true;
  const std::string shell = "\x1b[25H$ ls" + std::string(60, '.') + "\x1b[1;1H";
  // Puts shell text straight into the model, past the renderer: "$ ls" and 60 dots in columns 0 to
  // 63 of the last row, then the cursor goes home.
  ASSERT_TRUE(presenter.vt().Apply(shell));
  presenter.Show(screen);
  // The word fills columns 20 to 24 and the next one 27 to 29. Columns 25 and 26 stay blank in
  // video memory but hold the shell's dots on the terminal.
  screen.Put(24, 20, "Press", 0x0E);
  screen.Put(24, 27, "key", 0x0E);  // the two blanks between are unchanged
  presenter.Show(screen);
  const std::string row = presenter.vt().RowText(24);
  EXPECT_EQ(row.substr(0, 20), "$ ls" + std::string(16, '.'));
  EXPECT_EQ(row.substr(20, 10), "Press..key");
  EXPECT_EQ(presenter.vt().cursor_row(), 0) << "the user's cursor is kept";

  // The Frame remembers which cells line mode has drawn, so this needs no Screen, but it has to be
  // the Frame those calls used.
  const std::string erase = EraseLineModeDrawing(presenter.frame(), presenter.options());
  ASSERT_TRUE(presenter.vt().Apply(erase)) << presenter.vt().error();
  // From the left: 4 characters and 16 dots of the shell, 5 erased cells, the 2 dots of the gap, 3
  // erased cells, 34 dots and 16 cells that were blank all along, 80 in all.
  EXPECT_EQ(presenter.vt().RowText(24), "$ ls" + std::string(16, '.') + "     ..   " + std::string(34, '.') +
                                            std::string(16, ' '));
  for (int c = 20; c < 30; ++c) {
    if (c == 25 || c == 26) continue;
    EXPECT_EQ(presenter.vt().At(24, c), terminal_test::VtCell{}) << "column " << c;
  }
  EXPECT_EQ(presenter.vt().cursor_row(), 0);
  // The first call also empties the Frame's record of drawn cells, so a second one has nothing to
  // erase.
  EXPECT_EQ(EraseLineModeDrawing(presenter.frame(), presenter.options()), "") << "erased once";
}

TEST(RestoreSequence, GivesTheTerminalItsDefaultsBack) {
  const std::string xterm = RestoreSequence(XtermCapabilities());
  // In order: colours reset, scroll margins off, the default cursor shape, cursor shown, automatic
  // wrap on, and back from the alternate screen.
  for (const char* part : {"\x1b[0m", "\x1b[r", "\x1b[0 q", "\x1b[?25h", "\x1b[?7h", "\x1b[?1049l"}) {
    EXPECT_NE(xterm.find(part), std::string::npos) << part;
  }
  const std::string linux_console = RestoreSequence(LinuxConsoleCapabilities());
  // The Linux console gets its cursor back through a sequence of its own, and the shape sequence
  // ending in q must not be sent to it.
  EXPECT_NE(linux_console.find("\x1b[?0c"), std::string::npos);
  EXPECT_EQ(linux_console.find(" q"), std::string::npos);
}

// Leaving undoes what entering did: a terminal type without an alternate
// screen (the Linux console's entry, also in a terminal that has one) is
// neither switched to one nor away from one.
TEST(EnterAndRestore, UndoEachOther) {
  const Capabilities with = XtermCapabilities();
  EXPECT_NE(EnterSequence(with).find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(RestoreSequence(with).find("\x1b[?1049l"), std::string::npos);
  const Capabilities without = LinuxConsoleCapabilities();
  // Both directions are checked, since switching only one way would leave the user on the wrong
  // screen.
  EXPECT_EQ(EnterSequence(without).find("\x1b[?1049"), std::string::npos);
  EXPECT_EQ(RestoreSequence(without).find("\x1b[?1049"), std::string::npos);
  EXPECT_NE(RestoreSequence(without).find("\x1b[2J"), std::string::npos) << "the program's screen is cleared";
  EXPECT_NE(RestoreSequence(with).find("\x1b[r"), std::string::npos);
  EXPECT_EQ(RestoreSequence(AnsiRecord()).find("\x1b[r"), std::string::npos) << "no margins where there are none";
}

}  // namespace
}  // namespace platform::terminal

/*
 * Checks the capability record that ReadTerminfo builds for a terminal type against a table of
 * expected values. Each table row becomes one parameterised test, with the terminal name serving
 * as the lookup key, the printed value and the test name. A type the machine has no entry for is
 * skipped, and a separate test pins what such a type falls back to.
 */
#include "platform/terminal/terminfo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace platform::terminal {
namespace {

// What the record of a terminal type says, read from this machine's entries.
struct EntryCase {
  const char* term;
  bool scroll_margins;
  bool background_colour_erase;
  bool repeat_character;
  int colours;
  bool bright_foreground_by_bold;
  bool bright_background_by_blink;
  bool scroll_fills_in_current_background;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is shown by its terminal
// name and not as raw bytes.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.term; }

// Values bind to the fields of EntryCase by position. Two swapped bool columns would still
// compile, so keep both orders in step.
const EntryCase EntryCases[] = {
    // term              csr    bce    rep    colours bold   blink  tmux
    {"vt100",            true,  false, false, 0,      true,  false, false},
    {"sun",              false, false, false, 0,      false, false, false},
    {"ansi",             false, false, true,  8,      true,  false, false},
    {"cons25",           false, true,  false, 8,      true,  false, false},
    {"xterm",            true,  true,  true,  8,      true,  false, false},
    {"xterm-256color",   true,  true,  true,  256,    false, false, false},
    {"linux",            true,  true,  false, 8,      true,  true,  false},
    {"tmux-256color",    true,  false, false, 256,    false, false, true},
    {"screen",           true,  false, false, 8,      true,  false, true},
};

class TerminfoRecord : public testing::TestWithParam<EntryCase> {};

TEST_P(TerminfoRecord, TakesWhatTheEntryDeclares) {
  const EntryCase& c = GetParam();
  const TerminfoEntry entry = ReadTerminfo(c.term);
  // Without an entry the record holds the fallback values, which would fail rows such as vt100
  // with its 0 colours.
  if (!entry.known) GTEST_SKIP() << "no terminfo entry " << c.term;
  const Capabilities& caps = entry.caps;
  EXPECT_EQ(caps.scroll_margins, c.scroll_margins);
  EXPECT_EQ(caps.background_colour_erase, c.background_colour_erase);
  EXPECT_EQ(caps.repeat_character, c.repeat_character);
  EXPECT_EQ(caps.colours, c.colours);
  EXPECT_EQ(caps.bright_foreground_by_bold, c.bright_foreground_by_bold);
  EXPECT_EQ(caps.bright_background_by_blink, c.bright_background_by_blink);
  EXPECT_EQ(caps.scroll_fills_in_current_background, c.scroll_fills_in_current_background);
}

INSTANTIATE_TEST_SUITE_P(Entries, TerminfoRecord, testing::ValuesIn(EntryCases), [](const auto& info) {
  std::string name = info.param.term;
  for (char& ch : name) {
    // Test names may hold only letters, digits and underscores: "xterm-256color" becomes
    // "xterm_256color".
    if (ch == '-') ch = '_';
  }
  return name;
});

// Without an entry: the xterm sequences, and nothing an unknown terminal may lack.
TEST(TerminfoRecord, UnknownTypeGetsTheXtermDefaults) {
  const TerminfoEntry entry = ReadTerminfo("no-such-terminal-here");
  EXPECT_FALSE(entry.known);
  EXPECT_TRUE(entry.caps.scroll_margins);
  // A lower bound, so the fallback may offer more than 16 colours.
  EXPECT_GE(entry.caps.colours, 16);
  EXPECT_FALSE(entry.caps.background_colour_erase);
  EXPECT_FALSE(entry.caps.repeat_character);
}

}  // namespace
}  // namespace platform::terminal

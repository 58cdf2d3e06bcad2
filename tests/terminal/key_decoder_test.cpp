/*
 * Feeds terminal byte strings to a KeyDecoder and compares the PcKey list that comes out with the
 * character and scan codes a PC program expects. Most cases go through ExpectKeys, which decodes
 * the bytes once whole and once a byte at a time, with a fresh decoder each time. Feed appends the
 * keys it can settle and holds back an unfinished sequence; Flush stands for the escape pause
 * running out and settles what is held. The later tests work on a decoder directly, for split
 * input, for sequences added by hand and for those read from terminfo.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/terminal/terminfo.h"

namespace platform::terminal {

// Argument-dependent lookup finds this from GoogleTest, so it stays outside the unnamed namespace,
// next to PcKey. The int casts make the two bytes print as hex numbers instead of raw characters.
void PrintTo(const PcKey& key, std::ostream* os) {
  *os << "{" << std::hex << int(key.character) << "h, " << int(key.scan) << "h}";
}

namespace {

// A key without a character: the character byte is 0 and the scan code alone tells it, as the BIOS
// reports cursor keys, function keys and Alt combinations.
constexpr PcKey Ext(std::uint8_t scan) { return PcKey{0, scan}; }
constexpr PcKey Chr(std::uint8_t character, std::uint8_t scan) { return PcKey{character, scan}; }

// The terminal field only labels a failure message. It does not configure the decoder, so all
// these forms have to be understood without knowing the terminal type.
struct KeyCase {
  const char* terminal;
  std::string bytes;
  std::vector<PcKey> keys;
};

// The decoder is the caller's, so bytes that do not yet make a key stay in it and the caller can
// ask HasPending afterwards.
std::vector<PcKey> DecodeWhole(const std::string& bytes, KeyDecoder& decoder) {
  std::vector<PcKey> keys;
  decoder.Feed(bytes, keys);
  return keys;
}

// Each one-byte view points at the loop variable and is good for that one Feed call; the decoder
// has to carry a partial sequence over by itself.
std::vector<PcKey> DecodeBytewise(const std::string& bytes, KeyDecoder& decoder) {
  std::vector<PcKey> keys;
  for (char b : bytes) decoder.Feed(std::string_view(&b, 1), keys);
  return keys;
}

// Complete sequences give their key at once, whole or byte by byte, with
// nothing left waiting for the escape pause.
void ExpectKeys(const std::vector<KeyCase>& cases, KeyDecoderOptions options = {}) {
  for (const auto& c : cases) {
    // A new decoder for each case and each way of feeding keeps leftovers of one sequence from
    // changing the next result.
    KeyDecoder whole(options);
    EXPECT_EQ(DecodeWhole(c.bytes, whole), c.keys) << c.terminal << " " << testing::PrintToString(c.bytes);
    EXPECT_FALSE(whole.HasPending()) << testing::PrintToString(c.bytes);
    KeyDecoder bytewise(options);
    EXPECT_EQ(DecodeBytewise(c.bytes, bytewise), c.keys) << "byte by byte " << testing::PrintToString(c.bytes);
  }
}

// Up comes as ESC [ A or, in application cursor mode, as ESC O A, and both must give scan code
// 48h. The decoder is not told which mode is on, so it has to take either form at any time.
TEST(KeyDecoder, XtermCursorEditingAndFunctionKeys) {
  ExpectKeys({
      {"xterm", "\x1b[A", {Ext(0x48)}},       {"xterm", "\x1bOA", {Ext(0x48)}},
      {"xterm", "\x1b[B", {Ext(0x50)}},       {"xterm", "\x1b[D", {Ext(0x4B)}},
      {"xterm", "\x1b[C", {Ext(0x4D)}},       {"xterm", "\x1b[H", {Ext(0x47)}},
      {"xterm", "\x1b[F", {Ext(0x4F)}},       {"xterm", "\x1bOH", {Ext(0x47)}},
      {"xterm", "\x1b[5~", {Ext(0x49)}},      {"xterm", "\x1b[6~", {Ext(0x51)}},
      {"xterm", "\x1b[2~", {Ext(0x52)}},      {"xterm", "\x1b[3~", {Ext(0x53)}},
      {"xterm", "\x1bOP", {Ext(0x3B)}},       {"xterm", "\x1bOS", {Ext(0x3E)}},
      {"xterm", "\x1b[15~", {Ext(0x3F)}},     {"xterm", "\x1b[21~", {Ext(0x44)}},
      {"xterm", "\x1b[23~", {Ext(0x85)}},     {"xterm", "\x1b[24~", {Ext(0x86)}},
      {"xterm", "\x1b[Z", {Ext(0x0F)}},
  });
}

// The number after the semicolon is 1 plus a bit mask: Shift 1, Alt 2, Ctrl 4, Meta 8. So 5 is
// Ctrl, 6 is Ctrl with Shift and 7 is Ctrl with Alt. With several held, one decides, in the order
// Alt, Ctrl, Shift: 1;7A gives 98h, the Alt-Up code.
TEST(KeyDecoder, XtermModifierParameter) {
  ExpectKeys({
      {"xterm", "\x1b[1;5C", {Ext(0x74)}},    // Ctrl-Right
      {"xterm", "\x1b[1;5D", {Ext(0x73)}},    // Ctrl-Left
      {"xterm", "\x1b[5;5~", {Ext(0x84)}},    // Ctrl-PgUp
      {"xterm", "\x1b[6;5~", {Ext(0x76)}},    // Ctrl-PgDn
      {"xterm", "\x1b[1;5H", {Ext(0x77)}},    // Ctrl-Home
      {"xterm", "\x1b[1;5F", {Ext(0x75)}},    // Ctrl-End
      {"xterm", "\x1b[1;3P", {Ext(0x68)}},    // Alt-F1
      {"xterm", "\x1b[20;3~", {Ext(0x70)}},   // Alt-F9
      {"xterm", "\x1b[21;3~", {Ext(0x71)}},   // Alt-F10
      {"xterm", "\x1b[1;2P", {Ext(0x54)}},    // Shift-F1
      {"xterm", "\x1b[1;2R", {Ext(0x56)}},    // Shift-F3
      {"xterm", "\x1b[21;5~", {Ext(0x67)}},   // Ctrl-F10
      {"xterm", "\x1b[18;5~", {Ext(0x64)}},   // Ctrl-F7
      {"xterm", "\x1b[24;2~", {Ext(0x88)}},   // Shift-F12
      {"xterm", "\x1b[1;3A", {Ext(0x98)}},    // Alt-Up
      {"xterm", "\x1b[1;2A", {Ext(0x48)}},    // Shift-Up is Up
      {"xterm", "\x1b[1;7A", {Ext(0x98)}},    // Ctrl-Alt: Alt decides, as in the BIOS
      {"xterm", "\x1b[1;6C", {Ext(0x74)}},    // Ctrl-Shift: Ctrl decides
      {"xterm", "\x1b[1;9A", {Ext(0x98)}},    // Meta counts as Alt
      {"xterm", "\x1b[3;5~", {Ext(0x93)}},    // Ctrl-Del
      {"xterm", "\x1bO5C", {Ext(0x74)}},      // old SS3 form
      {"xterm", "\x1bO1;5C", {Ext(0x74)}},
  });
}

// Here the last byte carries the modifier: ~ plain, ^ Ctrl, $ Shift, @ both. A lower-case final
// letter is a modified cursor key, and an extra ESC in front means Alt. ESC [ 3 @ therefore gives
// 93h, the same as Ctrl-Del, since Ctrl outranks Shift.
TEST(KeyDecoder, RxvtForms) {
  ExpectKeys({
      {"rxvt", "\x1b[7~", {Ext(0x47)}},    {"rxvt", "\x1b[8~", {Ext(0x4F)}},
      {"rxvt", "\x1b[11~", {Ext(0x3B)}},   {"rxvt", "\x1b[14~", {Ext(0x3E)}},
      {"rxvt", "\x1b[11^", {Ext(0x5E)}},   // Ctrl-F1
      {"rxvt", "\x1b[5^", {Ext(0x84)}},    // Ctrl-PgUp
      {"rxvt", "\x1b[6^", {Ext(0x76)}},    // Ctrl-PgDn
      {"rxvt", "\x1b[2$", {Ext(0x52)}},    // Shift-Ins
      {"rxvt", "\x1b[23$", {Ext(0x87)}},   // Shift-F11
      {"rxvt", "\x1b[3@", {Ext(0x93)}},    // Ctrl-Shift-Del
      {"rxvt", "\x1b[25~", {Ext(0x56)}},   // Shift-F3
      {"rxvt", "\x1b[34~", {Ext(0x5D)}},   // Shift-F10
      {"rxvt", "\x1bOc", {Ext(0x74)}},     // Ctrl-Right
      {"rxvt", "\x1bOd", {Ext(0x73)}},     // Ctrl-Left
      {"rxvt", "\x1b[a", {Ext(0x48)}},     // Shift-Up
      {"rxvt", "\x1b\x1b[A", {Ext(0x98)}},     // Alt-Up
      {"rxvt", "\x1b\x1b[21~", {Ext(0x71)}},   // Alt-F10
      {"rxvt", "\x1b\x1bOP", {Ext(0x68)}},     // Alt-F1
  });
}

// In ESC [ [ A the second bracket is part of the sequence. A decoder that took it for the final
// byte would drop it and deliver a stray letter A in place of F1.
TEST(KeyDecoder, LinuxConsoleAndTmuxForms) {
  ExpectKeys({
      {"linux", "\x1b[[A", {Ext(0x3B)}},  {"linux", "\x1b[[E", {Ext(0x3F)}},
      {"linux", "\x1b[17~", {Ext(0x40)}}, {"linux", "\x1b[1~", {Ext(0x47)}},
      {"linux", "\x1b[4~", {Ext(0x4F)}},  {"linux", "\x1b[6~", {Ext(0x51)}},
      {"tmux", "\x1bOA", {Ext(0x48)}},    {"tmux", "\x1b[1;5C", {Ext(0x74)}},
      {"tmux", "\x1b[1~", {Ext(0x47)}},   {"tmux", "\x1b[4~", {Ext(0x4F)}},
      {"tmux", "\x1bOP", {Ext(0x3B)}},    {"tmux", "\x1b[5;5~", {Ext(0x84)}},
  });
}

TEST(KeyDecoder, LinuxConsoleModifiersComeFromTheConsole) {
  int held = 0;
  KeyDecoderOptions options;
  // The callback holds a reference to the local variable, and copies of the options share it. Each
  // assignment to held below thus reaches the decoders that ExpectKeys makes afterwards.
  options.query_console_modifiers = [&held] { return held; };
  held = ModCtrl;
  ExpectKeys({{"linux", "\x1b[[A", {Ext(0x5E)}}, {"linux", "\x1b[C", {Ext(0x74)}}, {"linux", "\x1b[5~", {Ext(0x84)}}},
             options);
  // With Shift held, ESC [ 23 ~ has to mean Shift-F1 (54h), although the same bytes are F11 (85h)
  // in the xterm cases. Only the modifier query tells the two apart.
  held = ModShift;
  ExpectKeys({{"linux", "\x1b[23~", {Ext(0x54)}}, {"linux", "\x1b[24~", {Ext(0x55)}}, {"linux", "\x1b[25~", {Ext(0x56)}},
              {"linux", "\t", {Ext(0x0F)}},         // Shift-Tab comes as Tab
              {"linux", "\x1b\t", {Ext(0x0F)}}},    // ... or as Esc Tab with older keymaps
             options);
  // With nothing held, the same Tab bytes change meaning: Tab keeps its character 09h, and ESC Tab
  // becomes Alt-Tab, A5h.
  held = 0;
  ExpectKeys({{"linux", "\t", {Chr(0x09, 0x0F)}}, {"linux", "\x1b\t", {Ext(0xA5)}}}, options);
  held = ModAlt;
  ExpectKeys({{"linux", "\x1b[1;5C", {Ext(0x74)}}}, options);  // the sequence's own modifiers win
}

// The scan code names the physical key, so a and A share 1Eh and Ctrl-S keeps 1Fh, the code of S.
// Bytes 08h, 09h and 0Dh are read as Backspace, Tab and Enter, not as Ctrl-H, Ctrl-I and Ctrl-M.
TEST(KeyDecoder, PlainAndControlKeys) {
  ExpectKeys({
      {"any", "a", {Chr('a', 0x1E)}},      {"any", "A", {Chr('A', 0x1E)}},
      {"any", "1", {Chr('1', 0x02)}},      {"any", " ", {Chr(' ', 0x39)}},
      {"any", "+", {Chr('+', 0x0D)}},      {"any", "-", {Chr('-', 0x0C)}},
      {"any", "\x13", {Chr(0x13, 0x1F)}},  // Ctrl-S reaches the program
      {"any", "\x11", {Chr(0x11, 0x10)}},  // Ctrl-Q
      {"any", "\x0c", {Chr(0x0C, 0x26)}},  // Ctrl-L
      {"any", "\x03", {Chr(0x03, 0x2E)}},  // Ctrl-C is a key, not a signal
      {"any", "\x7f", {Chr(0x08, 0x0E)}},  // Backspace either way
      {"any", "\x08", {Chr(0x08, 0x0E)}},
      {"any", "\r", {Chr(0x0D, 0x1C)}},    {"any", "\t", {Chr(0x09, 0x0F)}},
  });
}

// Alt drops the character and keeps the scan code, except for the digits, which have codes of
// their own from 78h for 1 to 81h for 0. Some literals are split because a hex escape swallows
// each hex digit that follows it: c, e, 1 and 0 would become part of the escape.
TEST(KeyDecoder, EscPrefixIsAlt) {
  ExpectKeys({
      {"any", "\x1b" "c", {Ext(0x2E)}},  {"any", "\x1b" "C", {Ext(0x2E)}},
      {"any", "\x1bq", {Ext(0x10)}},     {"any", "\x1bw", {Ext(0x11)}},
      {"any", "\x1b" "e", {Ext(0x12)}},  {"any", "\x1br", {Ext(0x13)}},
      {"any", "\x1bx", {Ext(0x2D)}},     {"any", "\x1bm", {Ext(0x32)}},
      {"any", "\x1b" "1", {Ext(0x78)}},  {"any", "\x1b" "0", {Ext(0x81)}},
      {"any", "\x1b\x7f", {Ext(0x0E)}},  {"any", "\x1b\r", {Ext(0x1C)}},
  });
}

// These characters have no known key position, so the scan code is 0. Codes 14h and 15h pass
// although they lie below 20h; the dropped ones are glyphs whose code a program would take for a
// command key, such as 1Bh for the left arrow.
TEST(KeyDecoder, Utf8CharactersOfCodePage437ArriveAsTheirCode) {
  ExpectKeys({
      {"utf8", "ü", {Chr(0x81, 0)}},   {"utf8", "é", {Chr(0x82, 0)}},
      {"utf8", "Ä", {Chr(0x8E, 0)}},   {"utf8", "ß", {Chr(0xE1, 0)}},
      {"utf8", "§", {Chr(0x15, 0)}},   {"utf8", "½", {Chr(0xAB, 0)}},
      {"utf8", "¶", {Chr(0x14, 0)}},
      {"utf8", "←", {}},               // a control-range glyph would be Esc
      {"utf8", "♪○◘◙", {}},            // ... Enter, Tab, Backspace, Ctrl-Enter
      {"utf8", "€", {}},               // not in the code page: dropped
      {"utf8", "a€b", {Chr('a', 0x1E), Chr('b', 0x30)}},
      {"utf8", "\xf0\x9f\x98\x80x", {Chr('x', 0x2D)}},
  });
}

// A single ESC may be the Esc key or the start of a longer sequence, so Feed gives no key and
// reports it as pending. Only Flush turns it into Esc.
TEST(KeyDecoder, LoneEscWaitsForThePause) {
  KeyDecoder decoder;
  std::vector<PcKey> keys;
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.HasPending());
  decoder.Flush(keys);
  EXPECT_EQ(keys, std::vector<PcKey>{Chr(0x1B, 0x01)});
  EXPECT_FALSE(decoder.HasPending());
}

struct FlushCase {
  std::string bytes;
  std::vector<PcKey> keys;  // after the pause
};

// Two bytes that could also be an Alt key, ESC [ or ESC O, become that key after the pause. Once a
// parameter byte or a second bracket has followed, no key fits any more and the whole remainder is
// dropped, so its digits do not arrive as typed text.
TEST(KeyDecoder, WhatThePauseMakesOfUnfinishedInput) {
  const FlushCase cases[] = {
      {"\x1b\x1b", {Chr(0x1B, 0x01), Chr(0x1B, 0x01)}},
      {"\x1b[", {Ext(0x1A)}},                  // Alt-[
      {"\x1bO", {Ext(0x18)}},                  // Alt-O
      {"\x1b[1;5", {}},                        // cut short: dropped whole
      {"\x1b[[", {}},
      {"x\x1b[2", {Chr('x', 0x2D)}},
      {"\xc3", {}},                            // half a UTF-8 character
      {"\x1b\x1b[1", {}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    std::vector<PcKey> keys;
    decoder.Feed(c.bytes, keys);
    decoder.Flush(keys);
    EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.bytes);
    EXPECT_FALSE(decoder.HasPending());
    // Later input is read afresh.
    keys.clear();
    decoder.Feed("z", keys);
    EXPECT_EQ(keys, std::vector<PcKey>{Chr('z', 0x2C)}) << testing::PrintToString(c.bytes);
  }
}

// Most cases end in an ordinary letter, which shows exactly where decoding picks up again. The
// overlong bytes E0 81 81 would come to 41h if their bits were simply joined, yet no A may appear.
// In the runaway case forty digits have to be swallowed up to the final ~.
TEST(KeyDecoder, BrokenAndUnknownSequencesAreDroppedWhole) {
  ExpectKeys({
      {"unknown", "\x1b[99~x", {Chr('x', 0x2D)}},
      {"unknown", "\x1b[1;5Xy", {Chr('y', 0x15)}},
      {"reply", "\x1b[?1;2cz", {Chr('z', 0x2C)}},        // a device attributes reply
      {"reply", "\x1b[12;40Rz", {Chr('z', 0x2C)}},       // a cursor position reply
      {"private", "\x1b[>0;1Ax", {Chr('x', 0x2D)}},
      {"interrupted", "\x1b[12\x1b[A", {Ext(0x48)}},     // cut by the next sequence
      {"interrupted", "\x1b[1;\rq", {Chr(0x0D, 0x1C), Chr('q', 0x10)}},
      {"ss3", "\x1bO9zq", {Chr('q', 0x10)}},
      {"utf8", "\xc3" "A", {Chr('A', 0x1E)}},            // broken: the lead is dropped
      {"utf8", "\x80\xbf\xff" "b", {Chr('b', 0x30)}},
      {"overlong", "\xe0\x81\x81" "b", {Chr('b', 0x30)}},
      {"runaway", "\x1b[" + std::string(40, '1') + "~b", {Chr('b', 0x30)}},
  });
}

TEST(KeyDecoder, PasteBurstSplitAnywhereGivesTheSameKeys) {
  const std::string chunk = "Grüße, \x1b[A\x1b[1;5C\x1bOP\x1b[[B\x1b" "c\r\t\x7f§x";
  std::string burst;
  for (int i = 0; i < 200; ++i) burst += chunk;
  KeyDecoder reference;
  const std::vector<PcKey> expected = DecodeWhole(burst, reference);
  // One chunk gives 17 keys: seven for the word with its comma and blank, five for the escape
  // sequences, then Enter, Tab, Backspace, § and x. The fixed count keeps the reference from being
  // wrong in the same way as the split runs.
  ASSERT_EQ(expected.size(), 200u * 17u);

  // The seed is fixed, so a failing split comes back on the next run.
  std::mt19937 random(3);
  for (int trial = 0; trial < 20; ++trial) {
    KeyDecoder decoder;
    std::vector<PcKey> keys;
    for (std::size_t at = 0; at < burst.size();) {
      // Pieces of 1 to 64 bytes, cut to what is left. They may end inside an escape sequence or
      // between the bytes of one UTF-8 character.
      const std::size_t length = std::min<std::size_t>(1 + random() % 64, burst.size() - at);
      decoder.Feed(std::string_view(burst).substr(at, length), keys);
      at += length;
    }
    EXPECT_FALSE(decoder.HasPending());
    EXPECT_EQ(keys, expected);
  }
}

// AddSequence refuses what could not work as a sequence: bytes that do not begin with ESC, and a
// sequence without its final byte. An accepted one goes before the built-in reading, so ESC [ 25 ~
// gives 85h here instead of 56h, while ESC [ A, which was not added, still reads as Up.
TEST(KeyDecoder, TerminalSequencesAddedFromTerminfo) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.AddSequence("\x1b[200z", Ext(0x3B)));      // unknown to the built-in reading
  EXPECT_TRUE(decoder.AddSequence("\x1b[[F", Ext(0x40)));
  EXPECT_TRUE(decoder.AddSequence("\x1b[25~", Ext(0x85)));       // overrides a built-in
  EXPECT_FALSE(decoder.AddSequence("\x7f", Ext(0x0E)));          // not an escape sequence
  EXPECT_FALSE(decoder.AddSequence("\x1b[1;5", Ext(0x0E)));      // never complete
  EXPECT_EQ(DecodeWhole("\x1b[200z\x1b[[F\x1b[25~\x1b[A", decoder),
            (std::vector<PcKey>{Ext(0x3B), Ext(0x40), Ext(0x85), Ext(0x48)}));
}

TEST(KeyDecoder, SeedsFromTheTerminfoEntry) {
  KeyDecoder decoder;
  EXPECT_EQ(SeedFromTerminfo(decoder, "no-such-terminal-here"), 0);
  // The result counts the sequences taken from the entry. Zero means that the machine has no xterm
  // entry, which is no fault of the decoder, so the test is skipped.
  const int found = SeedFromTerminfo(decoder, "xterm");
  if (found == 0) GTEST_SKIP() << "no xterm terminfo entry";
  // The ten cursor and editing keys in their plain and five modified forms
  // (kUP, kUP3 .. kUP7, ...), the twelve function keys and back-tab.
  EXPECT_GE(found, 10 * 6 + 12 + 1);
  // After seeding, the usual forms must still give the same keys, whether the entry or the
  // built-in reading supplies them.
  EXPECT_EQ(DecodeWhole("\x1bOA\x1b[1;5C\x1bOP\x1b[Z", decoder),
            (std::vector<PcKey>{Ext(0x48), Ext(0x74), Ext(0x3B), Ext(0x0F)}));
}

}  // namespace
}  // namespace platform::terminal

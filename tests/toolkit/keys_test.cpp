/*
 * Feeds scripted keystrokes to the key reader and the line editor, then checks the returned text,
 * the ending key, the cursor and the screen cells. A test starts a machine, queues keys with
 * Script, calls WaitKey, EditLine or PromptLine, and reads the console and video memory back.
 * Insert mode, the console attribute and the key queue live outside the tests, so they are set
 * before the call that depends on them. The last test uses the fake BIOS instead, to run mono and
 * snow detection against each adapter preset.
 */
#include "toolkit/keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/bios/video_bios.h"
#include "platform/machine/machine.h"
#include "platform/runtime/console.h"
#include "platform/scan_codes.h"
#include "tests/toolkit/fake_video_bios.h"
#include "tests/toolkit/screen_helpers.h"
#include "tests/toolkit/test_machine.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"

namespace toolkit_test {
namespace {

using platform::terminal::PcKey;

// Character byte set and scan code 0, the reverse of Ext, whose zero character byte marks an
// extended key as the PC BIOS does.
PcKey Ch(char c) { return PcKey{static_cast<std::uint8_t>(c), 0}; }
PcKey Ext(std::uint8_t scan) { return PcKey{0, scan}; }
const PcKey Enter{13, 0x1C};
const PcKey Esc{27, 0x01};
const PcKey Backspace{8, 0x0E};
const PcKey Tab{9, 0x0F};
const PcKey Left = Ext(platform::scan::Left);
const PcKey Right = Ext(platform::scan::Right);
const PcKey Home = Ext(platform::scan::Home);
const PcKey End = Ext(platform::scan::End);
const PcKey Del = Ext(platform::scan::Del);
const PcKey Ins = Ext(platform::scan::Ins);
const PcKey Up = Ext(platform::scan::Up);
const PcKey Down = Ext(platform::scan::Down);

// The ending key has to be in the queue before an edit is called, since the edit does not return
// until it has read one such as Enter.
void Script(const std::vector<PcKey>& keys) {
  for (const PcKey& k : keys) platform::ScriptKey(k.character, k.scan);
}

void StartAll(platform::Adapter adapter = platform::Adapter::VgaColour) { StartTestMachine(adapter); }

class KeysTest : public ::testing::Test {
 protected:
  void SetUp() override { StartAll(); }
  void TearDown() override { app::ResetFloors(); }
};

TEST_F(KeysTest, WaitKeyTellsExtendedKeysFromCharacters) {
  struct Case {
    PcKey key;
    std::uint8_t code;
    bool extended;
  };
  // Left and 'K' both yield 0x4B, so the code alone is ambiguous and ExtendedKey has to be asked
  // after each WaitKey.
  const Case cases[] = {{Left, 0x4B, true}, {Ch('K'), 0x4B, false}, {Ext(0x3B), 0x3B, true},
                        {Enter, 13, false}, {Ch('\x84'), 0x84, false}};
  for (const Case& c : cases) {
    Script({c.key});
    const int idle_before = platform::IdleCallCount();
    EXPECT_EQ(toolkit::WaitKey(), c.code);
    EXPECT_EQ(toolkit::ExtendedKey(), c.extended) << int(c.code);
    EXPECT_GE(platform::IdleCallCount(), idle_before + 1) << "the idle call comes before the poll";
    EXPECT_EQ(platform::KeysWaiting(), 0u) << "both reads of an extended key are taken";
  }
}

TEST_F(KeysTest, UpperCaseOnlyTouchesAsciiLetters) {
  // The neighbours of the letter range catch a bound that is off by one: '{' is 0x7B, just above
  // 'z', and the backtick in the next string is 0x60, just below 'a'.
  EXPECT_EQ(toolkit::UpperCase("Ab1{"), "AB1{");
  EXPECT_EQ(toolkit::UpperCase("z\x84`a@"), "Z\x84`A@");
  EXPECT_EQ(toolkit::UpperCase("").Length(), 0);
  // Every byte value, at every position of the eight-byte steps and the tail.
  for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 255u}) {
    // Start values advance by the length, so the strings join up to cover 0 to 255. Length 255
    // needs a second string starting at 255, and the mask wraps its next character to 0.
    for (int first = 0; first < 256; first += static_cast<int>(length)) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += static_cast<char>((first + i) & 0xFF);
      std::string expected = text;
      // The expected text comes from a plain a to z range rather than std::toupper, so the locale
      // has no say in it.
      for (char& ch : expected) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 0x20);
      }
      EXPECT_EQ(toolkit::UpperCase(platform::String(text)).Str(), expected) << length << " from " << first;
    }
  }
}

constexpr std::uint8_t FieldX = 10;
constexpr std::uint8_t FieldY = 5;

// One scripted edit. max_len is the width of the field in cells, and end_key is what EditLine
// reports through its key argument: a character code such as 13 or 27, or the scan code of an
// extended key, such as 0x48 for Up.
struct EditCase {
  const char* name;
  const char* initial;
  std::int16_t max_len;
  bool insert;
  std::vector<PcKey> keys;
  const char* result;
  std::uint8_t end_key;
  int cursor_column;  // console column after the edit; 0: not checked
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EditLineTest : public KeysTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditLineTest, EditsAsTheKeysSay) {
  const EditCase& c = GetParam();
  // Set for each case because the mode outlives an edit, as InsModeHoldsFromOneEditToTheNext
  // shows.
  toolkit::SetInsertMode(c.insert);
  platform::SetConsoleAttr(0x1F);
  Script(c.keys);
  std::uint8_t key = 0;
  const platform::String result = toolkit::EditLine(FieldX, FieldY, c.max_len, c.initial, key);
  EXPECT_EQ(result.Str(), c.result);
  EXPECT_EQ(key, c.end_key);
  EXPECT_EQ(platform::KeysWaiting(), 0u) << "the edit ended on its last key";
  // The field begins at column 10, so 0 cannot be a real cursor column and is free to mean
  // unchecked.
  if (c.cursor_column != 0) {
    EXPECT_EQ(platform::ConsoleWhereX(), c.cursor_column);
  }
  EXPECT_EQ(platform::ConsoleWhereY(), FieldY);
  // The field shows the text; after a shortening edit the rest was blanked.
  const std::string shown = RowText(FieldX, FieldY, static_cast<int>(std::string(c.result).size()));
  EXPECT_EQ(shown, c.result);
}

// Cursor columns are FieldX plus the zero-based position in the text: after "abcx" the cursor
// stands on 14. Typing straight away replaces the offer, while a cursor key first turns typing
// into an edit of it. In a full field, overwriting stays on the last cell: after End, 'x' and then
// 'y' both land on column 12, which gives "aby".
INSTANTIATE_TEST_SUITE_P(
    Keys, EditLineTest,
    ::testing::Values(
        EditCase{"first typed key replaces the offer", "abc", 10, true, {Ch('x'), Enter}, "x", 13, FieldX + 1},
        EditCase{"end then type appends", "abc", 10, true, {End, Ch('x'), Enter}, "abcx", 13, FieldX + 4},
        EditCase{"left then type inserts", "abc", 10, true, {Left, Ch('x'), Enter}, "abxc", 13, FieldX + 3},
        EditCase{"left then type overwrites", "abc", 10, false, {Left, Ch('x'), Enter}, "abx", 13, FieldX + 3},
        EditCase{"esc gives back the offer", "abc", 10, true, {Backspace, Ch('q'), Esc}, "abc", 27, 0},
        EditCase{"up ends keeping the edit", "abc", 10, true, {Backspace, Up}, "ab", 0x48, 0},
        EditCase{"down ends keeping the edit", "abc", 10, true, {End, Ch('d'), Down}, "abcd", 0x50, 0},
        EditCase{"H and P are text", "", 10, true, {Ch('H'), Ch('P'), Enter}, "HP", 13, 0},
        EditCase{"full field drops inserts", "abc", 3, true, {Home, Ch('x'), Ch('y'), Enter}, "abc", 13, FieldX},
        EditCase{"overwrite on the last cell stays there", "abc", 3, false, {End, Ch('x'), Ch('y'), Enter}, "aby",
                 13, FieldX + 2},
        EditCase{"full offer: cursor after the field", "abc", 3, true, {Enter}, "abc", 13, FieldX + 3},
        EditCase{"full offer: first typed replaces", "abc", 3, true, {Ch('z'), Enter}, "z", 13, FieldX + 1},
        EditCase{"full offer: left then overwrite", "abc", 3, false, {Left, Ch('z'), Enter}, "abz", 13, FieldX + 2},
        EditCase{"full offer: left then insert drops", "abc", 3, true, {Left, Ch('z'), Enter}, "abc", 13,
                 FieldX + 2},
        EditCase{"backspace at position 1 does nothing", "abc", 10, true, {Home, Backspace, Enter}, "abc", 13,
                 FieldX},
        EditCase{"backspace after the last deletes it", "abc", 10, true, {Backspace, Enter}, "ab", 13, FieldX + 2},
        EditCase{"backspace in the middle", "abcd", 10, true, {Left, Backspace, Enter}, "abd", 13, FieldX + 2},
        EditCase{"del after the last deletes nothing", "abc", 10, true, {Del, Enter}, "abc", 13, FieldX + 3},
        EditCase{"del at home", "abc", 10, true, {Home, Del, Enter}, "bc", 13, FieldX},
        EditCase{"right stops after the last character", "ab", 5, false,
                 {Home, Right, Right, Right, Right, Ch('x'), Enter}, "abx", 13, FieldX + 3},
        EditCase{"right stops on the field's last cell", "abc", 3, false,
                 {Home, Right, Right, Right, Ch('x'), Enter}, "abx", 13, FieldX + 2},
        EditCase{"end with a full field sits on the last character", "abcde", 5, true, {Home, End, Enter}, "abcde",
                 13, FieldX + 4},
        EditCase{"home then type inserts in front", "abc", 10, true, {Home, Ch('x'), Enter}, "xabc", 13,
                 FieldX + 1},
        EditCase{"text from blank through brace", "abc", 10, true, {Ch(' '), Ch('A'), Ch('}'), Enter}, " A}", 13,
                 FieldX + 3},
        EditCase{"never text: below blank", "abc", 10, true, {Ch('\x1F'), Ch('\x07'), Ch('\x1A'), Enter}, "abc", 13,
                 FieldX + 3},
        EditCase{"never text: tilde, DEL, 128 and up, tab", "abc", 10, true,
                 {Ch('~'), Ch('\x7F'), Ch('\x84'), Ch('\xFF'), Tab, Ch('\x01'), Enter}, "abc", 13, FieldX + 3},
        EditCase{"an extended key with a letter's code is no text", "abc", 10, true, {Ext(0x41), Ext(0x20), Enter},
                 "abc", 13, FieldX + 3},
        EditCase{"first key arrow keeps the offer, later typing edits", "abc", 10, true,
                 {Left, Left, Left, Ch('x'), Enter}, "xabc", 13, FieldX + 1}),
    [](const ::testing::TestParamInfo<EditCase>& info) {
      std::string name;
      // GoogleTest wants unique parameter names without blanks or punctuation, so "del at home"
      // becomes del_at_home. Two names differing in punctuation alone would collide. The cast is
      // needed because std::isalnum is undefined for negative values.
      for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST_F(KeysTest, EscShowsTheOfferFollowedByBlanks) {
  platform::SetConsoleAttr(0x1F);
  // End makes the typed characters append, so the field holds "abcxy" when Esc arrives and the
  // last two cells have to be blanked again.
  Script({End, Ch('x'), Ch('y'), Esc});
  std::uint8_t key = 0;
  EXPECT_EQ(toolkit::EditLine(FieldX, FieldY, 8, "abc", key), "abc");
  EXPECT_EQ(key, 27);
  EXPECT_EQ(RowText(FieldX, FieldY, 8), "abc     ");
}

TEST_F(KeysTest, FirstTypedKeyBlanksTheWholeField) {
  platform::SetConsoleAttr(0x1F);
  // Fills the row with '#', so that column 16, the first cell after the six-cell field, betrays
  // blanking that runs too far.
  toolkit::WriteAttrStr(1, FieldY, 0x07, platform::String(std::string(80, '#')));
  Script({Ch('x'), Enter});
  std::uint8_t key = 0;
  toolkit::EditLine(FieldX, FieldY, 6, "abcdef", key);
  EXPECT_EQ(RowText(FieldX, FieldY, 6), "x     ");
  EXPECT_EQ(CharAt(FieldX + 6, FieldY), '#') << "nothing beyond the field";
}

// The three edits build on each other. Ins toggles, so the start must be insert mode: the first
// edit turns it off, the second therefore overwrites the 'c', and the third turns it on again
// before typing and gets "abxc".
TEST_F(KeysTest, InsModeHoldsFromOneEditToTheNext) {
  ASSERT_TRUE(toolkit::InsertMode());
  std::uint8_t key = 0;
  Script({Ins, Enter});
  toolkit::EditLine(FieldX, FieldY, 10, "abc", key);
  EXPECT_FALSE(toolkit::InsertMode());
  Script({Left, Ch('x'), Enter});
  EXPECT_EQ(toolkit::EditLine(FieldX, FieldY, 10, "abc", key), "abx");
  Script({Ins, Left, Ch('x'), Enter});
  EXPECT_EQ(toolkit::EditLine(FieldX, FieldY, 10, "abc", key), "abxc");
  EXPECT_TRUE(toolkit::InsertMode());
}

TEST_F(KeysTest, UnderlineCursorWhileEditing) {
  Script({Enter});
  std::uint8_t key = 0;
  // Hidden beforehand, so that the normal shape found afterwards must come from the edit.
  toolkit::HideCursor();
  toolkit::EditLine(FieldX, FieldY, 10, "abc", key);
  EXPECT_EQ(platform::VideoBios().cursor_shape, 0x0607);
}

// Looks at the screen while the editor waits for its next key.
struct Peek {
  std::uint8_t field_attr = 0;
  std::uint8_t prompt_attr = 0;
  std::string field;
};
// The starved handler takes no arguments, so it and the test meet in this one record. The test
// clears it before each case, or a handler that never ran would pass on old values.
Peek& Peeked() {
  static Peek peek;
  return peek;
}
constexpr std::uint8_t PromptX = 1;
constexpr std::uint8_t PromptY = 25;
// Runs when the editor finds the key queue empty, which is the moment to catch the colours used
// during editing. It then queues Enter so that the edit can end, and unhooks itself so that a
// later shortage does not queue another.
bool PeekThenEnter() {
  Peeked().prompt_attr = AttrAt(PromptX, PromptY);
  // The prompt " Find:" takes six cells, so the field starts at column 7.
  Peeked().field_attr = AttrAt(PromptX + 6, PromptY);
  Peeked().field = RowText(PromptX + 6, PromptY, 5);
  platform::ScriptKey(13, 0x1C);
  platform::SetKeyStarvedHandler(nullptr);
  return true;
}

TEST(PromptLineTest, FieldColourWhileEditingThenTheCallersAttribute) {
  struct Case {
    platform::Adapter adapter;
    std::uint8_t caller_attr;
    std::uint8_t prompt_attr;
    std::uint8_t field_attr;
  };
  // During the edit the prompt keeps the caller's background, drops the blink bit and turns bright
  // white: 0xC2 becomes 0x4F. The field has its own colour, 0x1F on a colour adapter and 0x70 on
  // mono, whatever the caller's attribute.
  const Case cases[] = {{platform::Adapter::VgaColour, 0x1E, 0x1F, 0x1F},
                        {platform::Adapter::VgaColour, 0xC2, 0x4F, 0x1F},
                        {platform::Adapter::Mono, 0x07, 0x0F, 0x70}};
  for (const Case& c : cases) {
    StartAll(c.adapter);
    Peeked() = Peek{};
    platform::SetConsoleAttr(c.caller_attr);
    toolkit::WriteAttrStr(1, PromptY, 0x00, platform::String(std::string(80, '#')));
    platform::SetKeyStarvedHandler(PeekThenEnter);
    // No ending key is queued on purpose. Once both Backspaces are used up the editor runs dry,
    // and the handler sees "ab" with three blanks.
    Script({Backspace, Backspace});
    platform::String answer = "abcd";
    std::uint8_t key = 0;
    toolkit::PromptLine(PromptX, PromptY, 5, " Find:", answer, key);
    EXPECT_EQ(Peeked().prompt_attr, c.prompt_attr);
    EXPECT_EQ(Peeked().field_attr, c.field_attr);
    EXPECT_EQ(Peeked().field, "ab   ");
    EXPECT_EQ(answer, "ab");
    EXPECT_EQ(key, 13);
    EXPECT_EQ(RowText(1, PromptY, 11), " Find:ab   ");
    for (int x = 1; x <= 11; ++x) EXPECT_EQ(AttrAt(x, PromptY), c.caller_attr) << x;
    EXPECT_EQ(CharAt(12, PromptY), '#') << "nothing past the field";
    EXPECT_EQ(platform::ConsoleAttr(), c.caller_attr);
    // Six prompt cells and five field cells fill columns 1 to 11, so the cursor ends on 12 even
    // though the answer has two characters.
    EXPECT_EQ(platform::ConsoleWhereX(), 12);
  }
  app::ResetFloors();
}

TEST(PromptLineTest, EscRestoresTheAnswerAndBlanksTheRestInTheCallersAttribute) {
  StartAll();
  platform::SetConsoleAttr(0x4E);
  Script({End, Ch('z'), Ch('z'), Esc});
  platform::String answer = "ab";
  std::uint8_t key = 0;
  toolkit::PromptLine(1, 25, 6, "Q?", answer, key);
  EXPECT_EQ(answer, "ab");
  EXPECT_EQ(key, 27);
  // Two prompt cells plus six field cells: the offer "ab", then four blanks, two of them over the
  // typed z's.
  EXPECT_EQ(RowText(1, 25, 8), "Q?ab    ");
  for (int x = 1; x <= 8; ++x) EXPECT_EQ(AttrAt(x, 25), 0x4E);
  app::ResetFloors();
}

TEST(ConsoleSnowCheckTest, OnExactlyForACgaInAColourMode) {
  struct Case {
    const char* name;
    void (*adapter)(FakeVideoBios&);
    std::uint8_t mode;
    bool mono_mode;
    bool snow;
  };
  const Case cases[] = {
      {"cga mode 3", AsCga, 3, false, true}, {"cga mode 2", AsCga, 2, false, true},
      {"cga-like bios in mode 7", AsCga, 7, true, false}, {"mono adapter", AsMonoAdapter, 7, true, false},
      {"ega", AsEga, 3, false, false}, {"vga", AsVga, 3, false, false}, {"mcga", AsMcga, 3, false, false},
  };
  for (const Case& c : cases) {
    InstallFakeVideoBios();
    // The preset goes before the mode because AsMonoAdapter sets a mode itself. The case's mode
    // then has the last word, which lets AsCga run in mode 7.
    c.adapter(Bios());
    Bios().mode = c.mode;
    toolkit::ResetKeysState();
    // Starts from the opposite of the expected value, so detection has to write the flag both when
    // it turns on and when it turns off.
    platform::SetConsoleSnowCheck(!c.snow);
    toolkit::DetectMonoMode();
    EXPECT_EQ(toolkit::IsMonoMode(), c.mono_mode) << c.name;
    EXPECT_EQ(platform::ConsoleSnowCheck(), c.snow) << c.name;
  }
  app::ResetFloors();
}

}  // namespace
}  // namespace toolkit_test

// The bytes of one output line of a sent file, from fixture line texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/send_file.h"

namespace output {
namespace {

// `written` is the expected return value and `expected` the text appended, which is empty for a
// line left out. The texts are std::string so that a row can hold a NUL byte in the middle.
struct SentCase {
  const char* name;
  std::string text;
  bool is_cell_line;
  std::string margin;
  bool written;
  std::string expected;
};

TEST(SentLine, MappingTable) {
  // Literals such as "\x06" "b" are split because b is a hex digit and would otherwise be read as
  // part of the escape.
  const std::vector<SentCase> cases = {
      {"plain text as stored", "abc \xB3\xC4", false, "", true, "abc \xB3\xC4"},
      {"on codes become <", "\x06" "b\x10" "i\x03" "u", false, "", true, "<b<i<u"},
      {"off codes become >", "b\x05i\x11u\x04", false, "", true, "b>i>u>"},
      {"form feed becomes a blank", "a\fb", false, "", true, "a b"},
      {"page-break char is dropped", "a~b~", false, "", true, "ab"},
      {"a line of only the page-break char is empty", "~", false, "", true, ""},
      {"other control bytes are kept", std::string("a\x01\x1B\x00z", 5), false, "", true,
       std::string("a\x01\x1B\x00z", 5)},
      {"screen-only plain line is left out", "-C-hidden", false, "", false, ""},
      {"screen-only text in a cell line is written", "-C-cells", true, "", true, "-C-cells"},
      {"prefix not at the start does not hide", " -C-x", false, "", true, " -C-x"},
      {"run marker is written whole", "[X -P:PROG a]run it", false, "", true, "[X -P:PROG a]run it"},
      {"margin goes in front", "text", false, "    ", true, "    text"},
      {"screen-only line is left out with a margin too", "-C-x", false, "    ", false, ""},
      {"margin and codes", "\x06" "b", false, "  ", true, "  <b"},
  };
  for (const auto& c : cases) {
    // Starting with text in the buffer shows that the call appends, and that a line left out
    // changes nothing.
    std::string out = "prior";
    EXPECT_EQ(AppendSentLine(c.text, c.is_cell_line, c.margin, '~', out), c.written) << c.name;
    EXPECT_EQ(out, "prior" + c.expected) << c.name;
  }
}

TEST(SentLine, CutTo255AfterTheMargin) {
  const std::string text(300, 'x');
  std::string out;
  ASSERT_TRUE(AppendSentLine(text, false, "    ", '~', out));
  // The margin counts towards the limit: 4 blanks and 251 characters make 255.
  EXPECT_EQ(out, "    " + std::string(251, 'x'));
  // Dropped page-break chars do not make room for more text.
  out.clear();
  ASSERT_TRUE(AppendSentLine(std::string(10, '~') + text, false, "", '~', out));
  // The cut is taken on the stored text: 255 characters include the ten dropped ones, so 245
  // remain.
  EXPECT_EQ(out, std::string(245, 'x'));
}

TEST(SentLine, MappedByteEqualToPageBreakCharIsDropped) {
  // A document whose page-break char is '<' loses its on codes with it.
  std::string out;
  // The code 06h first becomes '<' and is then dropped as the page-break char, while 05h becomes
  // '>' and stays.
  ASSERT_TRUE(AppendSentLine("\x06" "b\x05", false, "", '<', out));
  EXPECT_EQ(out, "b>");
}

}  // namespace
}  // namespace output

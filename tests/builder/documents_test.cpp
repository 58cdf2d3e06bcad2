// The three real documents: they build, pass every check, hold the block
// values the programs are made with, and together use every stored-line form.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "document/format.h"
#include "tests/builder/real_documents.h"
#include "tools/docbuilder/reader.h"

namespace {

namespace fmt = document::format;
using buildertest::GetRealDocuments;

// Compares the built images of vardrel, pellune and skorrin with fixed values and with their own
// sources, and checks a help text by itself. The fixture's tests share the result of
// GetRealDocuments, whose names, sources and images are parallel: one index means one document in
// all three. Stored lines, parts and sections are numbered from 1 and the vectors from 0, hence
// the + 1 at the calls. Two tests gather labels of what the texts use in a set and then look up
// the required ones, so a form or option that drops out of the texts fails here.
class RealDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& real = GetRealDocuments();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test indexes images or
    // sources after a failed build.
    ASSERT_TRUE(real.problems.empty()) << docbuilder::FormatProblem(real.problems.front());
  }
};

struct BlockValues {
  const char* name;
  int part_count;
  int colour_set_index;
  int banner_line_count;
  int menu_style;
  int section_count;
  std::vector<int> part_last_line;
  std::vector<int> section_start;  // all of them, or only the first and the last
  bool only_first_and_last;
};

// From here on the plain name means this array, which hides the struct; naming the type again
// takes "struct BlockValues".
const BlockValues BlockValues[] = {
    {"vardrel", 3, 17, 3, 7, 8, {2651, 5303, 7773}, {2, 25, 1046, 2578, 3913, 5183, 6442, 7753}, false},
    {"pellune", 1, 17, 3, 15, 7, {1746}, {2, 223, 455, 771, 964, 1469, 1727}, false},
    {"skorrin", 1, 10, 2, 11, 21, {1590}, {2, 1570}, true},
};

TEST_F(RealDocumentsTest, BlockValuesAreThoseOfTheirPrograms) {
  const auto& real = GetRealDocuments();
  for (const auto& expected : BlockValues) {
    SCOPED_TRACE(expected.name);
    const auto& block = real.images[real.IndexOf(expected.name)].block;
    // Fields of two bytes go through word; block[...] reads a field of one byte.
    auto word = [&](std::size_t offset) { return docbuilder::ReadWord(block, offset); };
    EXPECT_EQ(block[fmt::PartCount], expected.part_count);
    EXPECT_EQ(block[fmt::LeftMargin], 0);
    EXPECT_EQ(block[fmt::ColourSetIndex], expected.colour_set_index);
    // Seven bytes in a row, the same in all three documents. The 7 in the comparison has to follow
    // the length of this list.
    const std::uint8_t own[] = {0x80, 0x07, 0x0C, 0x0A, 0x0E, 0x1F, 0x30};
    EXPECT_TRUE(std::equal(own, own + 7, block.begin() + fmt::OwnStatusAttr));
    EXPECT_EQ(block[fmt::BannerLineCount], expected.banner_line_count);
    EXPECT_EQ(block[fmt::MenuStyle], expected.menu_style);
    EXPECT_EQ(block[fmt::SectionTitleCount], expected.section_count);
    EXPECT_EQ(block[fmt::SectionCount], expected.section_count);
    // Goes through the unused slots too: for pellune the first bound is 1746 and each slot after
    // it must be 0.
    for (std::size_t k = 0; k < fmt::MaxTextParts; ++k) {
      const int bound = k < expected.part_last_line.size() ? expected.part_last_line[k] : 0;
      EXPECT_EQ(word(fmt::PartLastLineOffset(k + 1)), bound) << "part " << k + 1;
    }
    EXPECT_EQ(word(fmt::LineCount), expected.part_last_line.back());
    if (expected.only_first_and_last) {
      EXPECT_EQ(word(fmt::SectionStartOffset(1)), expected.section_start.front());
      EXPECT_EQ(word(fmt::SectionStartOffset(expected.section_count)), expected.section_start.back());
    } else {
      // Checks as many starts as the table lists, so a row without the flag has to list every
      // section.
      for (std::size_t k = 0; k < expected.section_start.size(); ++k) {
        EXPECT_EQ(word(fmt::SectionStartOffset(k + 1)), expected.section_start[k]) << "section " << k + 1;
      }
    }
    EXPECT_EQ(block[fmt::TextPacked], 1);
    EXPECT_EQ(block[fmt::InfoLineCount], 10);
    EXPECT_EQ(block[fmt::PageBreakChar], 0x7E);
    EXPECT_EQ(block[fmt::OwnMenuScreen], 0);
    // Looks at the first byte only; with OwnMenuScreen 0 it still holds the filler value.
    EXPECT_EQ(block[fmt::OwnMenuLines], fmt::Filler);
  }
}

TEST_F(RealDocumentsTest, EveryLineReadsBackAsItsSourceText) {
  const auto& real = GetRealDocuments();
  for (std::size_t d = 0; d < real.names.size(); ++d) {
    const auto view = docbuilder::ViewOf(real.images[d]);
    const auto& lines = real.sources[d].lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Fatal on purpose of reporting: the first differing line ends the test, so one shift in the
      // text does not print thousands of failures.
      ASSERT_EQ(docbuilder::DecodeLine(view, i + 1, true), lines[i].plain)
          << real.names[d] << " line " << i + 1 << " (source line " << lines[i].source_line << ")";
    }
    EXPECT_TRUE(docbuilder::CheckDocumentImage(real.images[d], real.names[d]).empty()) << real.names[d];
  }
}

// The set is shared by the three documents, so a form may be absent from one as long as another
// has it.
TEST_F(RealDocumentsTest, TogetherTheyUseEveryStoredLineForm) {
  const auto& real = GetRealDocuments();
  std::set<std::string> seen;
  for (std::size_t d = 0; d < real.names.size(); ++d) {
    const auto view = docbuilder::ViewOf(real.images[d]);
    for (std::size_t i = 0; i < real.sources[d].lines.size(); ++i) {
      const auto& line = real.sources[d].lines[i];
      const std::string stored = docbuilder::StoredBytes(view, i + 1);
      switch (line.form) {
        case docbuilder::LineForm::Plain:
          // A Plain line counts as packed only when a stored byte reaches FirstWordCode. The cast
          // matters where char is signed, since high bytes would compare as negative numbers.
          if (std::any_of(stored.begin(), stored.end(),
                          [](char c) { return static_cast<std::uint8_t>(c) >= fmt::FirstWordCode; })) {
            seen.insert("packed");
          }
          break;
        case docbuilder::LineForm::Raw: seen.insert("raw"); break;
        case docbuilder::LineForm::Cells: seen.insert("cells"); break;
        case docbuilder::LineForm::CellsWithAttr: seen.insert("cells with attributes"); break;
      }
      if (line.form == docbuilder::LineForm::Plain || line.form == docbuilder::LineForm::Raw) {
        // Labels each byte by its decimal value, so "~" gives "byte 126". Values outside the list
        // below are gathered but not looked up.
        for (const char c : line.text) seen.insert("byte " + std::to_string(static_cast<std::uint8_t>(c)));
        if (line.prefix == "-C-") seen.insert("screen only");
        if (line.prefix.starts_with("[X")) seen.insert("run marker");
      } else {
        // This d is a digit character and hides the document index d inside the loop.
        for (const char d : std::string("12345")) {
          // An escape is two zero bytes and an ASCII digit, 00 00 33h for "escape 3". The length 2
          // is needed: without it the string would end at the first zero and be empty.
          if (stored.find(std::string("\0\0", 2) + d) != std::string::npos) seen.insert(std::string("escape ") + d);
        }
      }
    }
  }
  for (const char* form : {"packed", "raw", "cells", "cells with attributes", "screen only", "run marker",
                           "byte 3", "byte 4", "byte 5", "byte 6", "byte 16", "byte 17", "byte 9", "byte 12",
                           "byte 126", "escape 1", "escape 2", "escape 3", "escape 4", "escape 5"}) {
    EXPECT_TRUE(seen.count(form)) << form;
  }
}

// Program name and options of a marker line, as the launcher splits it.
struct Marker {
  // In capitals and without arguments, ready to compare with the names in the test below.
  std::string program;
  bool no_pause = false;
  bool no_swap = false;
};

// Expects "[X", options, a colon, the command and "]". From "[X-P:pellune 5]" the colon is at 4,
// the options are "-P", the command is "pellune 5" and the program becomes PELLUNE.
Marker SplitMarker(const std::string& marker) {
  Marker m;
  const std::size_t colon = marker.find(':');
  const std::string options = marker.substr(2, colon - 2);
  m.no_pause = options.find("-P") != std::string::npos || options.find("-p") != std::string::npos;
  m.no_swap = options.find("-S") != std::string::npos || options.find("-s") != std::string::npos;
  std::string program = marker.substr(colon + 1, marker.find(']') - colon - 1);
  // Without a blank find gives npos, and substr then keeps the whole name.
  program = program.substr(0, program.find(' '));
  // toupper is undefined for negative values other than EOF, hence the step through unsigned char.
  for (char& c : program) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  m.program = program;
  return m;
}

TEST_F(RealDocumentsTest, MainIndexStartsTheOtherProgramsWithEveryOption) {
  const auto& real = GetRealDocuments();
  std::set<std::string> seen;
  for (const auto& line : real.sources[real.IndexOf("vardrel")].lines) {
    if (!line.prefix.starts_with("[X")) continue;
    const Marker m = SplitMarker(line.prefix);
    const bool known = m.program == "PELLUNE" || m.program == "SKORRIN";
    // Any name but the two other documents counts as missing, whatever its options.
    if (!known) {
      seen.insert("missing program");
      continue;
    }
    // "[X-P:PELLUNE]" becomes "PELLUNE -P swap", spelled as in the list below.
    seen.insert(m.program + (m.no_pause ? " -P" : " pause") + (m.no_swap ? " -S" : " swap"));
  }
  for (const char* expected : {"PELLUNE pause swap", "PELLUNE -P swap", "PELLUNE pause -S", "SKORRIN pause swap",
                               "SKORRIN -P -S", "missing program"}) {
    EXPECT_TRUE(seen.count(expected)) << expected;
  }
}

TEST_F(RealDocumentsTest, PartsHaveRoomLeft) {
  const auto& real = GetRealDocuments();
  for (std::size_t d = 0; d < real.names.size(); ++d) {
    for (std::size_t k = 0; k < real.images[d].parts.size(); ++k) {
      // A part filled to its last byte still passes.
      EXPECT_LE(real.images[d].part_bytes_used[k], fmt::TextPartSize) << real.names[d] << " part " << k + 1;
      // The rest of a part after its last line is zero.
      const auto& part = real.images[d].parts[k];
      // For a full part the range is empty, and all_of is true for it.
      EXPECT_TRUE(std::all_of(part.begin() + real.images[d].part_bytes_used[k], part.end(),
                              [](std::uint8_t b) { return b == 0; }));
    }
  }
}

TEST(HelpFile, IsOnePageOfDosText) {
  // Binary mode keeps CR LF as stored, which the loop below depends on.
  std::ifstream in(std::string(DOCUMENTS_DIR) + "/HELP.DOC", std::ios::binary);
  ASSERT_TRUE(in);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string content = buffer.str();
  ASSERT_FALSE(content.empty());
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each round takes one line and steps over its CR LF; after "ab" with CR at 2, start becomes 4,
  // the end of the content.
  while (start < content.size()) {
    const std::size_t cr = content.find('\r', start);
    ASSERT_NE(cr, std::string::npos) << "last line has no CR";
    // Keeps the next check from reading past the end when CR is the last byte.
    ASSERT_LT(cr + 1, content.size());
    ASSERT_EQ(content[cr + 1], '\n') << "line " << lines.size() + 1 << " does not end with CR LF";
    lines.push_back(content.substr(start, cr - start));
    start = cr + 2;
  }
  EXPECT_LE(lines.size(), 21u);
  bool has_key_part = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 78u) << "line " << i + 1;
    for (const char c : lines[i]) {
      // Where char is signed, bytes from 80h up are negative and fail the first comparison; where
      // it is unsigned they fail the second. A TAB fails too.
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "line " << i + 1 << " holds a control or non-ASCII byte";
    }
    // The help page shows a line up to its first colon in the key colour:
    // keys and short labels stand there, never half a sentence.
    const std::size_t colon = lines[i].find(':');
    if (colon != std::string::npos) {
      // The colon's index is the length of the text before it, so a label may have up to 24
      // characters.
      EXPECT_LE(colon, 24u) << "line " << i + 1 << ": " << lines[i];
    }
    has_key_part = has_key_part || colon != std::string::npos;
  }
  // Without this, a page with no colon at all would pass the label check unnoticed.
  EXPECT_TRUE(has_key_part);
}

}  // namespace

// The documents as a reader reads them: boxes drawn with box characters are
// closed rectangles, two-column tables line up, a whole print starts with a
// full page, and the indexes read like a real magazine's: no title twice, a
// follow-up after the first article on its subject and news of an arrival
// before any, a regular column once an issue, shows in the order of their
// dates under names that fit their month. Each check runs on a small source
// that shows its fault, then on the real documents.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/format.h"
#include "tests/builder/index_lists.h"
#include "tests/builder/real_documents.h"
#include "tools/docbuilder/source.h"

namespace {

namespace fmt = document::format;
using buildertest::GetRealDocuments;

// A line as the screen shows it, in code page 437: the hidden prefix left
// out, TAB as 8 blanks, no attribute codes or page-break character.
std::string ScreenText(const docbuilder::SourceLine& line) {
  if (line.form == docbuilder::LineForm::Cells || line.form == docbuilder::LineForm::CellsWithAttr) {
    return line.plain;
  }
  std::string out;
  for (const char ch : line.text) {
    const auto b = static_cast<std::uint8_t>(ch);
    const bool attr = b == fmt::AttrBoldOn || b == fmt::AttrBoldOff || b == fmt::AttrItalicOn ||
                      b == fmt::AttrItalicOff || b == fmt::AttrUnderlineOn || b == fmt::AttrUnderlineOff;
    if (b == fmt::Tab) {
      out.append(8, ' ');
    } else if (b == fmt::FormFeed) {
      out += ' ';
    } else if (!attr && b != 0x7E) {
      out += ch;
    }
  }
  return out;
}

std::vector<std::string> ScreenLines(const docbuilder::DocumentSource& source) {
  std::vector<std::string> lines;
  for (const auto& line : source.lines) lines.push_back(ScreenText(line));
  return lines;
}

// The lines of a text written in the documents' markup (a document of one section).
docbuilder::DocumentSource Parse(const std::string& text) {
  docbuilder::DocumentSource source;
  docbuilder::Problems problems;
  docbuilder::ParseText("t.txt", text, source, problems);
  EXPECT_TRUE(problems.empty()) << docbuilder::FormatProblem(problems.front());
  return source;
}

// ---------------------------------------------------------------------------
// Boxes

struct BoxStyle {
  std::uint8_t top_left, top_right, bottom_left, bottom_right, across, down;
};
// Single and double lines, in code page 437.
constexpr BoxStyle BoxStyles[] = {{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3}, {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}};

std::uint8_t At(const std::string& line, std::size_t column) {
  return column < line.size() ? static_cast<std::uint8_t>(line[column]) : ' ';
}

// Every box whose top row is a corner, a run of lines and a corner: its
// sides stand in the columns of the top corners on every row down to a
// bottom row just as wide. Answers "line N: ..." for each fault.
std::vector<std::string> BoxFaults(const std::vector<std::string>& lines) {
  std::vector<std::string> faults;
  for (std::size_t top = 0; top < lines.size(); ++top) {
    for (std::size_t left = 0; left < lines[top].size(); ++left) {
      for (const BoxStyle& style : BoxStyles) {
        if (At(lines[top], left) != style.top_left) continue;
        std::size_t right = left + 1;
        while (At(lines[top], right) == style.across) ++right;
        if (right == left + 1 || At(lines[top], right) != style.top_right) continue;
        const std::string where =
            " (box from line " + std::to_string(top + 1) + " column " + std::to_string(left + 1) + ")";
        std::size_t row = top + 1;
        for (; row < lines.size() && At(lines[row], left) == style.down; ++row) {
          if (At(lines[row], right) != style.down) {
            faults.push_back("line " + std::to_string(row + 1) + ": no side in column " + std::to_string(right + 1) +
                             where);
          }
        }
        if (row == lines.size() || At(lines[row], left) != style.bottom_left) {
          faults.push_back("line " + std::to_string(row + 1) + ": no bottom corner in column " +
                           std::to_string(left + 1) + where);
          continue;
        }
        std::size_t end = left + 1;
        while (At(lines[row], end) == style.across) ++end;
        if (end != right || At(lines[row], right) != style.bottom_right) {
          faults.push_back("line " + std::to_string(row + 1) + ": the bottom row ends in column " +
                           std::to_string(end + 1) + ", not " + std::to_string(right + 1) + where);
        }
      }
    }
  }
  return faults;
}

struct BoxCase {
  const char* name;
  std::string text;
  std::vector<std::string> faults;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class BoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxTest, FindsEveryRowOutOfLine) {
  EXPECT_EQ(BoxFaults(ScreenLines(Parse(GetParam().text))), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BoxTest,
    ::testing::Values(
        BoxCase{"Closed", "┌──┐\n│ab│\n└──┘\n", {}},
        BoxCase{"TwoSideBySideAfterATab", "{tab}╔═╗ ┌┐\n{tab}║x║ ││\n{tab}╚═╝ └┘\n", {}},
        BoxCase{"CellRows",
                "{cellsattr} 1F,╔,1 1F,═,3 1F,╗,1\n{cellsattr} 1E,║,1 1E,#20,3 1E,║,1\n"
                "{cellsattr} 1F,╚,1 1F,═,3 1F,╝,1\n",
                {}},
        // A middle row one cell short of its frame.
        BoxCase{"MiddleRowShort",
                "{cellsattr} 1F,╔,1 1F,═,4 1F,╗,1\n{cellsattr} 1E,║,1 1E,#20,3 1E,║,1\n"
                "{cellsattr} 1F,╚,1 1F,═,4 1F,╝,1\n",
                {"line 2: no side in column 6 (box from line 1 column 1)"}},
        BoxCase{"MiddleRowLong", "╔══╗\n║ab ║\n╚══╝\n", {"line 2: no side in column 4 (box from line 1 column 1)"}},
        BoxCase{"BottomNarrower",
                "┌───┐\n│abc│\n└──┘\n",
                {"line 3: the bottom row ends in column 4, not 5 (box from line 1 column 1)"}},
        BoxCase{"NotClosed", "┌─┐\n│a│\nend\n", {"line 3: no bottom corner in column 1 (box from line 1 column 1)"}},
        // Box characters that draw no box: a list of them, a rule.
        BoxCase{"NoBox", "┌ ┐ └ ┘\n──────\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Two-column tables

// Where a screen line's fields begin: the first non-blank, then each
// non-blank after two or more blanks.
std::vector<std::size_t> FieldStarts(const std::string& line) {
  std::vector<std::size_t> starts;
  std::size_t blanks = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') {
      ++blanks;
      continue;
    }
    if (starts.empty() || blanks >= 2) starts.push_back(i);
    blanks = 0;
  }
  return starts;
}

// Rows of two fields that follow each other (with rows of the second
// field alone, standing under it, in between) begin their second field in
// one column. A row of another shape ends the table. Answers "line N: ...".
std::vector<std::string> TableFaults(const std::vector<std::string>& lines) {
  std::vector<std::string> faults;
  std::size_t column = 0;  // 0: no table
  std::size_t first = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::size_t> starts = FieldStarts(lines[i]);
    if (starts.size() == 2) {
      if (column == 0) {
        column = starts[1];
        first = i;
      } else if (starts[1] != column) {
        faults.push_back("line " + std::to_string(i + 1) + ": second column at " + std::to_string(starts[1] + 1) +
                         ", on line " + std::to_string(first + 1) + " at " + std::to_string(column + 1));
      }
    } else if (!(starts.size() == 1 && starts[0] == column)) {
      column = 0;
    }
  }
  return faults;
}

struct TableCase {
  const char* name;
  std::string text;
  std::vector<std::string> faults;
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

class TableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableTest, FindsRowsOutOfLine) {
  EXPECT_EQ(TableFaults(ScreenLines(Parse(GetParam().text))), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, TableTest,
    ::testing::Values(
        TableCase{"AlignedWithBlanks", "{tab}{b}Up{/b}     one line up\n{tab}{b}Down{/b}   one line down\n", {}},
        // Written as if a TAB went to the next tab stop: it is 8 blanks.
        TableCase{"TabsAsTabStops",
                  "{tab}{b}Up{/b}{tab}one line up\n{tab}{b}Down{/b}{tab}one line down\n",
                  {"line 2: second column at 21, on line 1 at 19"}},
        TableCase{"TabsCountedAsEight", "{tab}Up{tab}{tab}x\n{tab}PgDown{tab}    y\n", {}},
        TableCase{"ContinuationUnderTheSecondColumn",
                  "  block    a run of lines\n           marked with B\n  page     what PgDn moves\n",
                  {}},
        TableCase{"RowAfterAContinuationOutOfLine",
                  "  block    a run of lines\n           marked with B\n  page      what PgDn moves\n",
                  {"line 3: second column at 13, on line 1 at 12"}},
        // A blank line, prose or a row of three fields ends a table.
        TableCase{"TablesApart", "  a   one\n\n  b    two\nprose here\n  c     three\n  d  x  y\n  e   four\n", {}},
        TableCase{"AnEntryWithItsExplanationBelow", "Some message.  Press a key.\n{tab}What it means.\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Tables in a sent file

// A line as a send to a file writes it: the hidden prefix kept, TAB as 8
// blanks, the start of bold, italic and underline as '<', their end as '>',
// a form feed as a blank, the page-break character left out. A line for the
// screen only is not sent: nullopt.
std::optional<std::string> SentText(const docbuilder::SourceLine& line, std::uint8_t page_break_char) {
  if (line.prefix == "-C-") return std::nullopt;
  std::string out;
  for (const char ch : line.plain) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b == fmt::AttrBoldOn || b == fmt::AttrItalicOn || b == fmt::AttrUnderlineOn) {
      out += '<';
    } else if (b == fmt::AttrBoldOff || b == fmt::AttrItalicOff || b == fmt::AttrUnderlineOff) {
      out += '>';
    } else if (b == fmt::FormFeed) {
      out += ' ';
    } else if (b != page_break_char) {
      out += ch;
    }
  }
  return out;
}

// Within a run of sent lines without a blank one, fields that begin in one
// screen column (a field: the first non-blank, and each after two or more
// blanks) begin in one column of the sent file too. Answers "line N: ..."
// for the first field of a line that has moved.
std::vector<std::string> SentTableFaults(const docbuilder::DocumentSource& source) {
  std::vector<std::string> faults;
  std::map<std::size_t, std::pair<std::size_t, int>> sent_at;  // screen column -> sent column, line
  for (std::size_t i = 0; i < source.lines.size(); ++i) {
    const docbuilder::SourceLine& stored = source.lines[i];
    const auto sent = SentText(stored, source.page_break_char);
    if (!sent) continue;  // the lines around it meet in the file
    const std::vector<std::size_t> on_screen = FieldStarts(ScreenText(stored));
    const std::vector<std::size_t> in_file = FieldStarts(*sent);
    // A run marker is sent but not shown: its line is no row of a table.
    if (on_screen.empty() || !stored.prefix.empty()) {
      sent_at.clear();
      continue;
    }
    const int line = static_cast<int>(i + 1);
    if (on_screen.size() != in_file.size()) {
      faults.push_back("line " + std::to_string(line) + ": " + std::to_string(on_screen.size()) +
                       " fields on the screen, " + std::to_string(in_file.size()) + " when sent");
      continue;
    }
    for (std::size_t k = 0; k < on_screen.size(); ++k) {
      const auto [at, fresh] = sent_at.emplace(on_screen[k], std::make_pair(in_file[k], line));
      if (!fresh && at->second.first != in_file[k]) {
        faults.push_back("line " + std::to_string(line) + ": column " + std::to_string(on_screen[k] + 1) +
                         " is sent at " + std::to_string(in_file[k] + 1) + ", on line " +
                         std::to_string(at->second.second) + " at " + std::to_string(at->second.first + 1));
        break;  // the fields after it have moved too
      }
    }
  }
  return faults;
}

// The cases are of the shape of the screen's table cases.
class SentTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(SentTableTest, FindsColumnsThatMoveApart) {
  EXPECT_EQ(SentTableFaults(Parse(GetParam().text)), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, SentTableTest,
    ::testing::Values(
        TableCase{"OneBoldPartOnEveryRow", "{tab}{b}Up{/b}     one line up\n{tab}{b}PgDn{/b}   one page down\n", {}},
        TableCase{"RowsWithMorePartsThanOthers",
                  "{tab}{b}Up{/b}, {b}Down{/b}   a line\n{tab}{b}Home{/b}       the first\n",
                  {"line 2: column 20 is sent at 22, on line 1 at 24"}},
        // An underlined heading over plain rows: every column after the first moves.
        TableCase{"UnderlinedHeading",
                  "{u}Key{/u}   {u}In the text{/u}   {u}In the menu{/u}\nUp    one line up   the title above\n",
                  {"line 2: column 7 is sent at 7, on line 1 at 9"}},
        TableCase{"MarksInTheLastColumnOnly", "Up     {b}one{/b} line\nDown   two lines\n", {}},
        TableCase{"ABlankLineEndsATable", "{b}Up{/b}   one\n\nDown   two\n", {}},
        TableCase{"ScreenOnlyLinesAreNotSent", "{b}Up{/b}   one\n{screen}Lef  two\n", {}},
        TableCase{"RunMarkerLinesAreNoRows", "{b}Up{/b}     one\n{run}[X:EDIT]Up     two\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The first printed page

// Lines up to the first section's own line that would end the first page of
// a whole print: a form feed anywhere, the page-break character anywhere but
// on the first line and the line just before the first section, where the
// print leaves it out.
std::vector<int> BreaksBeforeFirstSection(const docbuilder::DocumentSource& source) {
  std::vector<int> lines;
  if (source.section_starts.empty()) return lines;
  const int first = source.section_starts.front();
  for (int line = 1; line <= first; ++line) {
    const auto& stored = source.lines[static_cast<std::size_t>(line - 1)];
    if (stored.prefix == "-C-") continue;  // never printed
    const bool form_feed = stored.text.find(static_cast<char>(fmt::FormFeed)) != std::string::npos;
    const bool page_break = stored.text.find(static_cast<char>(source.page_break_char)) != std::string::npos;
    if (form_feed || (page_break && line != 1 && line != first - 1)) lines.push_back(line);
  }
  return lines;
}

struct FirstPageCase {
  const char* name;
  std::string text;
  std::vector<int> breaks;
};

void PrintTo(const FirstPageCase& c, std::ostream* out) { *out << c.name; }

class FirstPageTest : public ::testing::TestWithParam<FirstPageCase> {};

TEST_P(FirstPageTest, FindsTheBreaksThatEndIt) {
  EXPECT_EQ(BreaksBeforeFirstSection(Parse(GetParam().text)), GetParam().breaks);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, FirstPageTest,
    ::testing::Values(FirstPageCase{"HeadingThenSection", "{b}Head{/b}\n{section}One\n{section}{pb}Two\n", {}},
                      FirstPageCase{"FirstSectionOnANewPage", "{b}Head{/b}\n{section}{pb}One\n", {2}},
                      FirstPageCase{"BreakJustBeforeTheSection", "Head\nmore{pb}\n{section}One\n", {}},
                      FirstPageCase{"BreakOnTheFirstLine", "{pb}Head\n{section}One\n", {}},
                      FirstPageCase{"BreakInTheHeading", "Head\nx{pb}y\nz\n{section}One\n", {2}},
                      FirstPageCase{"FormFeedJustBeforeTheSection", "Head\n{ff}\n{section}One\n", {2}},
                      FirstPageCase{"ScreenOnlyLineIsNotPrinted", "Head\n{screen}{pb}x\ny\n{section}One\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Index entries

// An entry line of an index: title, author, issue and page in their columns.
struct Entry {
  int line = 0;
  std::string title;
  std::string author;
  int year = 0, month = 0;  // of the issue
  int page = 0;
};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Title in 36 columns, author in 19, then "m/yy", blanks and the page.
bool ReadEntry(const std::string& line, Entry& entry) {
  constexpr std::size_t IssueColumn = 36 + 19;
  if (line.size() <= IssueColumn) return false;
  const std::string_view rest = std::string_view(line).substr(IssueColumn);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash < 1 || slash > 2 || !AllDigits(rest.substr(0, slash))) return false;
  const std::string_view year = rest.substr(slash + 1, 2);
  const std::size_t page_at = rest.find_first_not_of(' ', slash + 3);
  if (year.size() != 2 || !AllDigits(year) || page_at == slash + 3 || page_at == std::string_view::npos ||
      !AllDigits(rest.substr(page_at))) {
    return false;
  }
  entry.title = line.substr(0, 36);
  entry.title.erase(entry.title.find_last_not_of(' ') + 1);
  entry.author = line.substr(36, 19);
  entry.author.erase(entry.author.find_last_not_of(' ') + 1);
  entry.year = std::stoi(std::string(year));
  entry.month = std::stoi(std::string(rest.substr(0, slash)));
  entry.page = std::stoi(std::string(rest.substr(page_at)));
  return true;
}

std::vector<Entry> IndexEntries(const std::vector<std::string>& lines) {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Entry entry;
    entry.line = static_cast<int>(i + 1);
    if (ReadEntry(lines[i], entry)) entries.push_back(entry);
  }
  return entries;
}

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// Titles that stand more than once, whatever their case: "line N: title (also line M)".
std::vector<std::string> RepeatedTitles(const std::vector<Entry>& entries) {
  std::vector<std::string> faults;
  std::map<std::string, int> first;
  for (const Entry& e : entries) {
    const auto [at, fresh] = first.emplace(Lower(e.title), e.line);
    if (!fresh)
      faults.push_back("line " + std::to_string(e.line) + ": " + e.title + " (also line " + std::to_string(at->second) +
                       ")");
  }
  return faults;
}

// An index line of the fixtures: title, author, issue, page in the columns of the real ones.
std::string EntryLine(const std::string& title, const std::string& issue) {
  // Padded by characters: a source is UTF-8.
  const auto width = std::count_if(title.begin(), title.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
  std::string line = title + std::string(static_cast<std::size_t>(36 - width), ' ');
  line += "K. Brandt" + std::string(10, ' ');
  return line + issue + std::string(6 - issue.size(), ' ') + "12\n";
}

TEST(IndexEntries, AreReadFromTheirColumns) {
  const auto entries = IndexEntries(
      ScreenLines(Parse("{u}Title{/u}   {u}Author{/u}\n\n{b}Hard disks{/b}\n" + EntryLine("Why disks crash", "10/87") +
                        "Disk speed{tab}{tab}{tab}  M. Strand{tab}  3/88  68\n")));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].line, 4);
  EXPECT_EQ(entries[0].title, "Why disks crash");
  EXPECT_EQ(entries[0].author, "K. Brandt");
  EXPECT_EQ(entries[0].year, 87);
  EXPECT_EQ(entries[0].month, 10);
  EXPECT_EQ(entries[0].page, 12);
  EXPECT_EQ(entries[1].title, "Disk speed");
  EXPECT_EQ(entries[1].author, "M. Strand");
  EXPECT_EQ(entries[1].month, 3);
  EXPECT_EQ(entries[1].page, 68);
}

TEST(RepeatedTitles, AreFoundWhateverTheirCase) {
  const auto entries = IndexEntries(
      ScreenLines(Parse(EntryLine("Electronic mail revisited", "4/87") + EntryLine("Modems compared", "5/85") + "\n" +
                        EntryLine("Electronic Mail revisited", "5/85"))));
  EXPECT_EQ(RepeatedTitles(entries), std::vector<std::string>{"line 4: Electronic Mail revisited (also line 1)"});
}

int Issue(const Entry& e) { return e.year * 12 + e.month; }

bool Names(const Entry& e, const std::string& subject) {
  return Lower(e.title).find(Lower(subject)) != std::string::npos;
}

// The subject a title goes back to: "X revisited", "More on X" ...; "" for none.
std::string FollowUpSubject(const std::string& title) {
  const std::string lower = Lower(title);
  if (lower.starts_with("more on ") && lower.size() > 8) return title.substr(8);
  for (std::string_view ending : {" revisited", ": a second look", ": a second opinion"}) {
    if (lower.size() > ending.size() && lower.ends_with(ending)) return title.substr(0, title.size() - ending.size());
  }
  return "";
}

// Follow-ups with no other article on their subject in an earlier issue.
std::vector<std::string> EarlyFollowUps(const std::vector<Entry>& entries) {
  std::vector<std::string> faults;
  for (const Entry& e : entries) {
    const std::string subject = FollowUpSubject(e.title);
    if (subject.empty()) continue;
    const bool earlier = std::any_of(entries.begin(), entries.end(), [&](const Entry& o) {
      return &o != &e && Names(o, subject) && Issue(o) < Issue(e);
    });
    if (!earlier) faults.push_back("line " + std::to_string(e.line) + ": " + e.title);
  }
  return faults;
}

// The subject of a title that announces it ("The 386 arrives"); "" for none.
std::string ArrivalSubject(const std::string& title) {
  std::string_view subject = title;
  if (subject.starts_with("News: ")) subject.remove_prefix(6);
  if (subject.starts_with("The ")) subject.remove_prefix(4);
  for (std::string_view ending : {" arrives", " arrive", " is here"}) {
    if (subject.size() > ending.size() && subject.ends_with(ending)) {
      return std::string(subject.substr(0, subject.size() - ending.size()));
    }
  }
  return "";
}

// Arrivals after another article on their subject ("386" takes in "80386").
std::vector<std::string> LateArrivals(const std::vector<Entry>& entries) {
  std::vector<std::string> faults;
  for (const Entry& e : entries) {
    const std::string subject = ArrivalSubject(e.title);
    if (subject.empty()) continue;
    for (const Entry& o : entries) {
      if (Names(o, subject) && Issue(o) < Issue(e)) {
        faults.push_back("line " + std::to_string(e.line) + ": " + e.title + " after line " + std::to_string(o.line));
        break;
      }
    }
  }
  return faults;
}

// A title that begins "Word: " with a word that begins ten titles or more
// belongs to a regular column, which runs at most once in an issue.
std::vector<std::string> ColumnsTwiceInAnIssue(const std::vector<Entry>& entries) {
  auto column = [](const Entry& e) {
    const std::size_t colon = e.title.find(": ");
    return colon == std::string::npos ? std::string() : e.title.substr(0, colon);
  };
  std::map<std::string, int> uses;
  for (const Entry& e : entries) ++uses[column(e)];
  std::vector<std::string> faults;
  std::map<std::pair<std::string, int>, int> seen;
  for (const Entry& e : entries) {
    const std::string name = column(e);
    if (name.empty() || uses[name] < 10) continue;
    const auto [at, fresh] = seen.emplace(std::make_pair(name, Issue(e)), e.line);
    if (!fresh)
      faults.push_back("line " + std::to_string(e.line) + ": " + e.title + " (same issue as line " +
                       std::to_string(at->second) + ")");
  }
  return faults;
}

struct DatingCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> entries;  // title, issue
  std::vector<std::string> early_follow_ups, late_arrivals;
};

void PrintTo(const DatingCase& c, std::ostream* out) { *out << c.name; }

class DatingTest : public ::testing::TestWithParam<DatingCase> {};

TEST_P(DatingTest, FindsTitlesThatContradictTheirDates) {
  std::string text;
  for (const auto& [title, issue] : GetParam().entries) text += EntryLine(title, issue);
  const auto entries = IndexEntries(ScreenLines(Parse(text)));
  ASSERT_EQ(entries.size(), GetParam().entries.size());
  EXPECT_EQ(EarlyFollowUps(entries), GetParam().early_follow_ups);
  EXPECT_EQ(LateArrivals(entries), GetParam().late_arrivals);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DatingTest,
    ::testing::Values(DatingCase{"FollowUpsAfterTheirSubject",
                                 {{"Screen snow explained", "2/85"},
                                  {"Screen snow revisited", "6/85"},
                                  {"More on the PATH", "3/89"},
                                  {"The PATH in depth", "1/89"},
                                  {"Wordex 4.0: a second look", "1/89"},
                                  {"Wordex 4.0 reviewed", "12/88"}},
                                 {},
                                 {}},
                      DatingCase{"FollowUpBeforeItsSubject",
                                 {{"Screen snow revisited", "6/85"}, {"Screen snow explained", "2/88"}},
                                 {"line 1: Screen snow revisited"},
                                 {}},
                      DatingCase{"FollowUpInTheSameIssue",
                                 {{"Pipes explained", "4/87"}, {"More on pipes", "4/87"}},
                                 {"line 2: More on pipes"},
                                 {}},
                      DatingCase{"FollowUpOfNothing",
                                 {{"Parking the heads: a second opinion", "3/90"}},
                                 {"line 1: Parking the heads: a second opinion"},
                                 {}},
                      DatingCase{"ArrivalsFirst",
                                 {{"The 386 arrives", "9/86"},
                                  {"Inside the 80386", "10/86"},
                                  {"ANSI C is here", "1/90"},
                                  {"News: 100 MB drives arrive", "5/89"}},
                                 {},
                                 {}},
                      DatingCase{"ArrivalAfterItsSubject",
                                 {{"Inside the 80386", "9/86"},
                                  {"The 386 arrives", "1/91"},
                                  {"DOS 5 explained", "3/91"},
                                  {"DOS 5 arrives", "8/91"}},
                                 {},
                                 {"line 2: The 386 arrives after line 1", "line 4: DOS 5 arrives after line 3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColumnsTwiceInAnIssue, FindsARegularColumnTwiceInOneIssue) {
  std::string text;
  for (int month = 1; month <= 10; ++month)
    text += EntryLine("Clinic: case " + std::to_string(month), std::to_string(month) + "/88");
  text += EntryLine("Clinic: one more", "3/88");
  // Not a column: a product's titles in one issue.
  text += EntryLine("Wordex 4.0: the verdict", "5/88") + EntryLine("Wordex 4.0: bugs and fixes", "5/88");
  EXPECT_EQ(ColumnsTwiceInAnIssue(IndexEntries(ScreenLines(Parse(text)))),
            std::vector<std::string>{"line 11: Clinic: one more (same issue as line 3)"});
}

// ---------------------------------------------------------------------------
// Shows

struct Show {
  int line = 0;
  std::string name;
  int month = 0, year = 0;
};

// A heading of the trade-show index, "Name, Month 19yy"; false for any other line.
bool ReadShowHeading(const std::string& text, int line, Show& show) {
  static const char* const Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  const std::size_t comma = text.rfind(", ");
  if (comma == std::string::npos || comma == 0) return false;
  const std::string_view date = std::string_view(text).substr(comma + 2);
  const std::size_t blank = date.find(' ');
  if (blank == std::string_view::npos) return false;
  const std::string_view year = date.substr(blank + 1);
  if (year.size() != 4 || !year.starts_with("19") || !AllDigits(year)) return false;
  const auto month = std::find(std::begin(Months), std::end(Months), date.substr(0, blank));
  if (month == std::end(Months)) return false;
  show = {line, text.substr(0, comma), static_cast<int>(month - std::begin(Months)) + 1,
          std::stoi(std::string(date.substr(blank + 3)))};
  return true;
}

// The headings of the trade-show index, section by section.
std::vector<std::vector<Show>> ShowsBySection(const docbuilder::DocumentSource& source) {
  std::vector<std::vector<Show>> sections;
  const auto lines = ScreenLines(source);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i + 1);
    if (std::find(source.section_starts.begin(), source.section_starts.end(), line) != source.section_starts.end()) {
      sections.emplace_back();
    }
    Show show;
    if (!sections.empty() && ReadShowHeading(lines[i], line, show)) sections.back().push_back(show);
  }
  return sections;
}

// Shows of one section out of the order of their dates.
std::vector<std::string> ShowsOutOfOrder(const std::vector<std::vector<Show>>& sections) {
  std::vector<std::string> faults;
  for (const auto& shows : sections) {
    for (std::size_t k = 1; k < shows.size(); ++k) {
      if (std::tie(shows[k].year, shows[k].month) < std::tie(shows[k - 1].year, shows[k - 1].month)) {
        faults.push_back("line " + std::to_string(shows[k].line) + ": " + shows[k].name + " before line " +
                         std::to_string(shows[k - 1].line));
      }
    }
  }
  return faults;
}

// A show named after a season or a feast is held then.
std::vector<std::string> SeasonalNamesOutOfSeason(const std::vector<std::vector<Show>>& sections) {
  struct Season {
    const char* word;
    std::vector<int> months;
  };
  static const Season Seasons[] = {{"Spring", {3, 4, 5}},  {"Summer", {6, 7, 8}}, {"Autumn", {9, 10, 11}},
                                    {"Winter", {12, 1, 2}}, {"Christmas", {12}},   {"Year-End", {11, 12}},
                                    {"New Year", {12, 1}}};
  std::vector<std::string> faults;
  for (const auto& shows : sections) {
    for (const Show& show : shows) {
      for (const Season& season : Seasons) {
        if (show.name.find(season.word) == std::string::npos) continue;
        if (std::find(season.months.begin(), season.months.end(), show.month) == season.months.end()) {
          faults.push_back("line " + std::to_string(show.line) + ": " + show.name + " in month " +
                           std::to_string(show.month));
        }
      }
    }
  }
  return faults;
}

TEST(Shows, OutOfDateOrderOrSeasonAreFound) {
  const auto sections = ShowsBySection(Parse("{section}WINTER\n{b}Stellan Office Expo, December 1989{/b}\n" +
                                             EntryLine("Who showed modems?", "1/90") +
                                             "{b}Winter Systems Show, January 1989{/b}\n"
                                             "{b}Christmas Games Fair, January 1990{/b}\n"
                                             "{section}ABROAD\n{b}Nordvik Data Show, February 1985{/b}\n"));
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].size(), 3u);
  EXPECT_EQ(ShowsOutOfOrder(sections), std::vector<std::string>{"line 4: Winter Systems Show before line 2"});
  EXPECT_EQ(SeasonalNamesOutOfSeason(sections), std::vector<std::string>{"line 5: Christmas Games Fair in month 1"});
}

// ---------------------------------------------------------------------------
// The manual's generator

// The standard output of a shell command and whether it ended with status 0.
bool RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  return ::pclose(pipe) == 0;
}

// The generator of the manual, run so that it writes nothing: the manual on
// the standard output, the index report on the standard error.
std::string ManualGenerator() {
  return std::string("'") + PYTHON3_EXECUTABLE + "' '" + DOCUMENTS_DIR +
         "/generate/make_manual.py' --index-report --stdout";
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RealDocumentsReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& real = GetRealDocuments();
    ASSERT_TRUE(real.problems.empty()) << docbuilder::FormatProblem(real.problems.front());
  }
  static const docbuilder::DocumentSource& Source(const char* name) {
    const auto& real = GetRealDocuments();
    return real.sources[static_cast<std::size_t>(real.IndexOf(name))];
  }
};

TEST_F(RealDocumentsReadTest, EveryBoxIsARectangle) {
  for (const char* name : {"vardrel", "pellune", "skorrin"}) {
    for (const std::string& fault : BoxFaults(ScreenLines(Source(name)))) ADD_FAILURE() << name << " " << fault;
  }
}

TEST_F(RealDocumentsReadTest, TwoColumnTablesLineUp) {
  for (const char* name : {"vardrel", "pellune", "skorrin"}) {
    for (const std::string& fault : TableFaults(ScreenLines(Source(name)))) ADD_FAILURE() << name << " " << fault;
  }
}

TEST_F(RealDocumentsReadTest, TheManualsTablesLineUpInASentFile) {
  for (const std::string& fault : SentTableFaults(Source("skorrin"))) ADD_FAILURE() << fault;
}

TEST(ManualGenerator, MadeTheManualAsItStands) {
  std::string manual;
  ASSERT_TRUE(RunCommand(ManualGenerator() + " 2>/dev/null", manual));
  EXPECT_TRUE(manual == FileText(std::string(DOCUMENTS_DIR) + "/skorrin/text.txt"))
      << "skorrin/text.txt is not what documents/generate/make_manual.py makes: run it";
}

// The report names each chapter that speaks of an index entry without being
// given for it.
TEST(ManualGenerator, IndexGivesEveryChapterThatNamesAnEntry) {
  std::string report;
  ASSERT_TRUE(RunCommand(ManualGenerator() + " 2>&1 >/dev/null", report));
  EXPECT_TRUE(report.empty()) << report;
}

TEST_F(RealDocumentsReadTest, AWholePrintStartsTheFirstSectionOnTheFirstPage) {
  for (const char* name : {"vardrel", "pellune", "skorrin"}) {
    EXPECT_EQ(BreaksBeforeFirstSection(Source(name)), std::vector<int>{}) << name;
  }
}

TEST_F(RealDocumentsReadTest, NoTitleStandsTwiceInAnIndex) {
  for (const char* name : {"vardrel", "pellune"}) {
    const auto entries = IndexEntries(ScreenLines(Source(name)));
    EXPECT_GT(entries.size(), 1000u) << name;
    for (const std::string& fault : RepeatedTitles(entries)) ADD_FAILURE() << name << " " << fault;
  }
}

TEST_F(RealDocumentsReadTest, TheArticleIndexDatesReadTrue) {
  const auto entries = IndexEntries(ScreenLines(Source("vardrel")));
  EXPECT_GT(entries.size(), 4500u);
  for (const std::string& fault : EarlyFollowUps(entries)) ADD_FAILURE() << "follow-up first: " << fault;
  for (const std::string& fault : LateArrivals(entries)) ADD_FAILURE() << "arrival late: " << fault;
  for (const std::string& fault : ColumnsTwiceInAnIssue(entries)) ADD_FAILURE() << "column twice: " << fault;
}

TEST_F(RealDocumentsReadTest, ShowsStandInDateOrderInMonthsThatFitTheirNames) {
  const auto sections = ShowsBySection(Source("pellune"));
  EXPECT_EQ(sections.size(), 7u);
  for (const std::string& fault : ShowsOutOfOrder(sections)) ADD_FAILURE() << fault;
  for (const std::string& fault : SeasonalNamesOutOfSeason(sections)) ADD_FAILURE() << fault;
}


// ---------------------------------------------------------------------------
// The indexes against the lists they are made from: patterns used a few
// times each and most titles one-offs, patterns with subjects of their kind,
// prices with their currency, regular writers for the columns and no writer
// too busy in one issue, a page of its own for every article, nothing named
// outside its time, reports that fit their show on pages of their own, parts
// named one way, and column headings over their columns in a sent file.

using buildertest::IndexLists;

constexpr int MostPatternUses = 8;

// What a title puts into a template's slot ("Choosing {s}", "Choosing modems"
// -> "modems"); "" when the title does not read as the template.
std::string SlotText(const std::string& pattern, const std::string& title) {
  const std::size_t open = pattern.find('{');
  const std::size_t close = pattern.find('}', open);
  if (open == std::string::npos || close == std::string::npos) return "";
  const std::string before = Lower(pattern.substr(0, open)), after = Lower(pattern.substr(close + 1));
  const std::string low = Lower(title);
  if (low.size() <= before.size() + after.size() || !low.starts_with(before) || !low.ends_with(after)) return "";
  const std::string slot = title.substr(before.size(), title.size() - before.size() - after.size());
  return slot.front() == ' ' || slot.back() == ' ' ? "" : slot;
}

// The regular column a pattern or title stands in ("Clinic: ..."), or "".
std::string ColumnOf(const std::string& title, const IndexLists& lists) {
  const std::size_t colon = title.find(": ");
  return colon != std::string::npos && lists.columns.count(title.substr(0, colon)) ? title.substr(0, colon) : "";
}

std::string IssueText(const Entry& e) { return std::to_string(e.month) + "/" + std::to_string(e.year); }

// Patterns outside the regular columns that more than MostPatternUses titles read as.
std::vector<std::string> OverusedPatterns(const std::vector<std::string>& titles,
                                          const std::vector<std::string>& patterns,
                                          const std::set<std::string>& columns) {
  std::vector<std::string> faults;
  for (const std::string& pattern : patterns) {
    const std::size_t colon = pattern.find(": ");
    if (colon != std::string::npos && columns.count(pattern.substr(0, colon))) continue;
    const auto uses = std::count_if(titles.begin(), titles.end(),
                                    [&](const std::string& title) { return !SlotText(pattern, title).empty(); });
    if (uses > MostPatternUses) faults.push_back(pattern + ": " + std::to_string(uses) + " titles");
  }
  return faults;
}

std::vector<std::string> ArticlePatterns(const IndexLists& lists) {
  std::vector<std::string> patterns;
  for (const auto& [pattern, kinds] : lists.pattern_kinds) patterns.push_back(pattern);
  return patterns;
}

// Titles that are a pattern with a listed subject put in: the subject and the kinds of the patterns it fills.
std::vector<std::pair<std::string, std::set<std::string>>> PatternReadings(const std::string& title,
                                                                           const IndexLists& lists) {
  std::vector<std::pair<std::string, std::set<std::string>>> readings;
  for (const auto& [pattern, kinds] : lists.pattern_kinds) {
    const std::string slot = Lower(SlotText(pattern, title));
    if (!slot.empty() && lists.subject_kinds.count(slot)) readings.emplace_back(slot, kinds);
  }
  return readings;
}

// Titles written for their article: no pattern with a listed subject put in.
std::size_t OneOffTitles(const std::vector<Entry>& entries, const IndexLists& lists) {
  return static_cast<std::size_t>(std::count_if(
      entries.begin(), entries.end(), [&](const Entry& e) { return PatternReadings(e.title, lists).empty(); }));
}

// Titles whose patterns fit no kind of the subject put in ("Keeping passwords running").
std::vector<std::string> PatternsOfTheWrongKind(const std::vector<Entry>& entries, const IndexLists& lists) {
  std::vector<std::string> faults;
  for (const Entry& e : entries) {
    const auto readings = PatternReadings(e.title, lists);
    const bool fits = std::any_of(readings.begin(), readings.end(), [&](const auto& reading) {
      const std::set<std::string>& kinds = lists.subject_kinds.at(reading.first);
      return std::any_of(kinds.begin(), kinds.end(), [&](const std::string& k) { return reading.second.count(k); });
    });
    if (!readings.empty() && !fits) faults.push_back("line " + std::to_string(e.line) + ": " + e.title);
  }
  return faults;
}

// A number after "under", "for" ... with nothing after it reads as a price: it needs £ or $.
std::vector<std::string> PricesWithoutCurrency(const std::vector<Entry>& entries) {
  static const std::set<std::string> PriceWords = {"under", "for", "below", "than", "at", "from", "costs"};
  std::vector<std::string> faults;
  for (const Entry& e : entries) {
    const std::string& t = e.title;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(t[i])) || (i > 0 && t[i - 1] != ' ')) continue;
      std::size_t end = i;
      while (end < t.size() && (std::isdigit(static_cast<unsigned char>(t[end])) || t[end] == ',' || t[end] == '.')) {
        ++end;
      }
      while (end > i && (t[end - 1] == ',' || t[end - 1] == '.')) --end;
      // Alone: at the end or before punctuation, not before a unit ("9600 baud") or in a word ("3-D").
      const bool alone = end == t.size() || std::string_view("?!:;,)").find(t[end]) != std::string_view::npos;
      // The word before it, up to the blank in front of the number.
      const std::size_t blank = i - 1;
      const std::size_t word = i < 2 ? blank : t.rfind(' ', blank - 1) + 1;  // npos + 1 is 0
      if (alone && PriceWords.count(Lower(t.substr(word, blank - word)))) {
        faults.push_back("line " + std::to_string(e.line) + ": " + t);
      }
      i = end;
    }
  }
  return faults;
}

// Columns with more than two writers at a time, or more than four in all.
std::vector<std::string> ColumnsWithoutRegularWriters(const std::vector<Entry>& entries, const IndexLists& lists) {
  std::map<std::string, std::map<std::string, std::pair<int, int>>> spans;  // column -> writer -> issues
  for (const Entry& e : entries) {
    const std::string column = ColumnOf(e.title, lists);
    if (column.empty()) continue;
    auto [at, fresh] = spans[column].emplace(e.author, std::make_pair(Issue(e), Issue(e)));
    at->second = {std::min(at->second.first, Issue(e)), std::max(at->second.second, Issue(e))};
  }
  std::vector<std::string> faults;
  for (const auto& [column, writers] : spans) {
    if (writers.size() > 4) faults.push_back(column + ": " + std::to_string(writers.size()) + " writers");
    for (const auto& [writer, span] : writers) {
      std::vector<std::string> at_once;
      for (const auto& [other, other_span] : writers) {
        if (other_span.first <= span.first && span.first <= other_span.second) at_once.push_back(other);
      }
      if (at_once.size() > 2) {
        faults.push_back(column + ": " + std::to_string(at_once.size()) + " writers when " + writer + " begins");
      }
    }
  }
  return faults;
}

// Writers with more than three pieces in one issue.
std::vector<std::string> BusyWriters(const std::vector<Entry>& entries) {
  std::map<std::pair<std::string, int>, int> pieces;
  for (const Entry& e : entries) ++pieces[{e.author, Issue(e)}];
  std::vector<std::string> faults;
  for (const auto& [key, count] : pieces) {
    if (count > 3) {
      const int month = (key.second - 1) % 12 + 1, year = (key.second - 1) / 12;
      faults.push_back(key.first + ": " + std::to_string(count) + " pieces in " + std::to_string(month) + "/" +
                       std::to_string(year));
    }
  }
  return faults;
}

int SectionOf(int line, const std::vector<int>& section_starts) {
  const auto after = std::upper_bound(section_starts.begin(), section_starts.end(), line);
  return static_cast<int>(after - section_starts.begin());
}

// The two writers with the most articles, each with the sections he writes in.
std::vector<std::pair<std::string, std::set<int>>> MostProlific(const std::vector<Entry>& entries,
                                                                const std::vector<int>& section_starts) {
  std::map<std::string, int> count;
  std::map<std::string, std::set<int>> sections;
  for (const Entry& e : entries) {
    ++count[e.author];
    sections[e.author].insert(SectionOf(e.line, section_starts));
  }
  std::vector<std::pair<int, std::string>> order;
  for (const auto& [writer, n] : count) order.emplace_back(-n, writer);
  std::sort(order.begin(), order.end());
  std::vector<std::pair<std::string, std::set<int>>> top;
  for (std::size_t k = 0; k < order.size() && k < 2; ++k) top.emplace_back(order[k].second, sections[order[k].second]);
  return top;
}

// Pages of one issue on which two articles start: "line N: page P of m/yy (also line M)".
std::vector<std::string> SharedFirstPages(const std::vector<Entry>& entries) {
  std::map<std::pair<int, int>, int> first;
  std::vector<std::string> faults;
  for (const Entry& e : entries) {
    const auto [at, fresh] = first.emplace(std::make_pair(Issue(e), e.page), e.line);
    if (!fresh) {
      faults.push_back("line " + std::to_string(e.line) + ": page " + std::to_string(e.page) + " of " + IssueText(e) +
                       " (also line " + std::to_string(at->second) + ")");
    }
  }
  return faults;
}

// News and letters stand before every other article of their issue.
std::vector<std::string> FrontMatterBehind(const std::vector<Entry>& entries) {
  std::map<int, int> last_front, first_other;
  for (const Entry& e : entries) {
    const bool front = e.title.starts_with("News: ") || e.title.starts_with("Letters: ");
    auto& map = front ? last_front : first_other;
    auto [at, fresh] = map.emplace(Issue(e), e.page);
    at->second = front ? std::max(at->second, e.page) : std::min(at->second, e.page);
  }
  std::vector<std::string> faults;
  for (const auto& [issue, page] : last_front) {
    if (first_other.count(issue) && first_other[issue] < page) {
      faults.push_back(std::to_string((issue - 1) % 12 + 1) + "/" + std::to_string((issue - 1) / 12) + ": page " +
                       std::to_string(first_other[issue]) + " before the front at " + std::to_string(page));
    }
  }
  return faults;
}

// Whether a title names name as a whole: "DOS 4" is not in "DOS 4.0", "386" not in "80386" or "386SX".
bool NamesWhole(const std::string& title, const std::string& name) {
  const std::string low = Lower(title), key = Lower(name);
  const auto word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; };
  for (std::size_t at = low.find(key); at != std::string::npos; at = low.find(key, at + 1)) {
    const std::size_t end = at + key.size();
    const bool after_number = end + 1 < low.size() && (low[end] == '.' || low[end] == ',') &&
                              std::isdigit(static_cast<unsigned char>(low[end + 1]));
    if ((at == 0 || !word(low[at - 1])) && (end == low.size() || (!word(low[end]) && !after_number))) return true;
  }
  return false;
}

// Titles that name a dated thing before it exists or after it has been
// replaced; a name is left out where the title names a longer one that
// holds it ("Filewell" in "Filewell 2").
std::vector<std::string> NamedOutOfTime(const std::vector<Entry>& entries, const IndexLists& lists) {
  std::vector<std::string> faults;
  for (const Entry& e : entries) {
    std::vector<const buildertest::DatedName*> named;
    for (const auto& dated : lists.dated) {
      if (NamesWhole(e.title, dated.text)) named.push_back(&dated);
    }
    for (const auto* dated : named) {
      const bool held = std::any_of(named.begin(), named.end(), [&](const auto* other) {
        return other->text.size() > dated->text.size() &&
               Lower(other->text).find(Lower(dated->text)) != std::string::npos;
      });
      if (!held && (Issue(e) < dated->first || Issue(e) > dated->last)) {
        faults.push_back("line " + std::to_string(e.line) + ": " + e.title + " in " + IssueText(e));
      }
    }
  }
  return faults;
}

// A show heading with the reports under it.
struct ShowReports {
  Show show;
  std::vector<Entry> reports;
};

// The reports under a heading, up to the next blank line.
std::vector<ShowReports> ReportsByShow(const std::vector<std::string>& lines) {
  std::vector<ShowReports> shows;
  bool under_heading = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Show show;
    Entry entry;
    entry.line = static_cast<int>(i + 1);
    if (ReadShowHeading(lines[i], entry.line, show)) {
      shows.push_back({show, {}});
      under_heading = true;
    } else if (under_heading && ReadEntry(lines[i], entry)) {
      shows.back().reports.push_back(entry);
    } else if (lines[i].empty()) {
      under_heading = false;
    }
  }
  return shows;
}

// "Brenmark '87: day one, part 2" -> "Brenmark '87: day one"; "" for a title of no part.
std::string WithoutPart(const std::string& title) {
  const std::size_t at = title.rfind(", part ");
  return at != std::string::npos && AllDigits(std::string_view(title).substr(at + 7)) ? title.substr(0, at) : "";
}

// Reports that none of the show's own material makes: its name in a named
// report or one in two parts, a pattern with a subject of the show's kind,
// or a hand-written title for shows of its kind.
std::vector<std::string> ReportsOffTheirShow(const std::vector<ShowReports>& shows, const IndexLists& lists) {
  std::vector<std::string> faults;
  for (const ShowReports& group : shows) {
    const auto show = std::find_if(lists.shows.begin(), lists.shows.end(),
                                   [&](const buildertest::ListShow& s) { return s.name == group.show.name; });
    if (show == lists.shows.end()) {
      faults.push_back("line " + std::to_string(group.show.line) + ": " + group.show.name + " is not in the lists");
      continue;
    }
    std::string year = std::to_string(group.show.year % 100);
    const std::string name = show->short_name + " '" + (year.size() < 2 ? "0" : "") + year;
    static const std::set<std::string> None;
    const auto of_kind = [&](const std::map<std::string, std::set<std::string>>& map) -> const std::set<std::string>& {
      const auto at = map.find(show->kind);
      return at == map.end() ? None : at->second;
    };
    const auto& subjects = of_kind(lists.show_subjects);
    const auto& titles = of_kind(lists.show_titles);
    for (const Entry& r : group.reports) {
      const std::string whole = WithoutPart(r.title);
      const bool fits =
          titles.count(Lower(r.title)) ||
          std::any_of(lists.show_named.begin(), lists.show_named.end(),
                      [&](const std::string& p) { return SlotText(p, r.title) == name; }) ||
          (!whole.empty() && std::any_of(lists.show_two_part.begin(), lists.show_two_part.end(),
                                         [&](const std::string& p) { return SlotText(p, whole) == name; })) ||
          std::any_of(lists.show_patterns.begin(), lists.show_patterns.end(),
                      [&](const std::string& p) { return subjects.count(Lower(SlotText(p, r.title))); });
      if (!fits) faults.push_back("line " + std::to_string(r.line) + ": " + r.title + " at " + group.show.name);
    }
  }
  return faults;
}

// Shows whose reports in one issue stand among another show's pages.
std::vector<std::string> ShowPagesOverlap(const std::vector<ShowReports>& shows) {
  std::map<int, std::vector<std::pair<std::pair<int, int>, int>>> ranges;  // issue -> (first, last page), heading line
  for (const ShowReports& group : shows) {
    std::map<int, std::pair<int, int>> of_issue;
    for (const Entry& r : group.reports) {
      auto [at, fresh] = of_issue.emplace(Issue(r), std::make_pair(r.page, r.page));
      at->second = {std::min(at->second.first, r.page), std::max(at->second.second, r.page)};
    }
    for (const auto& [issue, range] : of_issue) ranges[issue].push_back({range, group.show.line});
  }
  std::vector<std::string> faults;
  for (auto& [issue, list] : ranges) {
    std::sort(list.begin(), list.end());
    for (std::size_t k = 1; k < list.size(); ++k) {
      if (list[k].first.first <= list[k - 1].first.second) {
        faults.push_back("line " + std::to_string(list[k].second) + ": pages " + std::to_string(list[k].first.first) +
                         " among those of line " + std::to_string(list[k - 1].second));
      }
    }
  }
  return faults;
}

// An index whose parts are named both ways: ", part 2" and " (2)".
std::vector<std::string> PartsNamedTwoWays(const std::vector<Entry>& entries) {
  std::string comma, bracket;
  for (const Entry& e : entries) {
    const std::size_t open = e.title.rfind(" (");
    if (!WithoutPart(e.title).empty() && comma.empty()) comma = e.title;
    if (open != std::string::npos && e.title.ends_with(')') &&
        AllDigits(std::string_view(e.title).substr(open + 2, e.title.size() - open - 3)) && bracket.empty()) {
      bracket = e.title;
    }
  }
  return !comma.empty() && !bracket.empty() ? std::vector<std::string>{comma + " and " + bracket}
                                            : std::vector<std::string>{};
}

// The parts of a series that a blank line or another title parts.
std::vector<std::string> SeriesApart(const std::vector<Entry>& entries) {
  std::map<std::string, const Entry*> previous;
  std::vector<std::string> faults;
  for (const Entry& e : entries) {
    const std::string series = WithoutPart(e.title);
    if (series.empty()) continue;
    const auto at = previous.find(series);
    if (at != previous.end() && at->second->line + 1 != e.line) {
      faults.push_back("line " + std::to_string(e.line) + ": " + e.title + " apart from line " +
                       std::to_string(at->second->line));
    }
    previous[series] = &e;
  }
  return faults;
}

// Where the words of a line begin.
std::vector<std::size_t> WordStarts(const std::string& line) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ' ' && (i == 0 || line[i - 1] == ' ')) starts.push_back(i);
  }
  return starts;
}

// Where the title, author, issue and page of an entry line begin.
std::vector<std::size_t> EntryColumns(const std::string& line) {
  const std::size_t author = line.find_first_not_of(' ', 35);
  const std::size_t page = line.find_first_not_of(' ', line.find(' ', 55));
  return {0, author, 55, page};
}

// Column headings ("Title  Author  Issue Page") whose words do not stand
// over the columns of the first entry below them in a sent file, a blank
// line between them or not.
std::vector<std::string> SentHeadingsOutOfLine(const docbuilder::DocumentSource& source) {
  std::vector<std::string> faults;
  const auto screen = ScreenLines(source);
  const auto sent = [&](std::size_t i) { return SentText(source.lines[i], source.page_break_char).value_or(""); };
  for (std::size_t i = 0; i < source.lines.size(); ++i) {
    if (!screen[i].starts_with("Title ")) continue;
    for (std::size_t k = i + 1; k < source.lines.size(); ++k) {
      Entry entry;
      if (!ReadEntry(screen[k], entry)) continue;
      if (WordStarts(sent(i)) != EntryColumns(sent(k))) {
        faults.push_back("line " + std::to_string(i + 1) + ": not over the columns of line " + std::to_string(k + 1));
      }
      break;
    }
  }
  return faults;
}

// The lists of the fixtures below.
IndexLists FixtureLists(const std::string& text) {
  IndexLists lists;
  buildertest::ReadIndexLists("lists.txt", text, lists);
  EXPECT_EQ(lists.problems, std::vector<std::string>{});
  return lists;
}

const std::string ArticleListsFixture =
    "column Clinic: hardware = D. Szabo 1/85-12/91\n"
    "patterns hardware software\n    Choosing {s}\n    {s} compared\n"
    "patterns hardware\n    Keeping {s} running\n    Clinic: {s}\n"
    "patterns idea\n    {s} explained\n"
    "dated VGA@4/87\ndated DOS 4@7/88-5/91\n"
    "section hardware: HARDWARE\ntopic Printers\n"
    "hardware: laser printers | modems |\n    colour monitors\n"
    "idea: passwords | disk geometry\n"
    "program: Filewell@1/85-12/87 | Filewell 2@5/87-6/90\n    Filewell: easy filing\n";

TEST(IndexLists, AreReadStatementByStatement) {
  const IndexLists lists =
      FixtureLists(ArticleListsFixture + "show spring: Brenmark Computer Fair | Brenmark | 4 | general\n"
                                         "subjects general: modems | VGA cards@4/87\n"
                                         "reports\n    Prices of {s}\nnamed\n    {show} diary\n"
                                         "two-part\n    {show} in full\ntitles general\n    Rain, mud and modems@86\n");
  EXPECT_EQ(lists.columns, std::set<std::string>{"Clinic"});
  EXPECT_EQ(lists.pattern_kinds.at("{s} compared"), (std::set<std::string>{"hardware", "software"}));
  EXPECT_EQ(lists.pattern_kinds.at("Clinic: {s}"), std::set<std::string>{"hardware"});
  // A line that ends with "|" goes on in the next.
  EXPECT_EQ(lists.subject_kinds.at("colour monitors"), std::set<std::string>{"hardware"});
  EXPECT_EQ(lists.subject_kinds.at("filewell 2"), std::set<std::string>{"program"});
  ASSERT_EQ(lists.dated.size(), 4u);
  EXPECT_EQ(lists.dated[0].text, "VGA");
  EXPECT_EQ(lists.dated[0].first, 87 * 12 + 4);
  EXPECT_EQ(lists.dated[1].last, 91 * 12 + 5);
  EXPECT_EQ(lists.dated[3].text, "Filewell 2");
  EXPECT_EQ(lists.dated[3].last, 90 * 12 + 6);
  ASSERT_EQ(lists.shows.size(), 1u);
  EXPECT_EQ(lists.shows[0].short_name, "Brenmark");
  EXPECT_EQ(lists.shows[0].kind, "general");
  EXPECT_EQ(lists.show_subjects.at("general"), (std::set<std::string>{"modems", "vga cards"}));
  EXPECT_EQ(lists.show_patterns, std::vector<std::string>{"Prices of {s}"});
  EXPECT_EQ(lists.show_named, std::vector<std::string>{"{show} diary"});
  EXPECT_EQ(lists.show_two_part, std::vector<std::string>{"{show} in full"});
  EXPECT_EQ(lists.show_titles.at("general"), std::set<std::string>{"rain, mud and modems"});

  IndexLists broken;
  buildertest::ReadIndexLists("bad.txt", "dated VGA@13/87\n    an orphan\n", broken);
  EXPECT_EQ(broken.problems,
            (std::vector<std::string>{"bad.txt:1: no date", "bad.txt:2: an indented line belongs to nothing"}));
}

std::vector<Entry> FixtureEntries(const std::vector<std::pair<std::string, std::string>>& titles) {
  std::string text;
  for (const auto& [title, issue] : titles) text += EntryLine(title, issue);
  return IndexEntries(ScreenLines(Parse(text)));
}

std::vector<std::string> Titles(const std::vector<Entry>& entries) {
  std::vector<std::string> titles;
  for (const Entry& e : entries) titles.push_back(e.title);
  return titles;
}

TEST(IndexPatterns, AreCountedWithHandWrittenLookAlikesAndColumnsFree) {
  const IndexLists lists = FixtureLists(ArticleListsFixture);
  std::vector<std::pair<std::string, std::string>> titles;
  for (const char* thing : {"modems", "mice", "tape drives", "keyboards", "scanners", "monitors", "disks", "cables"}) {
    titles.push_back({std::string("Choosing ") + thing, "3/88"});
    titles.push_back({std::string("Clinic: ") + thing, "3/88"});
  }
  EXPECT_EQ(OverusedPatterns(Titles(FixtureEntries(titles)), ArticlePatterns(lists), lists.columns),
            std::vector<std::string>{});
  // A ninth, hand-written for its article, still reads as the pattern.
  titles.push_back({"Choosing a modem for the office", "4/88"});
  EXPECT_EQ(OverusedPatterns(Titles(FixtureEntries(titles)), ArticlePatterns(lists), lists.columns),
            std::vector<std::string>{"Choosing {s}: 9 titles"});
}

TEST(IndexPatterns, OneOffsAndKindsGoByTheListedSubjectPutIn) {
  const IndexLists lists = FixtureLists(ArticleListsFixture);
  const auto entries = FixtureEntries({{"Choosing laser printers", "3/88"},
                                       {"Keeping passwords running", "3/88"},
                                       {"Keeping modems running", "3/88"},
                                       {"Disk geometry explained", "4/88"},
                                       {"Laser printers explained", "4/88"},
                                       {"Choosing a modem for the office", "4/88"},
                                       {"Clinic: the clicking drive", "5/88"}});
  ASSERT_EQ(entries.size(), 7u);
  // The last two are written for their article; a slot that is no listed subject makes no pattern title.
  EXPECT_EQ(OneOffTitles(entries, lists), 2u);
  EXPECT_EQ(PatternsOfTheWrongKind(entries, lists),
            (std::vector<std::string>{"line 2: Keeping passwords running", "line 5: Laser printers explained"}));
}

struct PriceCase {
  const char* title;
  bool fault;
};

TEST(IndexPrices, NeedTheirCurrency) {
  const PriceCase cases[] = {{"A 40 MB disk for under 400", true},
                             {"Type-ahead buffers under 500", true},
                             {"News: a mouse for 30", true},
                             {"Laser printers for less than 1,000?", true},
                             {"A 40 MB disk for under £400", false},
                             {"Six VGA cards under $200", false},
                             {"Ten utilities under 10K", false},
                             {"Serial ports at 9600 baud", false},
                             {"Backing up 60 MB", false},
                             {"Ten years of the PC", false},
                             {"The 386 arrives", false}};
  for (const PriceCase& c : cases) {
    const auto entries = FixtureEntries({{c.title, "3/88"}});
    ASSERT_EQ(entries.size(), 1u) << c.title;
    EXPECT_EQ(PricesWithoutCurrency(entries).size(), c.fault ? 1u : 0u) << c.title;
  }
}

// Entries with their writers and pages, written as the index writes them.
std::vector<Entry> WrittenEntries(const std::vector<std::tuple<std::string, std::string, std::string, int>>& rows) {
  std::string text;
  for (const auto& [title, author, issue, page] : rows) {
    text += title + std::string(36 - title.size(), ' ') + author + std::string(19 - author.size(), ' ') + issue +
            std::string(6 - issue.size(), ' ') + std::to_string(page) + "\n";
  }
  return IndexEntries(ScreenLines(Parse(text)));
}

TEST(IndexWriters, ColumnsKeepTheirWritersAndNobodyWritesHalfAnIssue) {
  const IndexLists lists = FixtureLists(ArticleListsFixture);
  // Two writers at a time, the second handing over to a third: regular.
  auto entries = WrittenEntries({{"Clinic: one", "D. Szabo", "1/85", 20},
                                 {"Clinic: two", "K. Idowu", "2/85", 20},
                                 {"Clinic: three", "D. Szabo", "3/89", 20},
                                 {"Clinic: four", "B. Thornley", "4/89", 20},
                                 {"Clinic: five", "B. Thornley", "5/91", 20},
                                 {"Clinic: six", "K. Idowu", "1/88", 20}});
  EXPECT_EQ(ColumnsWithoutRegularWriters(entries, lists), std::vector<std::string>{});
  // A third writer while both others still write it.
  entries.push_back(WrittenEntries({{"Clinic: seven", "S. Draper", "6/87", 20}}).front());
  EXPECT_EQ(ColumnsWithoutRegularWriters(entries, lists),
            std::vector<std::string>{"Clinic: 3 writers when S. Draper begins"});

  const auto issue = WrittenEntries({{"One", "C. Varga", "3/88", 20},
                                     {"Two", "C. Varga", "3/88", 30},
                                     {"Three", "C. Varga", "3/88", 40},
                                     {"Four", "C. Varga", "4/88", 50},
                                     {"Five", "M. Strand", "3/88", 60}});
  EXPECT_EQ(BusyWriters(issue), std::vector<std::string>{});
  auto busy = issue;
  busy.push_back(WrittenEntries({{"Six", "C. Varga", "3/88", 70}}).front());
  EXPECT_EQ(BusyWriters(busy), std::vector<std::string>{"C. Varga: 4 pieces in 3/88"});
}

TEST(IndexWriters, TheMostProlificAreFoundWithTheirSections) {
  const auto source = Parse(
      "{section}ONE\n" + EntryLine("First", "3/88") + EntryLine("Second", "3/88") + "{section}TWO\n" +
      EntryLine("Third", "4/88") + "{section}THREE\n" + EntryLine("Fourth", "5/88") + EntryLine("Fifth", "5/88"));
  auto entries = IndexEntries(ScreenLines(source));
  ASSERT_EQ(entries.size(), 5u);
  entries[4].author = "M. Strand";
  const auto top = MostProlific(entries, source.section_starts);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].first, "K. Brandt");
  EXPECT_EQ(top[0].second, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(top[1].first, "M. Strand");
  EXPECT_EQ(top[1].second, std::set<int>{3});
}

TEST(IndexPages, EveryArticleStartsOnAPageOfItsOwnAfterTheFront) {
  const auto entries = WrittenEntries({{"News: laser prices halve", "news desk", "3/89", 3},
                                       {"Letters: the phone bill", "readers", "3/89", 9},
                                       {"Why disks crash", "D. Moreau", "3/89", 14},
                                       {"Tape or floppies?", "K. Idowu", "3/89", 14},
                                       {"Letters: laptops at airports", "readers", "4/89", 20},
                                       {"Fans that don't roar", "D. Moreau", "4/89", 12}});
  EXPECT_EQ(SharedFirstPages(entries), std::vector<std::string>{"line 4: page 14 of 3/89 (also line 3)"});
  EXPECT_EQ(FrontMatterBehind(entries), std::vector<std::string>{"4/89: page 12 before the front at 20"});
}

TEST(IndexDates, NothingIsNamedOutsideItsTime) {
  const IndexLists lists = FixtureLists(ArticleListsFixture);
  const auto entries = FixtureEntries({{"Making sense of VGA modes", "1/87"},
                                       {"VGA on every desk", "5/87"},
                                       {"Should you move to DOS 4?", "8/91"},
                                       {"DOS 4.0 and the mouse", "8/91"},
                                       {"Filewell 2 for the collector", "3/89"},
                                       {"Filewell: easy filing", "3/89"},
                                       {"The 80386 arrives", "9/86"}});
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(NamedOutOfTime(entries, lists),
            (std::vector<std::string>{"line 1: Making sense of VGA modes in 1/87",
                                      "line 3: Should you move to DOS 4? in 8/91",
                                      "line 6: Filewell: easy filing in 3/89"}));
}

const std::string ShowListsFixture =
    "show winter: Christmas Games Fair | Games Fair | 12 | games\n"
    "show spring: Kelbourne Software Show | Kelbourne | 4 | software\n"
    "subjects games: joysticks | adventure games\nsubjects software: word processors\n"
    "reports\n    Hands on: {s}\n    {s} on the stands\n"
    "named\n    {show} in pictures\ntwo-part\n    {show} in full\n"
    "titles games\n    A dragon in hall one\n";

std::string ReportLine(const std::string& title, const std::string& issue, int page) {
  return title + std::string(36 - title.size(), ' ') + "Z. Horvath" + std::string(9, ' ') + issue +
         std::string(6 - issue.size(), ' ') + std::to_string(page) + "\n";
}

TEST(ShowReports, FitTheirShowAndTakePagesOfTheirOwn) {
  const IndexLists lists = FixtureLists(ShowListsFixture);
  const auto shows = ReportsByShow(ScreenLines(Parse(
      "{b}Christmas Games Fair, December 1988{/b}\n" + ReportLine("Games Fair '88 in full, part 1", "1/89", 24) +
      ReportLine("Hands on: joysticks", "1/89", 27) + ReportLine("A dragon in hall one", "1/89", 28) +
      ReportLine("Games Fair '87 in pictures", "1/89", 29) + ReportLine("Hands on: laser printers", "1/89", 30) +
      ReportLine("Games Fair '88 in full, part 2", "2/89", 16) + "\n{b}Kelbourne Software Show, April 1988{/b}\n" +
      ReportLine("Word processors on the stands", "1/89", 26) + ReportLine("A dragon in hall one", "1/89", 40))));
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0].reports.size(), 6u);
  EXPECT_EQ(ReportsOffTheirShow(shows, lists),
            (std::vector<std::string>{"line 5: Games Fair '87 in pictures at Christmas Games Fair",
                                      "line 6: Hands on: laser printers at Christmas Games Fair",
                                      "line 11: A dragon in hall one at Kelbourne Software Show"}));
  EXPECT_EQ(ShowPagesOverlap(shows), std::vector<std::string>{"line 9: pages 26 among those of line 1"});
}

TEST(IndexParts, AreNamedOneWayAndStandTogether) {
  const auto entries = FixtureEntries({{"Printer codes, part 1", "5/89"},
                                       {"Printer codes, part 2", "6/89"},
                                       {"C from the ground up, part 1", "1/86"},
                                       {"A windowing library (1)", "8/89"}});
  EXPECT_EQ(PartsNamedTwoWays(entries),
            std::vector<std::string>{"Printer codes, part 1 and A windowing library (1)"});
  EXPECT_EQ(PartsNamedTwoWays({entries.begin(), entries.begin() + 3}), std::vector<std::string>{});
  const auto grouped = IndexEntries(ScreenLines(Parse(EntryLine("Printer codes, part 1", "5/89") + "\n" +
                                                      EntryLine("Printer codes, part 2", "6/89") +
                                                      EntryLine("Printer codes, part 3", "7/89"))));
  EXPECT_EQ(SeriesApart(grouped), std::vector<std::string>{"line 3: Printer codes, part 2 apart from line 1"});
}

TEST(SentHeadings, StandOverTheirColumnsOnlyWithoutAttributeCodes) {
  const std::string entry = EntryLine("Why disks crash", "10/87");
  const std::string plain = "Title" + std::string(31, ' ') + "Author" + std::string(13, ' ') + "Issue Page\n";
  const std::string underlined =
      "{u}Title{/u}" + std::string(31, ' ') + "{u}Author{/u}" + std::string(13, ' ') + "{u}Issue{/u} {u}Page{/u}\n";
  EXPECT_EQ(SentHeadingsOutOfLine(Parse(plain + "\n" + entry)), std::vector<std::string>{});
  // On the screen the underlined heading stands over its columns; in a sent
  // file each code is a character. The blank line under it hides it from the
  // tables' check.
  EXPECT_EQ(TableFaults(ScreenLines(Parse(underlined + entry))), std::vector<std::string>{});
  EXPECT_EQ(SentTableFaults(Parse(underlined + "\n" + entry)), std::vector<std::string>{});
  EXPECT_EQ(SentHeadingsOutOfLine(Parse(underlined + "\n" + entry)),
            std::vector<std::string>{"line 1: not over the columns of line 3"});
}

class IndexListsReadTest : public RealDocumentsReadTest {
 protected:
  void SetUp() override {
    RealDocumentsReadTest::SetUp();
    ASSERT_EQ(Lists().problems, std::vector<std::string>{});
  }
  static const IndexLists& Lists() {
    static const IndexLists lists = buildertest::ReadIndexListFiles(DOCUMENTS_DIR);
    return lists;
  }
  static std::vector<Entry> Entries(const char* name) { return IndexEntries(ScreenLines(Source(name))); }
};

TEST_F(IndexListsReadTest, PatternsStandAFewTimesEachAndMostArticleTitlesAreOneOffs) {
  const auto vardrel = Entries("vardrel");
  for (const std::string& fault : OverusedPatterns(Titles(vardrel), ArticlePatterns(Lists()), Lists().columns)) {
    ADD_FAILURE() << "vardrel " << fault;
  }
  const std::size_t one_offs = OneOffTitles(vardrel, Lists());
  EXPECT_GE(2 * one_offs, vardrel.size()) << one_offs << " one-offs of " << vardrel.size();

  // Report patterns, the named ones and those of reports in two parts.
  std::vector<std::string> reports, wholes;
  for (const Entry& e : Entries("pellune")) {
    reports.push_back(e.title);
    wholes.push_back(WithoutPart(e.title).empty() ? e.title : WithoutPart(e.title));
  }
  for (const std::string& fault : OverusedPatterns(reports, Lists().show_patterns, {})) {
    ADD_FAILURE() << "pellune " << fault;
  }
  // A report that names a show reads as a named pattern only with a show's name ("Brenmark '87") put in.
  const auto show_name = [](const std::string& slot) {
    const std::string_view year = slot.size() > 4 ? std::string_view(slot).substr(slot.size() - 3) : "";
    return year.size() == 3 && year[0] == '\'' && AllDigits(year.substr(1));
  };
  for (const auto* patterns : {&Lists().show_named, &Lists().show_two_part}) {
    for (const std::string& pattern : *patterns) {
      const auto uses = std::count_if(wholes.begin(), wholes.end(),
                                      [&](const std::string& t) { return show_name(SlotText(pattern, t)); });
      EXPECT_LE(uses, MostPatternUses) << "pellune " << pattern;
    }
  }
}

TEST_F(IndexListsReadTest, PatternsHoldSubjectsOfTheirKind) {
  for (const std::string& fault : PatternsOfTheWrongKind(Entries("vardrel"), Lists())) ADD_FAILURE() << fault;
}

TEST_F(IndexListsReadTest, PricesCarryTheirCurrency) {
  for (const char* name : {"vardrel", "pellune"}) {
    for (const std::string& fault : PricesWithoutCurrency(Entries(name))) ADD_FAILURE() << name << " " << fault;
  }
}

TEST_F(IndexListsReadTest, ColumnsHaveRegularWritersAndNoWriterFillsAnIssue) {
  const auto vardrel = Entries("vardrel");
  for (const std::string& fault : ColumnsWithoutRegularWriters(vardrel, Lists())) ADD_FAILURE() << fault;
  // Reports and articles of one magazine issue count together.
  auto both = vardrel;
  const auto pellune = Entries("pellune");
  both.insert(both.end(), pellune.begin(), pellune.end());
  for (const std::string& fault : BusyWriters(both)) ADD_FAILURE() << fault;
  for (const auto& [writer, sections] : MostProlific(vardrel, Source("vardrel").section_starts)) {
    EXPECT_LE(sections.size(), 2u) << writer;
  }
}

TEST_F(IndexListsReadTest, EveryArticleAndReportStartsOnAPageOfItsOwn) {
  const auto vardrel = Entries("vardrel");
  const auto pellune = Entries("pellune");
  auto both = vardrel;
  both.insert(both.end(), pellune.begin(), pellune.end());
  for (const std::string& fault : SharedFirstPages(vardrel)) ADD_FAILURE() << "vardrel " << fault;
  for (const std::string& fault : SharedFirstPages(pellune)) ADD_FAILURE() << "pellune " << fault;
  EXPECT_EQ(SharedFirstPages(both).size(), SharedFirstPages(vardrel).size() + SharedFirstPages(pellune).size())
      << "an article and a show report start on one page";
  for (const std::string& fault : FrontMatterBehind(both)) ADD_FAILURE() << fault;
}

TEST_F(IndexListsReadTest, NoTitleNamesAThingBeforeItExistsOrAfterItsSuccessor) {
  for (const char* name : {"vardrel", "pellune"}) {
    for (const std::string& fault : NamedOutOfTime(Entries(name), Lists())) ADD_FAILURE() << name << " " << fault;
  }
}

TEST_F(IndexListsReadTest, ReportsFitTheirShowOnPagesOfTheirOwn) {
  const auto shows = ReportsByShow(ScreenLines(Source("pellune")));
  EXPECT_GT(shows.size(), 200u);
  for (const std::string& fault : ReportsOffTheirShow(shows, Lists())) ADD_FAILURE() << fault;
  for (const std::string& fault : ShowPagesOverlap(shows)) ADD_FAILURE() << fault;
}

TEST_F(IndexListsReadTest, PartsAreNamedOneWayAndASeriesStandsTogether) {
  for (const char* name : {"vardrel", "pellune"}) {
    for (const std::string& fault : PartsNamedTwoWays(Entries(name))) ADD_FAILURE() << name << " " << fault;
  }
  for (const std::string& fault : SeriesApart(Entries("vardrel"))) ADD_FAILURE() << fault;
}

TEST_F(IndexListsReadTest, ColumnHeadingsStandOverTheirColumnsInASentFile) {
  for (const char* name : {"vardrel", "pellune"}) {
    for (const std::string& fault : SentHeadingsOutOfLine(Source(name))) ADD_FAILURE() << name << " " << fault;
    for (const std::string& fault : SentTableFaults(Source(name))) ADD_FAILURE() << name << " " << fault;
  }
}

}  // namespace

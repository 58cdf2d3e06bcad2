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
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/format.h"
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
  int year = 0, month = 0;  // of the issue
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
  entry.year = std::stoi(std::string(year));
  entry.month = std::stoi(std::string(rest.substr(0, slash)));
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
  std::string line = title + std::string(36 - title.size(), ' ') + "K. Brandt" + std::string(10, ' ');
  return line + issue + std::string(6 - issue.size(), ' ') + "12\n";
}

TEST(IndexEntries, AreReadFromTheirColumns) {
  const auto entries = IndexEntries(
      ScreenLines(Parse("{u}Title{/u}   {u}Author{/u}\n\n{b}Hard disks{/b}\n" + EntryLine("Why disks crash", "10/87") +
                        "Disk speed{tab}{tab}{tab}  M. Strand{tab}  3/88  68\n")));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].line, 4);
  EXPECT_EQ(entries[0].title, "Why disks crash");
  EXPECT_EQ(entries[0].year, 87);
  EXPECT_EQ(entries[0].month, 10);
  EXPECT_EQ(entries[1].title, "Disk speed");
  EXPECT_EQ(entries[1].month, 3);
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

// The headings of the trade-show index, "Name, Month 19yy", section by section.
std::vector<std::vector<Show>> ShowsBySection(const docbuilder::DocumentSource& source) {
  static const char* const Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  std::vector<std::vector<Show>> sections;
  const auto lines = ScreenLines(source);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i + 1);
    if (std::find(source.section_starts.begin(), source.section_starts.end(), line) != source.section_starts.end()) {
      sections.emplace_back();
    }
    // "Name, Month 19yy"
    const std::string& text = lines[i];
    const std::size_t comma = text.rfind(", ");
    if (sections.empty() || comma == std::string::npos || comma == 0) continue;
    const std::string_view date = std::string_view(text).substr(comma + 2);
    const std::size_t blank = date.find(' ');
    if (blank == std::string_view::npos || date.substr(blank + 1).size() != 4 || !date.substr(blank + 1).starts_with("19") ||
        !AllDigits(date.substr(blank + 1))) {
      continue;
    }
    const auto month = std::find(std::begin(Months), std::end(Months), date.substr(0, blank));
    if (month == std::end(Months)) continue;
    sections.back().push_back({line, text.substr(0, comma), static_cast<int>(month - std::begin(Months)) + 1,
                               std::stoi(std::string(date.substr(blank + 3)))});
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

}  // namespace

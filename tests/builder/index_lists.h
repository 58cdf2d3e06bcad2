// The hand-written lists that the two indexes are made from
// (documents/generate/articles.txt and shows.txt), read as far as the
// reading checks need them: the title patterns and the kinds of subject
// they fit, the subjects, the regular columns, the names that date a title,
// and the shows with what each kind of show is reported for.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/docbuilder/cp437.h"

namespace buildertest {

// An issue as year * 12 + month: 1/85 is 85 * 12 + 1.
constexpr int FirstIssue = 85 * 12 + 1;
constexpr int LastIssue = 91 * 12 + 12;

struct DatedName {
  std::string text;
  int first = FirstIssue, last = LastIssue;
};

struct ListShow {
  std::string name, short_name, kind;
};

struct IndexLists {
  std::map<std::string, std::set<std::string>> pattern_kinds;  // template -> kinds and tags
  std::set<std::string> columns;
  std::map<std::string, std::set<std::string>> subject_kinds;  // subject in small letters -> kinds
  std::vector<DatedName> dated;                                // programs and machines included
  std::vector<ListShow> shows;
  std::map<std::string, std::set<std::string>> show_subjects;  // kind -> subjects in small letters
  std::map<std::string, std::set<std::string>> show_titles;    // kind -> titles in small letters
  std::vector<std::string> show_patterns, show_named, show_two_part;
  std::vector<std::string> problems;
};

namespace lists_detail {

inline std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

inline std::string Small(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

inline std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string part = Trim(text.substr(start, end - start));
    if (!part.empty()) parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// A number of one or two digits; -1 for anything else.
inline int SmallNumber(std::string_view text) {
  if (text.empty() || text.size() > 2) return -1;
  int n = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return -1;
    n = n * 10 + (ch - '0');
  }
  return n;
}

// "9/86" -> September 1986; "86" -> January, or December; -1 when it is no issue.
inline int IssueOf(std::string_view text, bool december = false) {
  const std::size_t slash = text.find('/');
  const int month = slash == std::string_view::npos ? (december ? 12 : 1) : SmallNumber(text.substr(0, slash));
  const int year = SmallNumber(slash == std::string_view::npos ? text : text.substr(slash + 1));
  return month >= 1 && month <= 12 && year >= 0 ? year * 12 + month : -1;
}

// "Wordex 4.0@5/88-10/90" -> the name and its issues.
inline bool ReadDated(const std::string& item, DatedName& dated) {
  const std::size_t at = item.rfind('@');
  dated.text = Trim(item.substr(0, at));
  if (at == std::string::npos) return true;
  const std::string when = item.substr(at + 1);
  const std::size_t dash = when.find('-');
  dated.first = IssueOf(when.substr(0, dash));
  if (dash != std::string::npos) dated.last = IssueOf(when.substr(dash + 1), true);
  return dated.first > 0 && dated.last > 0;
}

}  // namespace lists_detail

// Reads one list file's text into lists; what it cannot read goes into lists.problems.
inline void ReadIndexLists(const std::string& name, const std::string& utf8, IndexLists& lists) {
  using namespace lists_detail;
  // In code page 437, as the documents hold their text.
  std::string text;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto code_point = docbuilder::ReadUtf8(utf8, pos);
    const auto byte = !code_point        ? std::nullopt
                      : *code_point < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*code_point))
                                           : docbuilder::UnicodeToCp437(*code_point, false);
    if (!byte) lists.problems.push_back(name + ": a character that code page 437 lacks");
    text += byte ? static_cast<char>(*byte) : '?';
    if (!code_point) ++pos;
  }
  static const std::set<std::string> SubjectKinds = {"hardware", "supplies", "software", "technique",
                                                     "idea",     "problem",  "program",  "model"};
  // Statements with the lines that go on after a trailing "|" joined.
  std::vector<std::pair<int, std::string>> statements;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    ++number;
    if (!statements.empty() && !statements.back().second.empty() &&
        Trim(statements.back().second).ends_with('|')) {
      statements.back().second = Trim(statements.back().second) + " " + Trim(line);
    } else {
      statements.emplace_back(number, line);
    }
    start = end + 1;
  }
  // Where indented lines go; Other: lines that the checks do not need.
  enum class Block { None, Patterns, Subject, ShowPatterns, Named, TwoPart, ShowTitles, Other };
  Block block = Block::None;
  std::set<std::string> block_kinds;
  std::string block_kind;
  for (const auto& [line_number, line] : statements) {
    const std::string stripped = Trim(line);
    if (stripped.empty() || stripped.starts_with('#')) continue;
    const auto problem = [&, line_number = line_number](const std::string& what) {
      lists.problems.push_back(name + ":" + std::to_string(line_number) + ": " + what);
    };
    if (line[0] == ' ' || line[0] == '\t') {
      switch (block) {
        case Block::Patterns:
          lists.pattern_kinds[stripped].insert(block_kinds.begin(), block_kinds.end());
          break;
        case Block::ShowPatterns: lists.show_patterns.push_back(stripped); break;
        case Block::Named: lists.show_named.push_back(stripped); break;
        case Block::TwoPart: lists.show_two_part.push_back(stripped); break;
        case Block::ShowTitles: {
          DatedName title;
          if (!ReadDated(stripped, title)) problem("no date");
          lists.show_titles[block_kind].insert(Small(title.text));
          break;
        }
        case Block::Subject:
        case Block::Other: break;
        case Block::None: problem("an indented line belongs to nothing"); break;
      }
      continue;
    }
    const std::size_t blank = stripped.find(' ');
    const std::string keyword = stripped.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : Trim(stripped.substr(blank + 1));
    const std::string kind = stripped.substr(0, stripped.find(':'));
    block = Block::None;
    if (SubjectKinds.count(kind)) {
      for (const std::string& item : Split(stripped.substr(kind.size() + 1), '|')) {
        DatedName subject;
        if (!ReadDated(item, subject)) problem("no date: " + item);
        lists.subject_kinds[Small(subject.text)].insert(kind);
        if (kind == "program" || kind == "model") lists.dated.push_back(subject);
      }
      block = Block::Subject;
    } else if (keyword == "patterns") {
      const std::vector<std::string> kinds = Split(rest, ' ');
      block_kinds = std::set<std::string>(kinds.begin(), kinds.end());
      block = Block::Patterns;
    } else if (keyword == "column") {
      lists.columns.insert(Trim(rest.substr(0, rest.find(':'))));
    } else if (keyword == "dated") {
      DatedName dated;
      if (!ReadDated(rest, dated)) problem("no date");
      lists.dated.push_back(dated);
    } else if (keyword == "show") {
      const std::vector<std::string> fields = Split(rest.substr(rest.find(':') + 1), '|');
      if (fields.size() != 4) {
        problem("a show has four fields");
        continue;
      }
      lists.shows.push_back({fields[0], fields[1], fields[3]});
    } else if (keyword == "subjects") {
      const std::string show_kind = Trim(rest.substr(0, rest.find(':')));
      for (const std::string& item : Split(rest.substr(rest.find(':') + 1), '|')) {
        DatedName subject;
        if (!ReadDated(item, subject)) problem("no date: " + item);
        lists.show_subjects[show_kind].insert(Small(subject.text));
      }
    } else if (stripped == "reports") {
      block = Block::ShowPatterns;
    } else if (stripped == "named") {
      block = Block::Named;
    } else if (stripped == "two-part") {
      block = Block::TwoPart;
    } else if (keyword == "titles") {
      block_kind = rest;
      block = rest.empty() ? Block::Other : Block::ShowTitles;  // a topic's own titles, or a kind of show's
    }
  }
}

// Both list files of documents/generate.
inline IndexLists ReadIndexListFiles(const std::string& documents_dir) {
  IndexLists lists;
  for (const char* file : {"articles.txt", "shows.txt"}) {
    const std::string path = documents_dir + "/generate/" + file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      lists.problems.push_back(path + ": cannot be read");
      continue;
    }
    ReadIndexLists(file, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), lists);
  }
  return lists;
}

}  // namespace buildertest

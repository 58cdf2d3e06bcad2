/*
 * Reads a document's settings and marked-up text into a DocumentSource, collecting problems in a
 * list instead of stopping at the first bad line. The settings must be parsed before the text,
 * because the text reader checks its {ownmenu} lines against the OwnMenuScreen setting. Each text
 * line goes through its leading marks first, then either through the cell-run reader or through
 * the inline markup reader, and comes out as code page 437 bytes along with the plain form used
 * for the length check. Parsing adds to the lists already in the source, so start with a fresh
 * one.
 */
#include "tools/docbuilder/source.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "document/format.h"
#include "tools/docbuilder/cp437.h"

namespace docbuilder {
namespace fmt = document::format;

std::string FormatProblem(const Problem& problem) {
  if (problem.line > 0) return problem.file + ":" + std::to_string(problem.line) + ": " + problem.what;
  return problem.file + ": " + problem.what;
}

namespace {

std::string CodePointName(char32_t cp) {
  char buffer[16];
  // Four hex digits at least, more when needed: E9h gives U+00E9.
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

// Only blanks and tabs go; a carriage return stays part of the text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The views point into content, which must outlive them. A final line feed adds no empty line, but
// empty lines inside are kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(content.substr(start));
      break;
    }
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Only blanks separate words, and several in a row count as one, so no empty word is returned. The
// words are views into text.
std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Takes digits only, with no sign or blanks, and leaves value alone on failure. The limit is
// tested after each digit, so the result stays small: "256" with a maximum of 255 goes 2, 25, 256
// and is refused there. In base 16, "1F" gives 1 * 16 + 15 = 31.
bool ParseNumber(std::string_view text, int base, int max, int& value) {
  if (text.empty() || text.size() > 6) return false;
  int result = 0;
  for (const char ch : text) {
    int digit = -1;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    if (base == 16 && ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    if (base == 16 && ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    if (digit < 0 || digit >= base) return false;
    result = result * base + digit;
    if (result > max) return false;
  }
  value = result;
  return true;
}

// Settings strings and markers: UTF-8 to code page 437, printable characters only.
bool ToCp437(std::string_view text, std::string& out, std::string& error) {
  // After a failure out holds the characters converted before the bad one.
  out.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto cp = ReadUtf8(text, pos);
    if (!cp) {
      error = "text is not UTF-8";
      return false;
    }
    const auto b = UnicodeToCp437(*cp, false);
    if (!b) {
      error = "character " + CodePointName(*cp) + " is not in code page 437";
      return false;
    }
    out += static_cast<char>(*b);
  }
  return true;
}

// Keeps references to the file name, the source and the problem list, so all three must outlive
// the reader.
class TextReader {
 public:
  TextReader(const std::string& file, DocumentSource& source, Problems& problems)
      : file_(file), source_(source), problems_(problems) {}

  void Read(std::string_view content) {
    const auto lines = SplitLines(content);
    bool own_menu = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      line_no_ = static_cast<int>(i) + 1;
      std::string_view line = lines[i];
      if (line.find('\r') != std::string_view::npos) {
        Fail("carriage return in the text (lines end with LF alone)");
        continue;
      }
      // Comment lines are dropped before anything is stored, so they take no line number in the
      // document, although they still count in the line numbers of messages.
      if (line.starts_with("{#")) continue;  // comment
      if (line == "{ownmenu}") {
        if (own_menu) Fail("second {ownmenu}");
        own_menu = true;
        continue;
      }
      SourceLine stored;
      stored.source_line = line_no_;
      bool section = false;
      if (ReadLine(line, stored, section)) {
        if (own_menu) {
          if (section) Fail("{section} in the own menu screen");
          source_.own_menu_lines.push_back(std::move(stored));
        } else {
          source_.lines.push_back(std::move(stored));
          // The line has just been added, so the size is its 1-based number: a mark on the third
          // stored line records 3.
          if (section) source_.section_starts.push_back(static_cast<int>(source_.lines.size()));
        }
      } else if (!own_menu) {
        // Keep the numbering of the lines after a bad one.
        source_.lines.push_back(std::move(stored));
      }
    }
    if (own_menu && !source_.own_menu_screen) {
      problems_.push_back({file_, 0, "{ownmenu} lines but OwnMenuScreen is 0 in the settings"});
    }
    if (!own_menu && source_.own_menu_screen) {
      problems_.push_back({file_, 0, "OwnMenuScreen is set but the text has no {ownmenu} lines"});
    }
  }

 private:
  void Fail(const std::string& what) { problems_.push_back({file_, line_no_, what}); }

  // Shortens the caller's view only when the mark is there, so a failed try costs nothing.
  bool TakeMark(std::string_view& line, std::string_view mark) {
    if (!line.starts_with(mark)) return false;
    line.remove_prefix(mark.size());
    return true;
  }

  bool ReadLine(std::string_view line, SourceLine& stored, bool& section) {
    bool screen = false, run = false, raw = false, cells = false, cells_attr = false;
    // Passes repeat until one finds no mark, which lets the marks stand in any order. With
    // "{raw}{section}text" the first pass takes {raw}, the second takes {section}, and the third
    // ends the loop.
    for (bool more = true; more;) {
      more = false;
      if (TakeMark(line, "{section}")) more = section = true;
      if (TakeMark(line, "{screen}")) more = screen = true;
      if (TakeMark(line, "{run}")) more = run = true;
      if (TakeMark(line, "{raw}")) more = raw = true;
      if (TakeMark(line, "{cellsattr}")) more = cells_attr = true;
      if (TakeMark(line, "{cells}")) more = cells = true;
    }
    if (cells || cells_attr) {
      if (screen || run || raw || (cells && cells_attr)) {
        Fail("a cell line takes no other mark than {section}");
        return false;
      }
      stored.form = cells_attr ? LineForm::CellsWithAttr : LineForm::Cells;
      return ReadCells(line, stored);
    }
    if (screen && run) {
      Fail("{screen} and {run} together: the screen hides only one prefix");
      return false;
    }
    stored.form = raw ? LineForm::Raw : LineForm::Plain;
    if (screen) {
      stored.prefix = fmt::ScreenOnlyPrefix;
    } else if (run) {
      // This also removes the marker from line, so that ReadInline below sees only the text after
      // it.
      if (!ReadRunMarker(line, stored.prefix)) return false;
    } else if (line.starts_with(fmt::ScreenOnlyPrefix)) {
      Fail("text begins with -C-, which hides it from print; mark it with {screen}");
      return false;
    } else if (line.starts_with(fmt::RunMarkerPrefix)) {
      Fail("text begins with [X, a run marker; mark it with {run}");
      return false;
    }
    if (!ReadInline(line, stored.text)) return false;
    // Bytes in the word-code range would be expanded to words when a packed line is read back, so
    // one such character, in the prefix or the text, makes the whole line raw even without {raw}.
    for (const char ch : stored.prefix + stored.text) {
      const auto b = static_cast<std::uint8_t>(ch);
      if (b >= fmt::FirstWordCode && b <= fmt::LastWordCode) stored.form = LineForm::Raw;
    }
    // Built to match what DecodeLine returns with codes kept: "a{tab}b" counts as 10 characters,
    // and "{b}x{/b}" as 3, since each attribute code is one byte.
    stored.plain = stored.prefix;
    for (const char ch : stored.text) {
      if (static_cast<std::uint8_t>(ch) == fmt::Tab) {
        stored.plain += std::string(8, ' ');
      } else {
        stored.plain += ch;
      }
    }
    return CheckPlainLength(stored.plain);
  }

  bool CheckPlainLength(const std::string& plain) {
    // DecodeLine cuts at the same 255, so a longer line would lose its end there.
    if (plain.size() > 255) {
      Fail("line is " + std::to_string(plain.size()) + " characters long (TABs as 8); at most 255");
      return false;
    }
    return true;
  }

  // Moves the marker, from its opening bracket to the closing one, out of line and into marker.
  // From "[XRun:PROG a b]rest" it takes "[XRun:PROG a b]" and leaves "rest". When it fails, line
  // is unchanged.
  bool ReadRunMarker(std::string_view& line, std::string& marker) {
    if (!line.starts_with(fmt::RunMarkerPrefix)) {
      Fail("{run} must be followed by a run marker [X...:PROGRAM parameters]");
      return false;
    }
    const std::size_t colon = line.find(':', 2);
    const std::size_t close = line.find(']', 2);
    // Both searches find the first match after the prefix, so a ']' ahead of the ':' is refused,
    // as in "[Xa]b:c".
    if (colon == std::string_view::npos || close == std::string_view::npos || close < colon) {
      Fail("run marker needs ':' and then the program and a closing ']'");
      return false;
    }
    // At least one character must stand between ':' and ']'. In "[X:]" the colon is at 2 and the
    // bracket at 3, which is below 4, so it is refused. The test also keeps the index colon + 1
    // inside the marker.
    if (close < colon + 2 || line[colon + 1] == ' ') {
      Fail("run marker names no program after ':'");
      return false;
    }
    const std::string_view body = line.substr(0, close + 1);
    // The body is converted as it stands, without passing through ReadInline, so markup in it
    // would be stored literally instead of being expanded.
    if (body.find('{') != std::string_view::npos || body.find('~') != std::string_view::npos) {
      Fail("no markup and no '~' inside a run marker");
      return false;
    }
    std::string error;
    if (!ToCp437(body, marker, error)) {
      Fail(error);
      return false;
    }
    // The program name ends at the first blank and the rest is parameters: "PROG a b" has the
    // parameters "a b". The blanks between the two do not count towards the limit.
    const std::string_view program = body.substr(colon + 1, close - colon - 1);
    const std::size_t blank = program.find(' ');
    if (blank != std::string_view::npos) {
      std::string_view params = program.substr(blank);
      while (!params.empty() && params.front() == ' ') params.remove_prefix(1);
      if (params.size() > 80) {
        Fail("run marker parameters are " + std::to_string(params.size()) + " characters; at most 80");
        return false;
      }
    }
    line.remove_prefix(close + 1);
    return true;
  }

  // Broken markup, a '~', a TAB or bad UTF-8 ends the line at once. A character that cannot be
  // converted only clears ok, so one run reports all such characters up to the end of the line or
  // the first of those errors.
  bool ReadInline(std::string_view line, std::string& out) {
    std::size_t pos = 0;
    bool ok = true;
    while (pos < line.size()) {
      const char ch = line[pos];
      if (ch == '{') {
        // Only the opening brace needs doubling, because a '}' on its own is an ordinary
        // character: "{{b}" gives the text "{b}".
        if (pos + 1 < line.size() && line[pos + 1] == '{') {
          out += '{';
          pos += 2;
          continue;
        }
        const std::size_t close = line.find('}', pos);
        if (close == std::string_view::npos) {
          Fail("'{' without '}' (write {{ for a brace)");
          return false;
        }
        const std::string_view code = line.substr(pos + 1, close - pos - 1);
        const int byte = InlineCode(code);
        if (byte < 0) {
          // These names are valid marks that ReadLine takes only from the start of a line. Finding
          // one here means that other text came before it, which deserves a clearer message than
          // unknown markup.
          if (code == "section" || code == "screen" || code == "run" || code == "raw" || code == "cells" ||
              code == "cellsattr") {
            Fail("{" + std::string(code) + "} stands only at the start of a line");
          } else {
            Fail("unknown markup {" + std::string(code) + "}");
          }
          return false;
        }
        out += static_cast<char>(byte);
        pos = close + 1;
        continue;
      }
      // A '~' would convert to 7Eh, the same byte that {pb} writes, and so turn into a page break
      // unnoticed.
      if (ch == '~') {
        Fail("'~' is the page-break character; write {pb} for a page break");
        return false;
      }
      if (ch == '\t') {
        Fail("TAB character in the text; write {tab} (always 8 blanks)");
        return false;
      }
      const auto cp = ReadUtf8(line, pos);
      if (!cp) {
        Fail("text is not UTF-8");
        return false;
      }
      const auto b = UnicodeToCp437(*cp, false);
      if (!b) {
        // The second lookup accepts control codes as well, and serves only to choose between the
        // two messages.
        if (UnicodeToCp437(*cp, true)) {
          Fail("character " + CodePointName(*cp) + " is a control code in running text; use a cell line");
        } else {
          Fail("character " + CodePointName(*cp) + " is not in code page 437");
        }
        ok = false;
        continue;
      }
      out += static_cast<char>(*b);
    }
    return ok;
  }

  static int InlineCode(std::string_view code) {
    if (code == "b") return fmt::AttrBoldOn;
    if (code == "/b") return fmt::AttrBoldOff;
    if (code == "i") return fmt::AttrItalicOn;
    if (code == "/i") return fmt::AttrItalicOff;
    if (code == "u") return fmt::AttrUnderlineOn;
    if (code == "/u") return fmt::AttrUnderlineOff;
    if (code == "tab") return fmt::Tab;
    if (code == "ff") return fmt::FormFeed;
    // The same value as the default page_break_char of DocumentSource.
    if (code == "pb") return 0x7E;
    return -1;
  }

  // One field of a cell run. Values 00h and 0Dh are always written as escapes:
  // a CR would end the line and two 00h in a row would read as an escape.
  bool ReadCellField(std::string_view field, bool is_char, bool is_count, std::string& out, std::uint8_t& value) {
    // Written as '^' and one character, which is stored behind two zero bytes. value gets the
    // decoded meaning, so that ReadCells expands the run just as the reader will.
    if (field.size() == 2 && field[0] == '^') {
      const char d = field[1];
      out += '\0';
      out += '\0';
      out += d;
      value = fmt::CellEscapeValue(static_cast<std::uint8_t>(d));
      return true;
    }
    int number = -1;
    // '#' and two hex digits work for all three kinds of field: "#41" is 65. A lone '#' has the
    // wrong length for this and goes on to the branch for characters, where it stands for itself.
    if (field.size() == 3 && field[0] == '#' && ParseNumber(field.substr(1), 16, 255, number)) {
      if (is_char && number == 0x7E) {
        Fail("cell character 7Eh is the page-break character; write {pb} for it");
        return false;
      }
    } else if (is_count) {
      // Counts are decimal unless written with '#': "10" is ten cells, "#10" is sixteen.
      if (!ParseNumber(field, 10, 255, number)) {
        Fail("cell count '" + std::string(field) + "' is not a number 0..255");
        return false;
      }
    } else if (is_char && field == "{pb}") {
      number = 0x7E;
    } else if (is_char) {
      std::size_t pos = 0;
      const auto cp = ReadUtf8(field, pos);
      const auto b = cp ? UnicodeToCp437(*cp, true) : std::nullopt;
      // pos must have reached the end of the field, which refuses two characters such as "AB".
      // Control codes are accepted here, unlike in running text.
      if (!cp || pos != field.size() || !b) {
        Fail("cell character '" + std::string(field) + "' is not one code page 437 character");
        return false;
      }
      if (*b == 0x7E) {
        Fail("'~' is the page-break character; write {pb} for it");
        return false;
      }
      number = *b;
    } else if (!ParseNumber(field, 16, 255, number) || field.size() != 2) {
      Fail("cell attribute '" + std::string(field) + "' is not two hex digits");
      return false;
    }
    value = static_cast<std::uint8_t>(number);
    if (number == 0x00) {
      // The literal is split so that the digit 0 is not read as part of the octal escape before
      // it, and the length 3 is given because the string would otherwise end at its first zero
      // byte.
      out += std::string("\0\0" "0", 3);
    } else if (number == fmt::CR) {
      out += std::string("\0\0" "3", 3);
    } else {
      out += static_cast<char>(number);
    }
    return true;
  }

  // Stores the runs in the order DecodeLine reads them. With attributes, "1F,A,3 07,#20,2" is
  // stored as 1F 41 03 07 20 02 and its plain form is "AAA" and two blanks. A line without runs is
  // valid and stays empty.
  bool ReadCells(std::string_view line, SourceLine& stored) {
    const bool with_attr = stored.form == LineForm::CellsWithAttr;
    for (const auto token : SplitWords(line)) {
      std::vector<std::string_view> fields;
      std::size_t start = 0;
      while (true) {
        const std::size_t comma = token.find(',', start);
        // Blanks and commas separate runs and fields, so as cell characters they have to be
        // written #20 and #2C. Empty fields are kept here and refused later by ReadCellField.
        fields.push_back(token.substr(start, comma == std::string_view::npos ? token.npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      if (fields.size() != (with_attr ? 3u : 2u)) {
        Fail(std::string("cell run '") + std::string(token) +
             (with_attr ? "' is not attribute,character,count" : "' is not character,count"));
        return false;
      }
      std::uint8_t attr = 0, ch = 0, count = 0;
      std::size_t f = 0;
      if (with_attr && !ReadCellField(fields[f++], false, false, stored.cells, attr)) return false;
      if (!ReadCellField(fields[f++], true, false, stored.cells, ch)) return false;
      if (!ReadCellField(fields[f++], false, true, stored.cells, count)) return false;
      // Only the plain form shows a control character as a blank; the stored run keeps its real
      // code.
      stored.plain.append(count, ch < 0x20 ? ' ' : static_cast<char>(ch));
    }
    return CheckPlainLength(stored.plain);
  }

  const std::string& file_;
  DocumentSource& source_;
  Problems& problems_;
  int line_no_ = 0;
};

}  // namespace

// A bad line is reported and the next one is still read, so source may be partly filled when this
// returns false. The result counts only problems added by this call, not those already in the
// list.
bool ParseSettings(const std::string& file, const std::string& content, DocumentSource& source,
                   Problems& problems) {
  const std::size_t before = problems.size();
  const auto lines = SplitLines(content);
  bool have_name = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line_no = static_cast<int>(i) + 1;
    auto fail = [&](const std::string& what) { problems.push_back({file, line_no, what}); };
    const std::string_view line = Trim(lines[i]);
    if (line.empty() || line.front() == '#') continue;
    // The first colon splits the line, so a value may contain others: "Info: Note: x" has the key
    // Info and the value "Note: x".
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      fail("expected 'Name: value'");
      continue;
    }
    const std::string_view key = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    auto text = [&](std::size_t capacity, std::string& out) {
      std::string error;
      if (!ToCp437(value, out, error)) {
        fail(error);
        return false;
      }
      // Measured after conversion, where each character is one byte: an accented e takes two bytes
      // in UTF-8 but counts as one here.
      if (out.size() > capacity) {
        fail(std::string(key) + " is " + std::to_string(out.size()) + " characters; at most " +
             std::to_string(capacity));
        return false;
      }
      return true;
    };
    auto number = [&](int max, int& out) {
      if (!ParseNumber(value, 10, max, out)) {
        fail(std::string(key) + " must be a number 0.." + std::to_string(max));
        return false;
      }
      return true;
    };
    // Bytes are written as they are read, so a bad third word leaves the first two already
    // changed.
    auto hex_bytes = [&](std::uint8_t* out, std::size_t count) {
      const auto words = SplitWords(value);
      if (words.size() != count) {
        fail(std::string(key) + " needs " + std::to_string(count) + " hex bytes");
        return;
      }
      for (std::size_t k = 0; k < count; ++k) {
        int b = 0;
        if (words[k].size() != 2 || !ParseNumber(words[k], 16, 255, b)) {
          fail("'" + std::string(words[k]) + "' is not a hex byte");
          return;
        }
        out[k] = static_cast<std::uint8_t>(b);
      }
    };
    int n = 0;
    std::string s;
    if (key == "ProductName") {
      // Set even if the value turns out to be bad, so that a faulty name is not reported as
      // missing too.
      have_name = true;
      text(fmt::ProductNameCapacity, source.product_name);
    } else if (key == "Banner") {
      if (text(fmt::BannerLineCapacity, s)) source.banner_lines.push_back(s);
      // Testing for exactly one too many, not for any number above the limit, keeps further
      // accepted lines from repeating the message. The other two lists do the same.
      if (source.banner_lines.size() == fmt::MaxBannerLines + 1) fail("more than 3 banner lines");
    } else if (key == "Section") {
      if (text(fmt::SectionTitleCapacity, s)) source.section_titles.push_back(s);
      if (source.section_titles.size() == fmt::MaxSectionTitles + 1) fail("more than 56 section titles");
    } else if (key == "Info") {
      if (text(fmt::InfoLineCapacity, s)) source.info_lines.push_back(s);
      if (source.info_lines.size() == fmt::MaxInfoLines + 1) fail("more than 10 info lines");
    } else if (key == "LeftMargin") {
      if (number(255, n)) source.left_margin = static_cast<std::uint8_t>(n);
    } else if (key == "ColourSetIndex") {
      if (number(255, n)) source.colour_set_index = static_cast<std::uint8_t>(n);
    } else if (key == "MenuStyle") {
      if (number(255, n)) source.menu_style = static_cast<std::uint8_t>(n);
    } else if (key == "OwnMenuScreen") {
      if (number(1, n)) source.own_menu_screen = n != 0;
    } else if (key == "OwnColours") {
      hex_bytes(source.own_colours, 5);
    } else if (key == "MenuColours") {
      // Starts from the current colours, so that a refused value leaves the ones it did not reach
      // as they were when the pair is copied back.
      std::uint8_t pair[2] = {source.menu_plain_attr, source.menu_high_attr};
      hex_bytes(pair, 2);
      source.menu_plain_attr = pair[0];
      source.menu_high_attr = pair[1];
    } else if (key == "PartLastLine") {
      // A repeated setting replaces the earlier list instead of adding to it. Only the range of
      // each number is checked here, not their order or how many there are.
      source.part_last_line.clear();
      source.part_last_line_at = line_no;
      for (const auto word : SplitWords(value)) {
        if (!ParseNumber(word, 10, 65535, n)) {
          fail("PartLastLine must be line numbers");
          break;
        }
        source.part_last_line.push_back(n);
      }
    } else {
      fail("unknown setting '" + std::string(key) + "'");
    }
  }
  if (!have_name) problems.push_back({file, 0, "no ProductName"});
  return problems.size() == before;
}

// Reads own_menu_screen from source, so ParseSettings has to fill the same source first.
bool ParseText(const std::string& file, const std::string& content, DocumentSource& source, Problems& problems) {
  const std::size_t before = problems.size();
  TextReader(file, source, problems).Read(content);
  return problems.size() == before;
}

bool ReadDocumentSource(const std::string& folder, DocumentSource& source, Problems& problems) {
  source.settings_file = folder + "/settings.txt";
  source.text_file = folder + "/text.txt";
  auto slurp = [&](const std::string& path, std::string& out) {
    // Binary mode keeps carriage returns in the content on Windows too, where the text reader then
    // finds and reports them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      problems.push_back({path, 0, "cannot be read"});
      return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
  };
  std::string settings, text;
  // If the settings cannot be read, the text file is not tried and nothing is parsed.
  if (!slurp(source.settings_file, settings) || !slurp(source.text_file, text)) return false;
  // Both results are stored before they are combined, so the text is checked, and its problems
  // listed, even when the settings are bad.
  const bool settings_ok = ParseSettings(source.settings_file, settings, source, problems);
  const bool text_ok = ParseText(source.text_file, text, source, problems);
  return settings_ok && text_ok;
}

}  // namespace docbuilder

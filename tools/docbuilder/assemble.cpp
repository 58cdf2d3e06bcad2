#include "tools/docbuilder/assemble.h"

#include <algorithm>
#include <cstring>

namespace docbuilder {
namespace fmt = document::format;

std::uint16_t ReadWord(const std::vector<std::uint8_t>& block, std::size_t offset) {
  return static_cast<std::uint16_t>(block[offset] | (block[offset + 1] << 8));
}

namespace {

void WriteWord(std::vector<std::uint8_t>& block, std::size_t offset, std::uint16_t value) {
  block[offset] = static_cast<std::uint8_t>(value & 0xFF);
  block[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteString(std::vector<std::uint8_t>& block, std::size_t offset, std::size_t capacity,
                 const std::string& text) {
  std::fill_n(block.begin() + offset, capacity + 1, fmt::Filler);
  block[offset] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), block.begin() + offset + 1);
}

}  // namespace

std::string StoreLine(const SourceLine& line, const WordTable& table) {
  switch (line.form) {
    case LineForm::Plain:
      return line.prefix + PackText(line.text, table);
    case LineForm::Raw:
      return std::string(1, static_cast<char>(fmt::RawMark)) + line.prefix + line.text;
    case LineForm::Cells:
      return std::string(1, static_cast<char>(fmt::CellsWithoutAttrMark)) + line.cells;
    case LineForm::CellsWithAttr:
      return std::string(1, static_cast<char>(fmt::CellsWithAttrMark)) + line.cells;
  }
  return {};
}

bool AssembleDocument(const DocumentSource& source, const WordTable& table, DocumentImage& image,
                      Problems& problems) {
  const std::size_t before = problems.size();
  auto fail_settings = [&](int line, const std::string& what) {
    problems.push_back({source.settings_file, line, what});
  };
  auto fail_text = [&](int line, const std::string& what) { problems.push_back({source.text_file, line, what}); };

  const std::size_t line_count = source.lines.size();
  const std::size_t own_lines = source.own_menu_screen ? source.own_menu_lines.size() : 0;
  if (line_count == 0) fail_text(0, "the document has no lines");
  if (line_count + own_lines > fmt::MaxDocLines) {
    fail_text(0, std::to_string(line_count + own_lines) + " lines; a document holds at most 16800");
  }
  if (source.own_menu_screen && own_lines > 255) fail_text(0, "more than 255 own menu screen lines");
  if (source.section_starts.size() != source.section_titles.size()) {
    fail_text(0, std::to_string(source.section_starts.size()) + " {section} marks but " +
                     std::to_string(source.section_titles.size()) + " section titles in the settings");
  }
  if (source.section_starts.size() > fmt::MaxSectionStarts) fail_text(0, "more than 140 sections");
  if (problems.size() != before) return false;

  // Every stored line with its CR, text lines then own menu lines.
  std::vector<const SourceLine*> all;
  for (const auto& line : source.lines) all.push_back(&line);
  for (std::size_t k = 0; k < own_lines; ++k) all.push_back(&source.own_menu_lines[k]);
  std::vector<std::string> stored;
  stored.reserve(all.size());
  for (const auto* line : all) {
    stored.push_back(StoreLine(*line, table));
    if (stored.back().find(static_cast<char>(fmt::CR)) != std::string::npos) {
      fail_text(line->source_line, "stored line holds a CR");
    }
  }

  // Part bounds: as the settings give them, else filled one part after another.
  std::vector<int> bounds = source.part_last_line;
  if (bounds.empty()) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < line_count; ++i) {
      const std::size_t size = stored[i].size() + 1;
      if (used + size > fmt::TextPartSize && used > 0) {
        bounds.push_back(static_cast<int>(i));
        used = 0;
      }
      used += size;
    }
    bounds.push_back(static_cast<int>(line_count));
  } else {
    if (bounds.back() != static_cast<int>(line_count)) {
      fail_settings(source.part_last_line_at, "last part ends at line " + std::to_string(bounds.back()) +
                                                  " but the text has " + std::to_string(line_count) + " lines");
    }
    for (std::size_t k = 0; k < bounds.size(); ++k) {
      const int previous = k == 0 ? 0 : bounds[k - 1];
      if (bounds[k] <= previous) {
        fail_settings(source.part_last_line_at, "PartLastLine must ascend from line 1");
        break;
      }
    }
  }
  if (bounds.size() > fmt::MaxTextParts) {
    fail_settings(source.part_last_line_at, std::to_string(bounds.size()) + " text parts; at most 7");
  }
  if (problems.size() != before) return false;

  image.block.assign(fmt::BlockSize, 0);
  image.parts.assign(bounds.size(), std::vector<std::uint8_t>(fmt::TextPartSize, PartTailByte));
  image.part_bytes_used.assign(bounds.size(), 0);
  auto& block = image.block;

  std::size_t part = 0;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::size_t line_no = i + 1;
    if (part + 1 < bounds.size() && line_no > static_cast<std::size_t>(bounds[part])) {
      ++part;
      pos = 0;
    }
    const std::string& bytes = stored[i];
    if (pos + bytes.size() + 1 > fmt::TextPartSize) {
      const int first = part == 0 ? 1 : bounds[part - 1] + 1;
      fail_text(all[i]->source_line, "text part " + std::to_string(part + 1) + " (from line " +
                                         std::to_string(first) + ") is full at line " +
                                         std::to_string(line_no) + ": it holds 64512 bytes");
      return false;
    }
    WriteWord(block, fmt::LineOffsetOffset(line_no), static_cast<std::uint16_t>(pos));
    std::memcpy(image.parts[part].data() + pos, bytes.data(), bytes.size());
    pos += bytes.size();
    image.parts[part][pos++] = fmt::CR;
    image.part_bytes_used[part] = pos;
  }
  for (std::size_t line_no = all.size() + 1; line_no <= fmt::MaxDocLines; ++line_no) {
    WriteWord(block, fmt::LineOffsetOffset(line_no), 0x4949);
  }

  block[fmt::PartCount] = static_cast<std::uint8_t>(bounds.size());
  block[fmt::LeftMargin] = source.left_margin;
  block[fmt::ColourSetIndex] = source.colour_set_index;
  block[fmt::OwnStatusAttr] = source.own_colours[0];
  block[fmt::OwnDefaultAttr] = source.own_colours[1];
  block[fmt::OwnBoldAttr] = source.own_colours[2];
  block[fmt::OwnItalicAttr] = source.own_colours[3];
  block[fmt::OwnUnderlineAttr] = source.own_colours[4];
  block[fmt::MenuPlainAttr] = source.menu_plain_attr;
  block[fmt::MenuHighAttr] = source.menu_high_attr;
  WriteString(block, fmt::ProductName, fmt::ProductNameCapacity, source.product_name);

  block[fmt::BannerLineCount] = static_cast<std::uint8_t>(source.banner_lines.size());
  std::fill_n(block.begin() + fmt::BannerLines, 3 * 41, fmt::Filler);
  for (std::size_t k = 0; k < source.banner_lines.size(); ++k) {
    WriteString(block, fmt::BannerLineOffset(k + 1), fmt::BannerLineCapacity, source.banner_lines[k]);
  }
  block[fmt::MenuStyle] = source.menu_style;
  block[fmt::SectionTitleCount] = static_cast<std::uint8_t>(source.section_titles.size());
  std::fill_n(block.begin() + fmt::SectionTitles, 56 * 41, fmt::Filler);
  for (std::size_t k = 0; k < source.section_titles.size(); ++k) {
    WriteString(block, fmt::SectionTitleOffset(k + 1), fmt::SectionTitleCapacity, source.section_titles[k]);
  }
  for (std::size_t k = 0; k < bounds.size(); ++k) {
    WriteWord(block, fmt::PartLastLineOffset(k + 1), static_cast<std::uint16_t>(bounds[k]));
  }
  WriteWord(block, fmt::LineCount, static_cast<std::uint16_t>(line_count));
  block[fmt::SectionCount] = static_cast<std::uint8_t>(source.section_starts.size());
  std::fill_n(block.begin() + fmt::SectionStart, 140 * 2, fmt::Filler);
  for (std::size_t k = 0; k < source.section_starts.size(); ++k) {
    WriteWord(block, fmt::SectionStartOffset(k + 1), static_cast<std::uint16_t>(source.section_starts[k]));
  }
  block[fmt::TextPacked] = 1;
  block[fmt::InfoLineCount] = static_cast<std::uint8_t>(source.info_lines.size());
  std::fill_n(block.begin() + fmt::InfoLines, 10 * 59, fmt::Filler);
  for (std::size_t k = 0; k < source.info_lines.size(); ++k) {
    WriteString(block, fmt::InfoLineOffset(k + 1), fmt::InfoLineCapacity, source.info_lines[k]);
  }
  block[fmt::PageBreakChar] = source.page_break_char;
  block[fmt::OwnMenuScreen] = source.own_menu_screen ? 1 : 0;
  block[fmt::OwnMenuLines] = source.own_menu_screen ? static_cast<std::uint8_t>(own_lines) : fmt::Filler;
  image.word_table = WordTableBytes(table);

  Problems found = CheckDocumentImage(image, source.text_file);
  problems.insert(problems.end(), found.begin(), found.end());
  return problems.size() == before;
}

Problems CheckDocumentImage(const DocumentImage& image, const std::string& where) {
  Problems problems;
  auto fail = [&](const std::string& what) { problems.push_back({where, 0, what}); };
  const auto& block = image.block;
  if (block.size() != fmt::BlockSize) {
    fail("block is " + std::to_string(block.size()) + " bytes, not 36960");
    return problems;
  }
  const std::size_t n = image.parts.size();
  if (n < 1 || n > fmt::MaxTextParts) fail("PartCount out of 1..7");
  if (block[fmt::PartCount] != n) fail("PartCount is not the number of text parts");
  for (const auto& part : image.parts) {
    if (part.size() != fmt::TextPartSize) fail("a text part is not 64512 bytes");
  }
  if (!problems.empty()) return problems;

  auto string_ok = [&](std::size_t offset, std::size_t capacity, const char* name) {
    if (block[offset] > capacity) fail(std::string(name) + " longer than its capacity");
    for (std::size_t k = offset + 1 + block[offset]; k <= offset + capacity && block[offset] <= capacity; ++k) {
      if (block[k] != fmt::Filler) {
        fail(std::string(name) + ": byte after the text is not the filler 49h");
        return;
      }
    }
  };
  auto table_ok = [&](std::size_t count_offset, std::size_t count_max, std::size_t first, std::size_t slot,
                      std::size_t capacity, const char* name) {
    const std::size_t count = block[count_offset];
    if (count > count_max) {
      fail(std::string(name) + " count above its capacity");
      return;
    }
    for (std::size_t k = 0; k < count_max; ++k) {
      const std::size_t offset = first + slot * k;
      if (k < count) {
        string_ok(offset, capacity, name);
      } else if (std::any_of(block.begin() + offset, block.begin() + offset + slot,
                             [](std::uint8_t b) { return b != fmt::Filler; })) {
        fail(std::string(name) + ": slot after the count is not filler");
        return;
      }
    }
  };
  string_ok(fmt::ProductName, fmt::ProductNameCapacity, "ProductName");
  table_ok(fmt::BannerLineCount, fmt::MaxBannerLines, fmt::BannerLines, 41, 40, "BannerLines");
  table_ok(fmt::SectionTitleCount, fmt::MaxSectionTitles, fmt::SectionTitles, 41, 40, "SectionTitles");
  table_ok(fmt::InfoLineCount, fmt::MaxInfoLines, fmt::InfoLines, 59, 58, "InfoLines");

  const std::size_t line_count = ReadWord(block, fmt::LineCount);
  const bool own_screen = block[fmt::OwnMenuScreen] != 0;
  const std::size_t own_lines = own_screen ? block[fmt::OwnMenuLines] : 0;
  if (!own_screen && block[fmt::OwnMenuLines] != fmt::Filler) fail("OwnMenuLines is not filler");
  if (line_count < 1) fail("LineCount is 0");
  const std::size_t stored_lines = line_count + own_lines;
  if (stored_lines > fmt::MaxDocLines) fail("more stored lines than LineOffset holds");
  if (!problems.empty()) return problems;

  // Part bounds.
  std::size_t previous = 0;
  for (std::size_t k = 1; k <= fmt::MaxTextParts; ++k) {
    const std::size_t bound = ReadWord(block, fmt::PartLastLineOffset(k));
    if (k <= n) {
      if (bound <= previous) fail("PartLastLine does not ascend");
      previous = bound;
    } else if (bound != 0) {
      fail("PartLastLine after the last part is not 0");
    }
  }
  if (previous != line_count) fail("PartLastLine of the last part is not LineCount");
  if (!problems.empty()) return problems;

  // Line offsets and line ends.
  std::size_t part = 0;
  std::size_t expected = 0;
  for (std::size_t line = 1; line <= stored_lines; ++line) {
    const std::size_t first_of_next = ReadWord(block, fmt::PartLastLineOffset(part + 1)) + 1;
    if (part + 1 < n && line == first_of_next) {
      ++part;
      expected = 0;
    }
    const std::size_t offset = ReadWord(block, fmt::LineOffsetOffset(line));
    if (offset != expected) {
      fail("LineOffset of line " + std::to_string(line) + " is not where the previous line ended");
      return problems;
    }
    const auto& bytes = image.parts[part];
    const auto cr = std::find(bytes.begin() + offset, bytes.end(), fmt::CR);
    if (cr == bytes.end()) {
      fail("line " + std::to_string(line) + " has no CR inside its part");
      return problems;
    }
    expected = static_cast<std::size_t>(cr - bytes.begin()) + 1;
  }
  for (std::size_t line = stored_lines + 1; line <= fmt::MaxDocLines; ++line) {
    if (ReadWord(block, fmt::LineOffsetOffset(line)) != 0x4949) {
      fail("LineOffset slot after the last line is not filler");
      break;
    }
  }

  // Sections.
  const std::size_t sections = block[fmt::SectionCount];
  if (sections > fmt::MaxSectionStarts) fail("SectionCount above 140");
  if (sections != block[fmt::SectionTitleCount]) fail("SectionCount differs from SectionTitleCount");
  std::size_t last_start = 0;
  for (std::size_t k = 1; k <= fmt::MaxSectionStarts; ++k) {
    const std::size_t start = ReadWord(block, fmt::SectionStartOffset(k));
    if (k <= sections) {
      if (start < 1 || start < last_start || start > line_count) fail("SectionStart out of order or range");
      last_start = start;
    } else if (start != 0x4949) {
      fail("SectionStart slot after the count is not filler");
      break;
    }
  }
  if (block[fmt::TextPacked] == 0) fail("TextPacked is 0");
  if (block[fmt::PageBreakChar] != 0x7E) fail("PageBreakChar is not 7Eh");
  if (block[fmt::Reserved1] != 0 || block[fmt::Reserved2] != 0 || block[fmt::Reserved2 + 1] != 0 ||
      block[fmt::Reserved3] != 0 || block[fmt::Reserved3 + 1] != 0) {
    fail("reserved bytes are not 0");
  }
  for (std::size_t e = 0; e < fmt::WordTableEntries; ++e) {
    const std::size_t len = image.word_table[e * 7];
    if (len < 1 || len > fmt::WordEntryCapacity) {
      fail("word table entry " + std::to_string(e) + " is empty or too long");
      break;
    }
  }
  return problems;
}

}  // namespace docbuilder

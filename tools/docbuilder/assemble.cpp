/*
 * Lays a document's source lines out as the binary image to be linked, and checks that image. The
 * Assembler encodes the lines, decides where each text part ends, copies the lines into fixed-size
 * parts while noting their offsets in the block, and then fills the other block fields. The
 * ImageChecker reads the result back without looking at the source, so it also works alone on an
 * image from elsewhere. Both run in stages, and a later stage relies on what the earlier ones
 * established. Problems are collected in lists, and assembly succeeds when it has added none.
 */
#include "tools/docbuilder/assemble.h"

#include <algorithm>
#include <cstring>

namespace docbuilder {
namespace fmt = document::format;

// Low byte first: 34h 12h reads as 1234h. There is no bounds check, so offset + 1 must lie inside
// the block.
std::uint16_t ReadWord(const std::vector<std::uint8_t>& block, std::size_t offset) {
  return static_cast<std::uint16_t>(block[offset] | (block[offset + 1] << 8));
}

namespace {

void WriteWord(std::vector<std::uint8_t>& block, std::size_t offset, std::uint16_t value) {
  block[offset] = static_cast<std::uint8_t>(value & 0xFF);
  block[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A length byte, the text, then filler to the capacity. With capacity 40, "abc" becomes 3, the
// three letters and 37 filler bytes. The text must already fit, since the copy is not limited
// here.
void WriteString(std::vector<std::uint8_t>& block, std::size_t offset, std::size_t capacity,
                 const std::string& text) {
  std::fill_n(block.begin() + offset, capacity + 1, fmt::Filler);
  block[offset] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), block.begin() + offset + 1);
}

}  // namespace

// Only plain text goes through the word table, with its prefix left unpacked in front. The other
// forms begin with a mark byte that tells a reader how to take the rest.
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
  // Only a form value outside the enumeration gets here.
  return {};
}

namespace {

// One document's source laid out as its image; problems are appended with
// the file and line they come from.
class Assembler {
 public:
  // The problem list is shared between documents, so before_ records its length at the start and
  // Clean judges this document alone.
  Assembler(const DocumentSource& source, const WordTable& table, DocumentImage& image, Problems& problems)
      : source_(source), table_(table), image_(image), problems_(problems), before_(problems.size()) {}

  // The order matters: part bounds are chosen from the stored sizes, and the layout needs the
  // bounds. StoreLines returns nothing; a problem it reports stops the run through the Clean call
  // at the end of ChoosePartBounds.
  bool Run() {
    // Own menu lines count only when the own screen is switched on; otherwise they are ignored
    // throughout.
    own_lines_ = source_.own_menu_screen ? source_.own_menu_lines.size() : 0;
    if (!CheckLimits()) return false;
    StoreLines();
    if (!ChoosePartBounds()) return false;
    if (!LayOutParts()) return false;
    FillBlock();
    // The checker starts with an empty list of its own, so problems from other documents cannot
    // cut its stages short.
    Problems found = CheckDocumentImage(image_, source_.text_file);
    problems_.insert(problems_.end(), found.begin(), found.end());
    return Clean();
  }

 private:
  void FailSettings(int line, const std::string& what) { problems_.push_back({source_.settings_file, line, what}); }
  void FailText(int line, const std::string& what) { problems_.push_back({source_.text_file, line, what}); }
  bool Clean() const { return problems_.size() == before_; }

  // Counts the format sets a limit to.
  bool CheckLimits() {
    // All limits are tested before returning, so one run reports every one that is broken. Text
    // and own menu lines share the line offset table, hence the limit on their sum.
    const std::size_t line_count = source_.lines.size();
    if (line_count == 0) FailText(0, "the document has no lines");
    if (line_count + own_lines_ > fmt::MaxDocLines) {
      FailText(0, std::to_string(line_count + own_lines_) + " lines; a document holds at most 16800");
    }
    // The number of own menu lines is stored in a single byte.
    if (source_.own_menu_screen && own_lines_ > 255) FailText(0, "more than 255 own menu screen lines");
    // Starts and titles are separate tables matched by position, so their counts must agree.
    if (source_.section_starts.size() != source_.section_titles.size()) {
      FailText(0, std::to_string(source_.section_starts.size()) + " {section} marks but " +
                      std::to_string(source_.section_titles.size()) + " section titles in the settings");
    }
    if (source_.section_starts.size() > fmt::MaxSectionStarts) FailText(0, "more than 140 sections");
    return Clean();
  }

  // Every stored line without its CR, text lines then own menu lines.
  void StoreLines() {
    // Text lines come first, so index i is line i + 1 and the own menu lines are numbered on from
    // the last text line. The pointers refer into the source, which must stay alive.
    for (const auto& line : source_.lines) all_.push_back(&line);
    for (std::size_t k = 0; k < own_lines_; ++k) all_.push_back(&source_.own_menu_lines[k]);
    stored_.reserve(all_.size());
    for (const auto* line : all_) {
      stored_.push_back(StoreLine(*line, table_));
      // A CR ends a stored line, so one inside would split it in two. The test is made on the
      // encoded bytes, not on the source text.
      if (stored_.back().find(static_cast<char>(fmt::CR)) != std::string::npos) {
        FailText(line->source_line, "stored line holds a CR");
      }
    }
  }

  // As the settings give them, else filled one part after another.
  bool ChoosePartBounds() {
    const std::size_t line_count = source_.lines.size();
    // Each bound is the number of a part's last line, counted from 1.
    bounds_ = source_.part_last_line;
    if (bounds_.empty()) {
      std::size_t used = 0;
      for (std::size_t i = 0; i < line_count; ++i) {
        // One byte more for the CR that LayOutParts adds.
        const std::size_t size = stored_[i].size() + 1;
        // With 64500 bytes used, a line of 20 does not fit into 64512, so the part closes. Index i
        // equals the number of the line before this one, which is the last that fitted. The test
        // for used > 0 keeps an oversized line from producing an empty part; LayOutParts reports
        // that line.
        if (used + size > fmt::TextPartSize && used > 0) {
          bounds_.push_back(static_cast<int>(i));
          used = 0;
        }
        used += size;
      }
      // The loop leaves the last part open, so it is closed here. Own menu lines are not counted
      // in these sizes; they follow in the last part, where LayOutParts checks the room.
      bounds_.push_back(static_cast<int>(line_count));
    } else {
      if (bounds_.back() != static_cast<int>(line_count)) {
        FailSettings(source_.part_last_line_at, "last part ends at line " + std::to_string(bounds_.back()) +
                                                    " but the text has " + std::to_string(line_count) + " lines");
      }
      for (std::size_t k = 0; k < bounds_.size(); ++k) {
        const int previous = k == 0 ? 0 : bounds_[k - 1];
        // Equal bounds are refused too, as they would make an empty part: 100, 100 fails at the
        // second. One message is enough, since all bounds come from the same settings line.
        if (bounds_[k] <= previous) {
          FailSettings(source_.part_last_line_at, "PartLastLine must ascend from line 1");
          break;
        }
      }
    }
    if (bounds_.size() > fmt::MaxTextParts) {
      FailSettings(source_.part_last_line_at, std::to_string(bounds_.size()) + " text parts; at most 7");
    }
    return Clean();
  }

  // The stored lines into their parts, each with its CR, and their offsets.
  bool LayOutParts() {
    // Fields that nothing writes later, such as the reserved bytes and the bounds of unused parts,
    // keep this 0, and the checker requires it.
    image_.block.assign(fmt::BlockSize, 0);
    image_.parts.assign(bounds_.size(), std::vector<std::uint8_t>(fmt::TextPartSize, PartTailByte));
    image_.part_bytes_used.assign(bounds_.size(), 0);
    std::size_t part = 0;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < all_.size(); ++i) {
      const std::size_t line_no = i + 1;
      if (part + 1 < bounds_.size() && line_no > static_cast<std::size_t>(bounds_[part])) {
        ++part;
        pos = 0;
      }
      const std::string& bytes = stored_[i];
      // Tested before the copy, with a byte for the CR, because memcpy would otherwise run past
      // the end of the part.
      if (pos + bytes.size() + 1 > fmt::TextPartSize) {
        const int first = part == 0 ? 1 : bounds_[part - 1] + 1;
        FailText(all_[i]->source_line, "text part " + std::to_string(part + 1) + " (from line " +
                                           std::to_string(first) + ") is full at line " +
                                           std::to_string(line_no) + ": it holds 64512 bytes");
        return false;
      }
      // Offsets restart at 0 in each part; a part of 64512 bytes keeps them within 16 bits.
      WriteWord(image_.block, fmt::LineOffsetOffset(line_no), static_cast<std::uint16_t>(pos));
      std::memcpy(image_.parts[part].data() + pos, bytes.data(), bytes.size());
      pos += bytes.size();
      image_.parts[part][pos++] = fmt::CR;
      image_.part_bytes_used[part] = pos;
    }
    // Unused slots hold the filler byte 49h twice, the value CheckLineOffsets looks for.
    for (std::size_t line_no = all_.size() + 1; line_no <= fmt::MaxDocLines; ++line_no) {
      WriteWord(image_.block, fmt::LineOffsetOffset(line_no), 0x4949);
    }
    return true;
  }

  // A table of strings: the count, the strings, filler in the slots after.
  void WriteStrings(std::size_t count_offset, std::size_t first, std::size_t slots, std::size_t slot_size,
                    std::size_t (*offset_of)(std::size_t), std::size_t capacity,
                    const std::vector<std::string>& texts) {
    // All slots are filled first, so those after the count stay pure filler. offset_of counts
    // slots from 1, hence k + 1. There must be no more texts than slots, or the strings run into
    // the fields behind.
    std::vector<std::uint8_t>& block = image_.block;
    block[count_offset] = static_cast<std::uint8_t>(texts.size());
    std::fill_n(block.begin() + first, slots * slot_size, fmt::Filler);
    for (std::size_t k = 0; k < texts.size(); ++k) WriteString(block, offset_of(k + 1), capacity, texts[k]);
  }

  // The block's fields from the settings, the bounds and the sections.
  void FillBlock() {
    std::vector<std::uint8_t>& block = image_.block;
    block[fmt::PartCount] = static_cast<std::uint8_t>(bounds_.size());
    block[fmt::LeftMargin] = source_.left_margin;
    block[fmt::ColourSetIndex] = source_.colour_set_index;
    block[fmt::OwnStatusAttr] = source_.own_colours[0];
    block[fmt::OwnDefaultAttr] = source_.own_colours[1];
    block[fmt::OwnBoldAttr] = source_.own_colours[2];
    block[fmt::OwnItalicAttr] = source_.own_colours[3];
    block[fmt::OwnUnderlineAttr] = source_.own_colours[4];
    block[fmt::MenuPlainAttr] = source_.menu_plain_attr;
    block[fmt::MenuHighAttr] = source_.menu_high_attr;
    WriteString(block, fmt::ProductName, fmt::ProductNameCapacity, source_.product_name);
    // A slot is the length byte plus the capacity: 41 for 40 characters here, and 59 for 58 in the
    // info lines.
    WriteStrings(fmt::BannerLineCount, fmt::BannerLines, fmt::MaxBannerLines, 41, fmt::BannerLineOffset,
                 fmt::BannerLineCapacity, source_.banner_lines);
    block[fmt::MenuStyle] = source_.menu_style;
    WriteStrings(fmt::SectionTitleCount, fmt::SectionTitles, fmt::MaxSectionTitles, 41, fmt::SectionTitleOffset,
                 fmt::SectionTitleCapacity, source_.section_titles);
    // Only parts in use get a bound; the other slots keep the 0 from LayOutParts.
    for (std::size_t k = 0; k < bounds_.size(); ++k) {
      WriteWord(block, fmt::PartLastLineOffset(k + 1), static_cast<std::uint16_t>(bounds_[k]));
    }
    WriteWord(block, fmt::LineCount, static_cast<std::uint16_t>(source_.lines.size()));
    block[fmt::SectionCount] = static_cast<std::uint8_t>(source_.section_starts.size());
    std::fill_n(block.begin() + fmt::SectionStart, fmt::MaxSectionStarts * 2, fmt::Filler);
    for (std::size_t k = 0; k < source_.section_starts.size(); ++k) {
      WriteWord(block, fmt::SectionStartOffset(k + 1), static_cast<std::uint16_t>(source_.section_starts[k]));
    }
    // Constant, because StoreLine puts every plain line through the packer.
    block[fmt::TextPacked] = 1;
    WriteStrings(fmt::InfoLineCount, fmt::InfoLines, fmt::MaxInfoLines, 59, fmt::InfoLineOffset,
                 fmt::InfoLineCapacity, source_.info_lines);
    block[fmt::PageBreakChar] = source_.page_break_char;
    block[fmt::OwnMenuScreen] = source_.own_menu_screen ? 1 : 0;
    // Without an own screen the count is filler and not 0; CheckLineCount insists on that.
    block[fmt::OwnMenuLines] = source_.own_menu_screen ? static_cast<std::uint8_t>(own_lines_) : fmt::Filler;
    image_.word_table = WordTableBytes(table_);
  }

  const DocumentSource& source_;
  const WordTable& table_;
  DocumentImage& image_;
  Problems& problems_;
  const std::size_t before_;
  std::size_t own_lines_ = 0;
  // all_ and stored_ run in parallel: the same index gives a line's source and its stored bytes,
  // which lets LayOutParts report a full part at its source line.
  std::vector<const SourceLine*> all_;
  std::vector<std::string> stored_;
  std::vector<int> bounds_;
};

// The checks of a finished image, in the order a reader of it needs them
// to hold; each stage stops the next when it found a problem.
class ImageChecker {
 public:
  ImageChecker(const DocumentImage& image, const std::string& where) : image_(image), where_(where) {}

  Problems Run() {
    // The sizes come first because every later read uses fixed offsets into the block without a
    // bounds check. Sections and fixed fields are looked at only when all the stages before have
    // passed, and neither of them stops the other.
    if (CheckSizes() && CheckStringFields() && CheckLineCount() && CheckPartBounds() && CheckLineOffsets()) {
      CheckSections();
      CheckFixedFields();
    }
    return problems_;
  }

 private:
  void Fail(const std::string& what) { problems_.push_back({where_, 0, what}); }
  std::uint16_t Word(std::size_t offset) const { return ReadWord(image_.block, offset); }

  bool CheckSizes() {
    const auto& block = image_.block;
    // Returns at once, since even the PartCount test below would read outside a block that is too
    // short. The remaining size problems are collected together.
    if (block.size() != fmt::BlockSize) {
      Fail("block is " + std::to_string(block.size()) + " bytes, not 36960");
      return false;
    }
    const std::size_t n = image_.parts.size();
    if (n < 1 || n > fmt::MaxTextParts) Fail("PartCount out of 1..7");
    if (block[fmt::PartCount] != n) Fail("PartCount is not the number of text parts");
    for (const auto& part : image_.parts) {
      if (part.size() != fmt::TextPartSize) Fail("a text part is not 64512 bytes");
    }
    return problems_.empty();
  }

  void CheckString(std::size_t offset, std::size_t capacity, const char* name) {
    const auto& block = image_.block;
    // A bad length ends the check, as the position of the filler depends on it.
    if (block[offset] > capacity) {
      Fail(std::string(name) + " longer than its capacity");
      return;
    }
    // With capacity 40 and length 3, the bytes at offset + 4 to offset + 40 must be filler.
    for (std::size_t k = offset + 1 + block[offset]; k <= offset + capacity; ++k) {
      if (block[k] != fmt::Filler) {
        Fail(std::string(name) + ": byte after the text is not the filler 49h");
        return;
      }
    }
  }

  void CheckStrings(std::size_t count_offset, std::size_t count_max, std::size_t first, std::size_t slot,
                    std::size_t capacity, const char* name) {
    const auto& block = image_.block;
    const std::size_t count = block[count_offset];
    if (count > count_max) {
      Fail(std::string(name) + " count above its capacity");
      return;
    }
    for (std::size_t k = 0; k < count_max; ++k) {
      const std::size_t offset = first + slot * k;
      if (k < count) {
        // Slots below the count are checked as strings. In those after it even the length byte has
        // to be filler, so the whole slot is compared.
        CheckString(offset, capacity, name);
      } else if (std::any_of(block.begin() + offset, block.begin() + offset + slot,
                             [](std::uint8_t b) { return b != fmt::Filler; })) {
        Fail(std::string(name) + ": slot after the count is not filler");
        return;
      }
    }
  }

  // Returns true even after a failure, so that CheckLineCount still runs. That stage returns
  // whether the whole list is empty, so a string problem stops the run there.
  bool CheckStringFields() {
    CheckString(fmt::ProductName, fmt::ProductNameCapacity, "ProductName");
    CheckStrings(fmt::BannerLineCount, fmt::MaxBannerLines, fmt::BannerLines, 41, 40, "BannerLines");
    CheckStrings(fmt::SectionTitleCount, fmt::MaxSectionTitles, fmt::SectionTitles, 41, 40, "SectionTitles");
    CheckStrings(fmt::InfoLineCount, fmt::MaxInfoLines, fmt::InfoLines, 59, 58, "InfoLines");
    return true;  // the counts below do not depend on the strings
  }

  bool CheckLineCount() {
    const auto& block = image_.block;
    line_count_ = Word(fmt::LineCount);
    const bool own_screen = block[fmt::OwnMenuScreen] != 0;
    // With the own screen off this byte is filler, and 49h must not be taken for a count of 73
    // lines.
    const std::size_t own_lines = own_screen ? block[fmt::OwnMenuLines] : 0;
    if (!own_screen && block[fmt::OwnMenuLines] != fmt::Filler) Fail("OwnMenuLines is not filler");
    if (line_count_ < 1) Fail("LineCount is 0");
    // Two counts are kept: line_count_ covers the text alone and limits part bounds and sections,
    // while stored_lines_ adds the own menu lines and governs the offsets.
    stored_lines_ = line_count_ + own_lines;
    if (stored_lines_ > fmt::MaxDocLines) Fail("more stored lines than LineOffset holds");
    return problems_.empty();
  }

  bool CheckPartBounds() {
    const std::size_t n = image_.parts.size();
    // Starting from 0 also rejects a first bound of 0. For two parts with bounds 300 and 500,
    // LineCount must be 500 and slots 3 to 7 must be 0.
    std::size_t previous = 0;
    for (std::size_t k = 1; k <= fmt::MaxTextParts; ++k) {
      const std::size_t bound = Word(fmt::PartLastLineOffset(k));
      if (k <= n) {
        if (bound <= previous) Fail("PartLastLine does not ascend");
        previous = bound;
      } else if (bound != 0) {
        Fail("PartLastLine after the last part is not 0");
      }
    }
    if (previous != line_count_) Fail("PartLastLine of the last part is not LineCount");
    return problems_.empty();
  }

  // Each line starts where the one before it ended, and ends with a CR
  // inside its part; the slots after the last line hold filler.
  bool CheckLineOffsets() {
    const std::size_t n = image_.parts.size();
    std::size_t part = 0;
    std::size_t expected = 0;
    for (std::size_t line = 1; line <= stored_lines_; ++line) {
      const std::size_t first_of_next = Word(fmt::PartLastLineOffset(part + 1)) + 1;
      // Parts change by the same rule as in LayOutParts: the last one has no successor, so lines
      // after its bound stay in it.
      if (part + 1 < n && line == first_of_next) {
        ++part;
        expected = 0;
      }
      const std::size_t offset = Word(fmt::LineOffsetOffset(line));
      // Stops at the first mismatch, because every later position in the part is derived from this
      // one.
      if (offset != expected) {
        Fail("LineOffset of line " + std::to_string(line) + " is not where the previous line ended");
        return false;
      }
      const auto& bytes = image_.parts[part];
      // The offset equals the expected one, which is at most the part size, so the search starts
      // inside the part or at its end, where it finds nothing.
      const auto cr = std::find(bytes.begin() + offset, bytes.end(), fmt::CR);
      if (cr == bytes.end()) {
        Fail("line " + std::to_string(line) + " has no CR inside its part");
        return false;
      }
      // A line of 5 bytes at offset 0 has its CR at 5, so the next line must start at 6.
      expected = static_cast<std::size_t>(cr - bytes.begin()) + 1;
    }
    for (std::size_t line = stored_lines_ + 1; line <= fmt::MaxDocLines; ++line) {
      if (Word(fmt::LineOffsetOffset(line)) != 0x4949) {
        Fail("LineOffset slot after the last line is not filler");
        break;
      }
    }
    return true;
  }

  void CheckSections() {
    const auto& block = image_.block;
    const std::size_t sections = block[fmt::SectionCount];
    if (sections > fmt::MaxSectionStarts) Fail("SectionCount above 140");
    if (sections != block[fmt::SectionTitleCount]) Fail("SectionCount differs from SectionTitleCount");
    std::size_t last_start = 0;
    // The loop runs over the slots and not the stored count, so a count that is too large cannot
    // lead it outside the table.
    for (std::size_t k = 1; k <= fmt::MaxSectionStarts; ++k) {
      const std::size_t start = Word(fmt::SectionStartOffset(k));
      if (k <= sections) {
        // Two sections may start on the same line, but none may start in the own menu lines, which
        // lie beyond line_count_.
        if (start < 1 || start < last_start || start > line_count_) Fail("SectionStart out of order or range");
        last_start = start;
      } else if (start != 0x4949) {
        Fail("SectionStart slot after the count is not filler");
        break;
      }
    }
  }

  void CheckFixedFields() {
    const auto& block = image_.block;
    if (block[fmt::TextPacked] == 0) Fail("TextPacked is 0");
    // The assembler copies this character from the settings, so a different choice there is
    // reported here.
    if (block[fmt::PageBreakChar] != 0x7E) Fail("PageBreakChar is not 7Eh");
    if (block[fmt::Reserved1] != 0 || block[fmt::Reserved2] != 0 || block[fmt::Reserved2 + 1] != 0 ||
        block[fmt::Reserved3] != 0 || block[fmt::Reserved3 + 1] != 0) {
      Fail("reserved bytes are not 0");
    }
    for (std::size_t e = 0; e < fmt::WordTableEntries; ++e) {
      // Entries are 7 bytes apart and begin with their length: entry 10 has it at byte 70.
      const std::size_t len = image_.word_table[e * 7];
      if (len < 1 || len > fmt::WordEntryCapacity) {
        Fail("word table entry " + std::to_string(e) + " is empty or too long");
        break;
      }
    }
  }

  const DocumentImage& image_;
  const std::string& where_;
  Problems problems_;
  std::size_t line_count_ = 0;
  std::size_t stored_lines_ = 0;
};

}  // namespace

// True when this call added no problems, whatever the list held before. After a failure the image
// may be partly filled and should not be used.
bool AssembleDocument(const DocumentSource& source, const WordTable& table, DocumentImage& image,
                      Problems& problems) {
  return Assembler(source, table, image, problems).Run();
}

Problems CheckDocumentImage(const DocumentImage& image, const std::string& where) {
  return ImageChecker(image, where).Run();
}

}  // namespace docbuilder

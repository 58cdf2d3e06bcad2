// A small document as the linked data lays it out: the DocumentBlock, its
// TextParts and the word table, for the load image of the program that a
// fixture starts. Shared by the fixtures of the document, viewer and output tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory.h"

namespace test_support {

struct DocumentImage {
  std::vector<std::string> lines = {};          // stored bytes of lines 1.., without the CR
  std::vector<std::uint16_t> part_bounds = {};  // PartLastLine of parts 1..N-1; the last part takes the rest
  int line_count = -1;                          // LineCount; -1: every line is a text line
  std::vector<std::string> words = {};          // WordTable entries from number 0
  std::string other_words = "?";                // every entry past `words`
  std::uint8_t text_packed = 0;
  std::uint8_t left_margin = 0;
  std::uint8_t page_break = 0x7E;
  std::vector<std::uint16_t> sections = {};  // SectionStart entries
  bool zero_unused_sections = false;         // the SectionStart entries past `sections` hold 0

  // Fields left holding the filler byte when not given.
  std::optional<std::vector<std::string>> titles = {};  // SectionTitle entries and their count
  std::optional<std::vector<std::string>> banner = {};  // BannerLine entries and their count
  std::optional<std::vector<std::string>> info = {};    // InfoLine entries and their count
  std::optional<std::string> product = {};
  std::optional<std::uint8_t> colour_set_index = {};
  std::optional<std::array<std::uint8_t, 5>> own_attrs = {};  // default, bold, italic, underline, status
  std::optional<std::uint8_t> menu_style = {};
  std::optional<std::uint8_t> menu_plain = {};
  std::optional<std::uint8_t> menu_high = {};
  std::optional<std::uint8_t> own_menu_screen = {};
};

// LineCount the image stores.
std::uint16_t ImageLineCount(const DocumentImage& image);

// The image as the linked data holds it (the block filled with the filler
// byte first, each part and the word table with 0): the pieces of the load
// image to start the program with. They are good until the next call.
std::vector<platform::ImagePiece> DocumentPieces(const DocumentImage& image);

}  // namespace test_support

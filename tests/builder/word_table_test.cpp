// Choosing the shared word table and packing lines with it.
#include <gtest/gtest.h>

#include <set>

#include "tests/builder/build_helpers.h"

namespace {

namespace fmt = document::format;

// Checks how the shared word table is chosen, how text is packed with it and how it is laid out in
// bytes. Packing is tested on hand-made tables: the given words come first, so their codes are
// known, and entries Q0, Q1 and so on fill the rest, which the lowercase test texts cannot match.
// Packed text is unpacked again by a small decoder here, independent of the library's reader. The
// choice itself is tested on built documents by the properties of the entries, not by a full list.
docbuilder::WordTable TableOf(std::vector<std::string> words) {
  docbuilder::WordTable table;
  table.entries = std::move(words);
  for (int i = 0; table.entries.size() < fmt::WordTableEntries; ++i) table.entries.push_back("Q" + std::to_string(i));
  return table;
}

// Codes 127 to 254 pick entries 0 to 127, and other bytes stand for themselves. The cast is needed
// because char may be signed, and codes from 128 up would then compare as negative.
std::string Unpack(const std::string& packed, const docbuilder::WordTable& table) {
  std::string text;
  for (const char c : packed) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= fmt::FirstWordCode && b <= fmt::LastWordCode) {
      text += table.entries[b - fmt::FirstWordCode];
    } else {
      text += c;
    }
  }
  return text;
}

struct PackCase {
  const char* text;
  std::size_t packed_size;
};

TEST(PackText, FindsTheShortestEncoding) {
  // Longest match first would take "abcd" and leave "e", "f": 3 bytes, not 2.
  const auto table = TableOf({"abcd", "bcdef", "a", "ef", "  ", "      "});
  const PackCase cases[] = {
      {"abcdef", 2},         // a + bcdef
      {"abcdabcd", 2},       // abcd abcd
      {"xabcdefx", 4},       // x a bcdef x
      {"", 0},
      {"        ", 2},       // 6 + 2 blanks
      {"no match", 8},       // nothing to pack
  };
  for (const auto& c : cases) {
    const std::string packed = docbuilder::PackText(c.text, table);
    EXPECT_EQ(Unpack(packed, table), c.text) << c.text;
    // The size alone would pass a wrong encoding of the right length, and the round trip alone
    // would pass text left unpacked. The bytes are not compared, since a one-letter entry like "a"
    // costs one byte either way.
    EXPECT_EQ(packed.size(), c.packed_size) << c.text;
  }
}

TEST(PackText, CodesNumberTheEntriesFrom127) {
  const auto table = TableOf({"one", "two"});
  EXPECT_EQ(docbuilder::PackText("two", table), std::string(1, static_cast<char>(128)));
  EXPECT_EQ(docbuilder::PackText("one", table), std::string(1, static_cast<char>(127)));
  // The last entry, number 127, has code 254; 255 is never a code.
  auto last = TableOf({});
  // Replaces the filler Q127; the index is valid because TableOf fills the table completely.
  last.entries[127] = "zz";
  EXPECT_EQ(docbuilder::PackText("zz", last), std::string(1, static_cast<char>(254)));
}

TEST(ChooseWordTable, FillsTheTableWithUsableEntries) {
  const auto built = buildertest::BuildFromTexts(
      "ProductName: T\n", "Keyboard tricks for the keyboard\nThe keyboard, the mouse{tab}and the screen\n");
  ASSERT_TRUE(built.ok) << buildertest::FirstProblem(built);
  const auto& entries = built.table.entries;
  ASSERT_EQ(entries.size(), fmt::WordTableEntries);
  std::set<std::string> distinct(entries.begin(), entries.end());
  EXPECT_EQ(distinct.size(), entries.size());
  for (const auto& entry : entries) {
    EXPECT_GE(entry.size(), 1u);
    EXPECT_LE(entry.size(), fmt::WordEntryCapacity);
    for (const char c : entry) EXPECT_TRUE(docbuilder::IsWordCharacter(static_cast<std::uint8_t>(c))) << entry;
  }
  // The most repeated stretch saves the most, so it is chosen first.
  EXPECT_EQ(entries[0].size(), 6u);
  // "Keyboard" and "keyboard" share only "eyboard", so "eyboar" and "yboard" both occur three
  // times. The test therefore accepts a stretch of the word and does not name one.
  EXPECT_NE(std::string("keyboard").find(entries[0]), std::string::npos) << entries[0];
}

TEST(ChooseWordTable, IsOneTableForAllDocumentsAndRepeatable) {
  const auto a = buildertest::BuildFromTexts("ProductName: A\n", "printer printer printer printer\n");
  const auto b = buildertest::BuildFromTexts("ProductName: B\n", "network network network network\n");
  const auto table = docbuilder::ChooseWordTable({&a.source, &b.source});
  EXPECT_EQ(docbuilder::ChooseWordTable({&a.source, &b.source}).entries, table.entries);
  // The line has 31 characters, so with six to a code it needs at least 6 bytes. The bound of 10
  // leaves the choice of entries some room.
  EXPECT_LE(docbuilder::PackText("printer printer printer printer", table).size(), 10u);
  EXPECT_LE(docbuilder::PackText("network network network network", table).size(), 10u);
}

// The digit 7 stands only in the raw and the cell line, so an entry with a 7 would show that they
// were counted.
TEST(ChooseWordTable, TakesNothingFromRawOrCellLines) {
  const auto built = buildertest::BuildFromTexts(
      "ProductName: T\n", "{raw}77777777777777777777\n{cells} 7,3 7,3 7,3 7,3\nab\n");
  ASSERT_TRUE(built.ok);
  for (const auto& entry : built.table.entries) EXPECT_EQ(entry.find('7'), std::string::npos) << entry;
}

TEST(WordTableBytes, SevenBytesAnEntryFilledAfterTheText) {
  const auto bytes = docbuilder::WordTableBytes(TableOf({"ab", "123456"}));
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 'a');
  EXPECT_EQ(bytes[2], 'b');
  for (int k = 3; k < 7; ++k) EXPECT_EQ(bytes[k], fmt::Filler);
  // Entry n starts at byte 7n with its length. A text of six characters fills its slot and leaves
  // no filler.
  EXPECT_EQ(bytes[7], 6);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 14), "123456");
}

}  // namespace

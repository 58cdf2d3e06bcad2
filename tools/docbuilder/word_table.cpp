/*
 * Builds a shared table of frequent character runs and packs plain lines by replacing those runs
 * with one-byte codes. ChooseWordTable counts the candidate runs, picks entries one at a time,
 * corrects the counts after each pick, and tops the table up with letters and pairs. PackText and
 * WordTableBytes take the finished table; an entry's index sets both its code and its slot, so the
 * order must stay the same for both.
 */
#include "tools/docbuilder/word_table.h"

#include <algorithm>
#include <unordered_map>

namespace docbuilder {
namespace fmt = document::format;

bool IsWordCharacter(std::uint8_t ch) { return ch >= 0x20 && ch < 0x7F && ch != 0x7E; }

namespace {

constexpr std::size_t MinWord = 2;  // a 1-character entry saves nothing

// Up to 6 characters and the length in one key.
std::uint64_t Key(std::string_view word) {
  // Starting with the length puts it in the top byte: "ab" gives 026162h, and a shorter word has
  // the smaller key.
  std::uint64_t key = word.size();
  for (const char ch : word) key = (key << 8) | static_cast<std::uint8_t>(ch);
  return key;
}

std::string Word(std::uint64_t key) {
  std::string word;
  while (key > 0xFF) {
    word.insert(word.begin(), static_cast<char>(key & 0xFF));
    key >>= 8;
  }
  // The remaining byte is the length; characters are never 0.
  return word;
}

std::int64_t KeyLength(std::uint64_t key) {
  std::int64_t len = 0;
  for (; key > 0xFF; key >>= 8) ++len;
  return len;
}

// One packed line while the table is chosen: its characters and which of them
// a chosen entry already covers.
struct LineState {
  std::string text;
  std::vector<bool> covered;
};

using Counts = std::unordered_map<std::uint64_t, std::int64_t>;

// Adds sign to the count of each word made of uncovered word characters, so -1 takes back what +1
// added under the same coverage. Overlaps count too: "aaa" holds "aa" twice.
void CountLine(const LineState& line, Counts& counts, int sign) {
  const std::size_t n = line.text.size();
  for (std::size_t start = 0; start < n; ++start) {
    for (std::size_t len = 1; len <= fmt::WordEntryCapacity && start + len <= n; ++len) {
      const std::size_t last = start + len - 1;
      if (line.covered[last] || !IsWordCharacter(static_cast<std::uint8_t>(line.text[last]))) break;
      if (len >= MinWord) counts[Key(std::string_view(line.text).substr(start, len))] += sign;
    }
  }
}

// Covers the occurrences of word, left to right, that lie on uncovered characters.
bool CoverWord(LineState& line, std::string_view word) {
  bool any = false;
  std::size_t pos = 0;
  while ((pos = line.text.find(word, pos)) != std::string::npos) {
    bool free = true;
    for (std::size_t k = 0; k < word.size(); ++k) free = free && !line.covered[pos + k];
    if (free) {
      for (std::size_t k = 0; k < word.size(); ++k) line.covered[pos + k] = true;
      any = true;
      pos += word.size();
    } else {
      // Steps by one, because a free occurrence may begin inside this blocked one.
      ++pos;
    }
  }
  return any;
}

}  // namespace

WordTable ChooseWordTable(const std::vector<const DocumentSource*>& documents) {
  std::vector<LineState> lines;
  for (const auto* document : documents) {
    for (const auto* list : {&document->lines, &document->own_menu_lines}) {
      for (const auto& line : *list) {
        if (line.form != LineForm::Plain || line.text.size() < MinWord) continue;
        lines.push_back({line.text, std::vector<bool>(line.text.size(), false)});
      }
    }
  }
  Counts counts;
  for (const auto& line : lines) CountLine(line, counts, +1);

  WordTable table;
  while (table.entries.size() < fmt::WordTableEntries) {
    std::uint64_t best_key = 0;
    std::int64_t best_saving = 0;
    for (const auto& [key, count] : counts) {
      const std::int64_t len = KeyLength(key);
      // Each use replaces len characters with one code byte: 10 uses of a 4-character word save 30
      // bytes.
      const std::int64_t saving = count * (len - 1);
      // Ties go to the smaller key, which keeps the result independent of the hash map's order.
      if (saving > best_saving || (saving == best_saving && saving > 0 && key < best_key)) {
        best_saving = saving;
        best_key = key;
      }
    }
    if (best_saving <= 0) break;
    const std::string word = Word(best_key);
    table.entries.push_back(word);
    for (auto& line : lines) {
      if (line.text.find(word) == std::string::npos) continue;
      // The old counts must come off before CoverWord changes the coverage they were made with.
      // The chosen word ends with a count of 0, so it is not picked twice.
      CountLine(line, counts, -1);
      CoverWord(line, word);
      CountLine(line, counts, +1);
    }
    std::erase_if(counts, [](const auto& item) { return item.second <= 0; });
  }
  // Too little text to fill the table: the rest are letters and pairs of
  // letters, which cost no more than the literal.
  const std::string letters = "etaoinshrdlucmfwypvbgkjqxzETAOINSHRDLUCMFWYPVBGKJQXZ";
  std::vector<std::string> spare;
  for (const char a : letters) spare.emplace_back(1, a);
  for (const char a : letters) {
    for (const char b : letters) spare.push_back(std::string{a, b});
  }
  // The 52 letters and 2704 pairs far outnumber the 128 places, even after duplicates are skipped,
  // so k stays inside spare.
  for (std::size_t k = 0; table.entries.size() < fmt::WordTableEntries; ++k) {
    if (std::find(table.entries.begin(), table.entries.end(), spare[k]) == table.entries.end()) {
      table.entries.push_back(spare[k]);
    }
  }
  return table;
}

std::string PackText(std::string_view text, const WordTable& table) {
  const std::size_t n = text.size();
  // cost[i]: bytes for text from i on; choice[i]: entry used at i, -1 a literal.
  std::vector<std::size_t> cost(n + 1, 0);
  std::vector<int> choice(n + 1, -1);
  // Works from the end, so the best cost of each remainder is known first. With entries "ab" and
  // "bcd", "abcd" becomes a literal a and the code for "bcd", 2 bytes, where taking "ab" first
  // would need 3.
  for (std::size_t i = n; i-- > 0;) {
    cost[i] = 1 + cost[i + 1];
    choice[i] = -1;
    for (std::size_t e = 0; e < table.entries.size(); ++e) {
      const std::string& word = table.entries[e];
      if (word.size() <= n - i && text.compare(i, word.size(), word) == 0) {
        const std::size_t with_word = 1 + cost[i + word.size()];
        const bool longer = choice[i] >= 0 && word.size() > table.entries[choice[i]].size();
        // At equal cost an entry is preferred to a literal, and a longer entry to a shorter one.
        if (with_word < cost[i] || (with_word == cost[i] && (choice[i] < 0 || longer))) {
          cost[i] = with_word;
          choice[i] = static_cast<int>(e);
        }
      }
    }
  }
  std::string packed;
  packed.reserve(cost[0]);
  for (std::size_t i = 0; i < n;) {
    if (choice[i] < 0) {
      packed += text[i];
      ++i;
    } else {
      packed += static_cast<char>(fmt::FirstWordCode + choice[i]);
      i += table.entries[choice[i]].size();
    }
  }
  return packed;
}

std::array<std::uint8_t, fmt::WordTableEntries * 7> WordTableBytes(const WordTable& table) {
  std::array<std::uint8_t, fmt::WordTableEntries * 7> bytes;
  bytes.fill(fmt::Filler);
  for (std::size_t e = 0; e < table.entries.size() && e < fmt::WordTableEntries; ++e) {
    const std::string& word = table.entries[e];
    // An entry may hold at most 6 characters, or the copy would run past its slot. "the" is stored
    // as 3, t, h, e and three filler bytes.
    bytes[e * 7] = static_cast<std::uint8_t>(word.size());
    std::copy(word.begin(), word.end(), bytes.begin() + e * 7 + 1);
  }
  return bytes;
}

}  // namespace docbuilder

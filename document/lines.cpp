#include "document/lines.h"

#include <algorithm>
#include <cstring>

#include "document/binding.h"
#include "document/display_state.h"
#include "toolkit/keys.h"

namespace document {
namespace {

using format::kCR;

std::uint8_t PartByte(std::uint16_t pos) { return CurrentPartBytes()[pos]; }

std::uint8_t MapEscape(std::uint8_t digit) {
  switch (digit) {
    case '1': return 0x09;
    case '2': return 0x0A;
    case '3': return 0x0D;
    case '4': return 0x1A;
    case '5': return 0x1B;
    default: return 0x00;
  }
}

// One field of a cell run; a field that would start on the CR keeps its value.
void ReadCellField(std::uint16_t& pos, std::uint8_t& field) {
  if (PartByte(pos) == kCR) return;
  if (IsEscapedByte(pos)) {
    field = ReadEscapedByte(pos);
    return;
  }
  field = PartByte(pos);
  ++pos;
  ++LineAccess().CellBytes;
}

// What each stored byte of a plain line adds to its text, as one fixed 8-byte
// copy and a length, so the scan needs no branch per byte. One table for each
// of: packed or not, codes kept or not.
struct ExpansionTable {
  char text[256][8];
  std::uint8_t length[256];
};

struct ExpansionTables {
  std::uint32_t bind_number = 0;
  ExpansionTable table[2][2];
};

const ExpansionTable& GetExpansion(bool packed, bool keep_codes) {
  static ExpansionTables tables;
  const BindingState& binding = Binding();
  if (tables.bind_number != binding.bind_number) {
    for (int packed_index = 0; packed_index < 2; ++packed_index) {
      for (int keep_index = 0; keep_index < 2; ++keep_index) {
        ExpansionTable& table = tables.table[packed_index][keep_index];
        for (int b = 0; b < 256; ++b) {
          const auto byte = static_cast<std::uint8_t>(b);
          char* text = table.text[b];
          std::memset(text, 0, 8);
          if (byte == format::kTab) {
            std::memset(text, ' ', 8);
            table.length[b] = 8;
          } else if (packed_index != 0 && IsWordCode(byte)) {
            std::memcpy(text, binding.padded_words[byte - format::kFirstWordCode], 8);
            table.length[b] = binding.word_lengths[byte - format::kFirstWordCode];
          } else if (keep_index == 0 && IsAttrCode(byte)) {
            table.length[b] = 0;
          } else {
            text[0] = static_cast<char>(byte);
            table.length[b] = 1;
          }
        }
      }
    }
    tables.bind_number = binding.bind_number;
  }
  return tables.table[packed][keep_codes];
}

}  // namespace

LineAccessState& LineAccess() {
  static LineAccessState state;
  return state;
}

void ResetLineAccess() { LineAccess() = LineAccessState{}; }

std::uint16_t SelectTextPart(std::uint16_t line) {
  const int parts = PartsLinked();
  if (parts == 0) return line;
  int k = 1;
  while (k < parts && line > PartLastLine(static_cast<std::size_t>(k))) ++k;
  Binding().CurrentTextPart = k;
  return line;
}

void ClassifyLine(std::uint16_t pos) {
  LineAccessState& state = LineAccess();
  const std::uint8_t b = PartByte(pos);
  state.CellsWithAttr = b == format::kCellsWithAttrMark;
  state.CellsWithoutAttr = b == format::kCellsWithoutAttrMark;
  state.IsCellLine = state.CellsWithAttr || state.CellsWithoutAttr;
}

void ClearLineForm() {
  LineAccessState& state = LineAccess();
  state.CellsWithAttr = false;
  state.CellsWithoutAttr = false;
  state.IsCellLine = false;
}

bool IsEscapedByte(std::uint16_t pos) {
  // All three bytes must lie before the CR.
  return PartByte(pos) == 0 && PartByte(static_cast<std::uint16_t>(pos + 1)) == 0 &&
         PartByte(static_cast<std::uint16_t>(pos + 2)) != kCR;
}

std::uint8_t ReadEscapedByte(std::uint16_t& pos) {
  const std::uint8_t value = MapEscape(PartByte(static_cast<std::uint16_t>(pos + 2)));
  pos = static_cast<std::uint16_t>(pos + 3);
  LineAccess().CellBytes = static_cast<std::uint8_t>(LineAccess().CellBytes + 3);
  return value;
}

void ReadCell(std::uint16_t& pos) {
  LineAccessState& state = LineAccess();
  state.CellBytes = 0;
  if (PartByte(pos) == kCR) return;
  if (state.CellsWithAttr) {
    ReadCellField(pos, state.CellAttr);
  } else {
    state.CellAttr = Display().CurrentColours.DefaultAttr;
  }
  ReadCellField(pos, state.CellChar);
  ReadCellField(pos, state.CellCount);
}

std::uint8_t GetVisibleChar(std::uint8_t ch) { return ch < 0x20 ? ' ' : ch; }

void GetLine(std::uint16_t line, platform::String& text, bool keep_codes) {
  text.SetLength(0);
  if (line > Display().TotalLines) return;
  SelectTextPart(line);
  LineAccessState& state = LineAccess();
  const std::uint8_t* part = CurrentPartBytes();
  std::uint16_t pos = LineOffset(line);
  ClassifyLine(pos);

  constexpr std::size_t kCapacity = platform::String::kCapacity;
  char* out = text.Data();
  std::size_t length = 0;
  auto append_copies = [&](std::uint8_t ch, std::size_t count) {
    count = std::min(count, kCapacity - length);
    std::memset(out + length, ch, count);
    length += count;
  };

  if (state.IsCellLine) {
    ++pos;
    while (part[pos] != kCR) {
      ReadCell(pos);
      append_copies(GetVisibleChar(state.CellChar), state.CellCount);
    }
    text.SetLength(length);
    return;
  }

  state.IsRawLine = TextPacked() != 0 && part[pos] == format::kRawMark;
  if (state.IsRawLine) ++pos;
  const bool packed = TextPacked() != 0 && !state.IsRawLine;
  const ExpansionTable& expansion = GetExpansion(packed, keep_codes);
  length = 0;
  std::uint8_t b;
  // While 8 bytes fit, every byte is one fixed copy straight into the text.
  for (; (b = part[pos]) != kCR && length <= kCapacity - 8; ++pos) {
    std::memcpy(out + length, expansion.text[b], 8);
    length += expansion.length[b];
  }
  // Near the end the copies are cut to what is left; the rest is dropped.
  for (; (b = part[pos]) != kCR && length < kCapacity; ++pos) {
    const std::size_t count = std::min<std::size_t>(expansion.length[b], kCapacity - length);
    std::memcpy(out + length, expansion.text[b], count);
    length += count;
  }
  text.SetLength(length);
}

std::uint8_t GetRunMarkerLength(const platform::String& text) {
  const std::size_t length = text.Length();
  if (length < 2 || text.At(1) != '[' || text.At(2) != 'X') return 0;
  std::size_t n = 3;
  while (n < length && text.At(n + 1) != ']') ++n;
  // Without a "]" the marker runs one past the text; 256 does not fit a byte.
  return static_cast<std::uint8_t>(std::min<std::size_t>(n + 1, 255));
}

void ParseRunMarker(platform::String& text, RunParamsString& params) {
  LineAccessState& state = LineAccess();
  state.NoPause = false;
  state.NoSwap = false;
  params = "";
  const std::size_t length = text.Length();
  // Reads past the end give 0, which matches none of the marker's characters.
  auto at = [&](std::size_t i) -> std::uint8_t { return i >= 1 && i <= length ? text.At(i) : 0; };

  std::size_t i = 3;
  for (int slot = 0; slot < 2; ++slot) {
    while (at(i) == ' ') ++i;
    if (at(i) == '-') {
      ++i;
      const std::uint8_t option = at(i);
      if (option == 'P' || option == 'p') state.NoPause = true;
      if (option == 'S' || option == 's') state.NoSwap = true;
      ++i;
    }
  }
  while (i <= length && at(i) != ':') ++i;
  ++i;
  std::size_t k = i + 1;
  while (k <= length && at(k) != ']') ++k;

  platform::String program;
  // "[X:]" names no program rather than taking the "]" as its name.
  if (i <= length && at(i) != ']') program = text.View().substr(i - 1, std::min(k, length + 1) - i);

  const std::size_t blank = program.Pos(' ');
  if (blank != 0) {
    std::string_view rest = program.View().substr(blank);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    params = rest;  // cut at 80
    program.SetLength(blank - 1);
  }
  text = toolkit::UpperCase(program);
}

}  // namespace document

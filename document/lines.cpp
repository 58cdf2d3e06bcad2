#include "document/lines.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "document/binding.h"
#include "document/display_state.h"
#include "toolkit/keys.h"

namespace document {
namespace {

using format::CR;

std::uint8_t PartByte(std::uint16_t pos) { return CurrentPartBytes()[pos]; }

// One field of a cell run; a field that would start on the CR keeps its value.
void ReadCellField(std::uint16_t& pos, std::uint8_t& field) {
  if (PartByte(pos) == CR) return;
  if (IsEscapedByte(pos)) {
    field = ReadEscapedByte(pos);
    return;
  }
  field = PartByte(pos);
  ++pos;
  ++LineAccess().CellBytes;
}

// What each stored byte of a plain line adds to its text, as one 8-byte
// entry that is copied whole, so the scan needs no branch per byte. The
// characters fill the entry from its low byte, and bits 2..7 of its top byte
// hold their count: a shorter text has at most 7 characters and count << 2
// on top; a TAB's 8 blanks fill it all, and its top blank (20h) reads as 8.
// One table for each of: packed or not, codes kept or not.
struct ExpansionTable {
  std::uint64_t entry[256];
};

static_assert(std::endian::native == std::endian::little, "entries are stored low byte first");

constexpr std::uint64_t MakeEntry(std::string_view text) {
  std::uint64_t entry = 0;
  for (std::size_t i = 0; i < text.size(); ++i) entry |= std::uint64_t{static_cast<std::uint8_t>(text[i])} << (8 * i);
  if (text.size() < 8) entry |= std::uint64_t{text.size() << 2} << 56;
  return entry;
}
constexpr std::size_t EntryLength(std::uint64_t entry) { return static_cast<std::size_t>(entry >> 58); }
static_assert(EntryLength(MakeEntry("        ")) == 8 && EntryLength(MakeEntry("xyzzy!")) == 6 &&
              EntryLength(MakeEntry("")) == 0);

// Made from the word table of the bound document at the first line access.
struct ExpansionTables {
  bool made = false;
  ExpansionTable table[2][2];
};

ExpansionTables tables;  // static storage, zeroed: no guard on the way in

const ExpansionTable& GetExpansion(bool packed, bool keep_codes) {
  if (!tables.made) {
    for (int packed_index = 0; packed_index < 2; ++packed_index) {
      for (int keep_index = 0; keep_index < 2; ++keep_index) {
        ExpansionTable& table = tables.table[packed_index][keep_index];
        for (int b = 0; b < 256; ++b) {
          const auto byte = static_cast<std::uint8_t>(b);
          const char ch = static_cast<char>(byte);
          if (byte == format::Tab) {
            table.entry[b] = MakeEntry("        ");
          } else if (packed_index != 0 && IsWordCode(byte)) {
            table.entry[b] = MakeEntry(WordEntry(byte - format::FirstWordCode));
          } else if (keep_index == 0 && IsAttrCode(byte)) {
            table.entry[b] = MakeEntry("");
          } else {
            table.entry[b] = MakeEntry(std::string_view(&ch, 1));
          }
        }
      }
    }
    tables.made = true;
  }
  return tables.table[packed][keep_codes];
}

// Bit 7 of each byte of the result is set at the first CR among the 8 bytes
// (bytes above the first CR may be marked too); 0 when there is none.
constexpr std::uint64_t CrBytes(std::uint64_t bytes) {
  constexpr std::uint64_t Ones = 0x0101010101010101;
  const std::uint64_t x = bytes ^ (Ones * format::CR);
  return (x - Ones) & ~x & (Ones * 0x80);
}

// Expands the plain line from pos to its CR into out (255 characters at
// most) and gives the length. The scan position is 16-bit: it wraps inside
// the part's segment.
std::size_t ExpandPlainLine(const std::uint8_t* part, std::uint16_t pos, const ExpansionTable& expansion,
                            char* out) {
  constexpr std::size_t Capacity = platform::String::Capacity;
  constexpr std::size_t Segment = 0x10000;
  std::size_t at = pos;  // a copy of its own, so it stays in a register
  std::size_t length = 0;
  auto put = [&](std::uint8_t b) {
    const std::uint64_t entry = expansion.entry[b];
    std::memcpy(out + length, &entry, 8);
    length += EntryLength(entry);
  };
  // Eight stored bytes at a time while they hold no CR and even eight TABs
  // fit; the bytes are read as one word, within the segment.
  while (length <= Capacity - 64 && at <= Segment - 8) {
    std::uint64_t eight;
    std::memcpy(&eight, part + at, 8);
    if (CrBytes(eight) != 0) break;
    for (std::size_t i = 0; i < 8; ++i) put(part[at + i]);
    at += 8;
  }
  // No byte adds more than 8 characters, so (room / 8) bytes go in with
  // whole copies and no check but the CR.
  for (std::size_t sure; (sure = (Capacity - length) / 8) != 0;) {
    const std::uint8_t* bytes = part + at;
    const std::size_t count = std::min(sure, Segment - at);
    std::size_t i = 0;
    for (; i < count; ++i) {
      const std::uint8_t b = bytes[i];
      if (b == format::CR) return length;
      put(b);
    }
    at = (at + i) % Segment;
  }
  // Near the end the copies are cut to what is left; the rest is dropped.
  for (std::uint8_t b; (b = part[at]) != format::CR && length < Capacity; at = (at + 1) % Segment) {
    const std::uint64_t entry = expansion.entry[b];
    const std::size_t count = std::min(EntryLength(entry), Capacity - length);
    std::memcpy(out + length, &entry, count);
    length += count;
  }
  return length;
}

}  // namespace

void ForgetLineExpansion() { tables.made = false; }

void ResetLineAccess() {
  LineAccess() = LineAccessState{};
  ForgetLineExpansion();
}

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
  state.CellsWithAttr = b == format::CellsWithAttrMark;
  state.CellsWithoutAttr = b == format::CellsWithoutAttrMark;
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
         PartByte(static_cast<std::uint16_t>(pos + 2)) != CR;
}

std::uint8_t ReadEscapedByte(std::uint16_t& pos) {
  const std::uint8_t value = format::CellEscapeValue(PartByte(static_cast<std::uint16_t>(pos + 2)));
  pos = static_cast<std::uint16_t>(pos + 3);
  LineAccess().CellBytes = static_cast<std::uint8_t>(LineAccess().CellBytes + 3);
  return value;
}

void ReadCell(std::uint16_t& pos) {
  LineAccessState& state = LineAccess();
  state.CellBytes = 0;
  if (PartByte(pos) == CR) return;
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

  constexpr std::size_t Capacity = platform::String::Capacity;
  char* out = text.Data();
  std::size_t length = 0;
  auto append_copies = [&](std::uint8_t ch, std::size_t count) {
    count = std::min(count, Capacity - length);
    std::memset(out + length, ch, count);
    length += count;
  };

  if (state.IsCellLine) {
    ++pos;
    while (part[pos] != CR) {
      ReadCell(pos);
      append_copies(GetVisibleChar(state.CellChar), state.CellCount);
    }
    text.SetLength(length);
    return;
  }

  state.IsRawLine = TextPacked() != 0 && part[pos] == format::RawMark;
  if (state.IsRawLine) ++pos;
  const bool packed = TextPacked() != 0 && !state.IsRawLine;
  text.SetLength(ExpandPlainLine(part, pos, GetExpansion(packed, keep_codes), out));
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

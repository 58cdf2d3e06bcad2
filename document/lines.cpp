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
  // Past 255 characters the text is full, but the scan still runs to the CR.
  for (std::uint8_t b; (b = part[pos]) != kCR; ++pos) {
    if (b == format::kTab) {
      append_copies(' ', 8);
    } else if (packed && IsWordCode(b)) {
      const std::string_view word = WordEntry(b - format::kFirstWordCode);
      const std::size_t count = std::min(word.size(), kCapacity - length);
      std::memcpy(out + length, word.data(), count);
      length += count;
    } else if (keep_codes || !IsAttrCode(b)) {
      if (length < kCapacity) out[length++] = static_cast<char>(b);
    }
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

#include "platform/terminal/key_decoder.h"

#include <array>
#include <cstdlib>
#include <optional>

#include "platform/scan_codes.h"
#include "platform/terminal/cp437.h"

namespace platform::terminal {
namespace {

constexpr std::uint8_t Esc = 0x1B;
// A CSI longer than this is no key; it is dropped rather than held forever.
constexpr std::size_t MaxSequence = 32;

struct ScanCodes {
  std::uint8_t normal, shift, ctrl, alt;
};

// F1 .. F10 (n from 0) in their four forms.
constexpr ScanCodes FunctionKeyScans(int n) {
  const auto at = [n](std::uint8_t first) { return static_cast<std::uint8_t>(first + n); };
  return {at(scan::F1), at(scan::ShiftF1), at(scan::CtrlF1), at(scan::AltF1)};
}

// Extended codes of the enhanced keyboard BIOS, in NamedKey order.
constexpr std::array<ScanCodes, 22> NamedScans = {{
    {scan::Up, scan::Up, scan::CtrlUp, scan::AltUp},
    {scan::Down, scan::Down, scan::CtrlDown, scan::AltDown},
    {scan::Left, scan::Left, scan::CtrlLeft, scan::AltLeft},
    {scan::Right, scan::Right, scan::CtrlRight, scan::AltRight},
    {scan::Home, scan::Home, scan::CtrlHome, scan::AltHome},
    {scan::End, scan::End, scan::CtrlEnd, scan::AltEnd},
    {scan::PgUp, scan::PgUp, scan::CtrlPgUp, scan::AltPgUp},
    {scan::PgDn, scan::PgDn, scan::CtrlPgDn, scan::AltPgDn},
    {scan::Ins, scan::Ins, scan::CtrlIns, scan::AltIns},
    {scan::Del, scan::Del, scan::CtrlDel, scan::AltDel},
    FunctionKeyScans(0), FunctionKeyScans(1), FunctionKeyScans(2), FunctionKeyScans(3), FunctionKeyScans(4),
    FunctionKeyScans(5), FunctionKeyScans(6), FunctionKeyScans(7), FunctionKeyScans(8), FunctionKeyScans(9),
    {scan::F11, scan::ShiftF11, scan::CtrlF11, scan::AltF11},
    {scan::F12, scan::ShiftF12, scan::CtrlF12, scan::AltF12},
}};

// Scan codes of the US keyboard for the printable characters 20h..7Eh.
constexpr std::array<std::uint8_t, 95> AsciiScans = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

constexpr PcKey Extended(std::uint8_t scan) { return PcKey{0, scan}; }

// A decoded sequence: a named key with modifiers, or a key of its own.
struct Decoded {
  bool named = false;
  NamedKey key = NamedKey::Up;
  int modifiers = 0;
  bool modifiers_given = false;  // the sequence itself told the modifiers
  PcKey pc{};
};

Decoded Named(NamedKey key, int modifiers = 0, bool given = false) {
  Decoded d;
  d.named = true;
  d.key = key;
  d.modifiers = modifiers;
  d.modifiers_given = given;
  return d;
}

Decoded Own(PcKey key) {
  Decoded d;
  d.pc = key;
  return d;
}

NamedKey FunctionKey(int number) { return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + number - 1); }

// The "CSI n ~" numbers of xterm, rxvt, tmux/screen and the Linux console.
// Linux and rxvt send Shift-F3..F10 as 25~..34~.
std::optional<Decoded> TildeKey(int number) {
  switch (number) {
    case 1: case 7: return Named(NamedKey::Home);
    case 2: return Named(NamedKey::Insert);
    case 3: return Named(NamedKey::Delete);
    case 4: case 8: return Named(NamedKey::End);
    case 5: return Named(NamedKey::PageUp);
    case 6: return Named(NamedKey::PageDown);
    case 11: case 12: case 13: case 14: case 15: return Named(FunctionKey(number - 10));
    case 17: case 18: case 19: case 20: case 21: return Named(FunctionKey(number - 11));
    case 23: return Named(NamedKey::F11);
    case 24: return Named(NamedKey::F12);
    case 25: return Named(NamedKey::F3, ModShift);
    case 26: return Named(NamedKey::F4, ModShift);
    case 28: return Named(NamedKey::F5, ModShift);
    case 29: return Named(NamedKey::F6, ModShift);
    case 31: return Named(NamedKey::F7, ModShift);
    case 32: return Named(NamedKey::F8, ModShift);
    case 33: return Named(NamedKey::F9, ModShift);
    case 34: return Named(NamedKey::F10, ModShift);
    default: return std::nullopt;
  }
}

std::optional<NamedKey> LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A': return NamedKey::Up;
    case 'B': return NamedKey::Down;
    case 'C': return NamedKey::Right;
    case 'D': return NamedKey::Left;
    case 'H': return NamedKey::Home;
    case 'F': return NamedKey::End;
    case 'P': return NamedKey::F1;
    case 'Q': return NamedKey::F2;
    case 'R': return NamedKey::F3;
    case 'S': return NamedKey::F4;
    default: return std::nullopt;
  }
}

// rxvt's shifted (CSI) and controlled (SS3) arrows: a b c d.
std::optional<NamedKey> RxvtArrow(char final_byte) {
  switch (final_byte) {
    case 'a': return NamedKey::Up;
    case 'b': return NamedKey::Down;
    case 'c': return NamedKey::Right;
    case 'd': return NamedKey::Left;
    default: return std::nullopt;
  }
}

// Numeric parameters; false for private or malformed ones. ':' sub-parameters
// are ignored.
bool ParseParameters(std::string_view text, std::vector<int>& values) {
  values.clear();
  if (text.empty()) return true;
  int value = -1;  // -1: empty (default)
  bool in_sub = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      if (in_sub) continue;
      value = (value < 0 ? 0 : value) * 10 + (ch - '0');
      if (value > 100000) return false;
    } else if (ch == ';') {
      values.push_back(value);
      value = -1;
      in_sub = false;
    } else if (ch == ':') {
      in_sub = true;
    } else {
      return false;
    }
  }
  values.push_back(value);
  return true;
}

// The modifier bits of an xterm parameter m; nothing for 1 or none.
int ModifiersOfParameter(int m) {
  if (m <= 1) return 0;
  const int bits = m - 1;
  int modifiers = bits & (ModShift | ModAlt | ModCtrl);
  if (bits & 8) modifiers |= ModAlt;  // Meta counts as Alt
  return modifiers;
}

std::optional<Decoded> DecodeCsi(std::string_view parameters, char final_byte) {
  std::vector<int> p;
  if (!ParseParameters(parameters, p)) return std::nullopt;
  const auto param = [&](std::size_t i, int fallback) { return i < p.size() && p[i] >= 0 ? p[i] : fallback; };
  const bool has_modifier = p.size() >= 2;
  // m is 1..16; anything else is a report or something else, not a key.
  if (p.size() > 2 || param(1, 1) > 16) return std::nullopt;
  const int modifiers = ModifiersOfParameter(param(1, 1));

  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
    if (p.empty()) return std::nullopt;
    auto key = TildeKey(param(0, 0));
    if (!key) return std::nullopt;
    int extra = 0;
    if (final_byte == '$') extra = ModShift;
    if (final_byte == '^') extra = ModCtrl;
    if (final_byte == '@') extra = ModCtrl | ModShift;
    if (final_byte != '~' && has_modifier) return std::nullopt;
    key->modifiers |= extra | modifiers;
    key->modifiers_given = has_modifier || extra != 0;
    return key;
  }
  if (final_byte == 'Z') return Own(Extended(scan::Tab));  // Shift-Tab
  if (auto arrow = RxvtArrow(final_byte); arrow && p.empty()) return Named(*arrow, ModShift, true);
  if (auto key = LetterKey(final_byte)) {
    if (!p.empty() && param(0, 1) != 1) return std::nullopt;
    return Named(*key, modifiers, has_modifier);
  }
  return std::nullopt;
}

std::optional<Decoded> DecodeSs3(std::string_view parameters, char final_byte) {
  std::vector<int> p;
  if (!ParseParameters(parameters, p)) return std::nullopt;
  // "ESC O 5 A" and "ESC O 1;5 A" both occur for a modified key.
  int m = 1;
  if (p.size() == 1) m = p[0] < 0 ? 1 : p[0];
  if (p.size() == 2) m = p[1] < 0 ? 1 : p[1];
  if (p.size() > 2 || m > 16 || (p.size() == 2 && p[0] > 1)) return std::nullopt;
  const bool has_modifier = !p.empty();
  if (auto key = LetterKey(final_byte)) return Named(*key, ModifiersOfParameter(m), has_modifier);
  if (auto arrow = RxvtArrow(final_byte); arrow && p.empty()) return Named(*arrow, ModCtrl, true);
  if (!p.empty()) return std::nullopt;
  // The keypad in application mode.
  if (final_byte == 'M') return Own(PcKey{0x0D, scan::Enter});
  if (final_byte >= 'j' && final_byte <= 'y') {
    static constexpr char Keypad[] = "*+,-./0123456789";
    return Own(PcKeyOfByte(static_cast<std::uint8_t>(Keypad[final_byte - 'j'])));
  }
  if (final_byte == 'X') return Own(PcKeyOfByte('='));
  return std::nullopt;
}

bool IsParameterByte(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediateByte(std::uint8_t b) { return b >= 0x20 && b <= 0x2F && b != '$'; }
// '$' ends rxvt's shifted keys, so it is taken as a final byte here.
bool IsFinalByte(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || b == '$'; }

}  // namespace

PcKey PcKeyOf(NamedKey key, int modifiers) {
  const ScanCodes& scans = NamedScans[static_cast<std::size_t>(key)];
  if (modifiers & ModAlt) return Extended(scans.alt);
  if (modifiers & ModCtrl) return Extended(scans.ctrl);
  if (modifiers & ModShift) return Extended(scans.shift);
  return Extended(scans.normal);
}

PcKey PcKeyOfByte(std::uint8_t byte) {
  switch (byte) {
    case 0x00: return Extended(scan::Ctrl2);  // Ctrl-@
    case 0x08: case 0x7F: return PcKey{0x08, scan::Backspace};
    case 0x09: return PcKey{0x09, scan::Tab};
    case 0x0A: return PcKey{0x0A, scan::Enter};  // Ctrl-Enter
    case 0x0D: return PcKey{0x0D, scan::Enter};
    case 0x1B: return PcKey{0x1B, scan::Esc};
    case 0x1C: return PcKey{0x1C, AsciiScans['\\' - 0x20]};  // Ctrl-\ and the others on their keys
    case 0x1D: return PcKey{0x1D, AsciiScans[']' - 0x20]};
    case 0x1E: return PcKey{0x1E, AsciiScans['6' - 0x20]};
    case 0x1F: return PcKey{0x1F, AsciiScans['-' - 0x20]};
    default: break;
  }
  if (byte < 0x20) return PcKey{byte, AsciiScans['a' + byte - 1 - 0x20]};
  if (byte < 0x7F) return PcKey{byte, AsciiScans[byte - 0x20]};
  return PcKey{byte, 0};
}

bool AltPcKeyOfByte(std::uint8_t byte, PcKey& key) {
  switch (byte) {
    case 0x08: case 0x7F: key = Extended(scan::Backspace); return true;
    case 0x09: key = Extended(scan::AltTab); return true;
    case 0x0D: key = Extended(scan::Enter); return true;
    case ' ': key = PcKey{0x20, scan::Space}; return true;
    default: break;
  }
  if (byte <= 0x20 || byte >= 0x7F) return false;
  const std::uint8_t code = AsciiScans[byte - 0x20];
  if (code >= scan::Digit1 && code <= scan::Equals) {  // the digit row
    key = Extended(static_cast<std::uint8_t>(code - scan::Digit1 + scan::Alt1));
    return true;
  }
  key = Extended(code);
  return true;
}

void KeyDecoder::Reset() {
  pending_.clear();
  discarding_ = false;
  sequences_.clear();
}

bool KeyDecoder::AddSequence(std::string_view bytes, PcKey key) {
  if (bytes.size() < 3 || bytes.size() > MaxSequence || static_cast<std::uint8_t>(bytes[0]) != Esc) return false;
  const char introducer = bytes[1];
  if (introducer != '[' && introducer != 'O') return false;
  // It must read as one whole sequence, or it could never be matched.
  std::size_t i = 2;
  if (introducer == '[' && bytes[2] == '[') {
    if (bytes.size() != 4) return false;
  } else {
    while (i < bytes.size() && IsParameterByte(static_cast<std::uint8_t>(bytes[i]))) ++i;
    if (i + 1 != bytes.size() || !IsFinalByte(static_cast<std::uint8_t>(bytes[i]))) return false;
  }
  // Only what the built-in reading gets wrong or does not know is kept, so
  // the usual sequences keep their console modifiers.
  KeyDecoder plain;
  std::vector<PcKey> built_in;
  plain.Feed(bytes, built_in);
  plain.Flush(built_in);
  if (built_in.size() == 1 && built_in[0] == key) return true;
  sequences_[std::string(bytes)] = key;
  return true;
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<PcKey>& keys) {
  pending_.append(bytes);
  Process(false, keys);
}

void KeyDecoder::Flush(std::vector<PcKey>& keys) { Process(true, keys); }

void KeyDecoder::Process(bool flushing, std::vector<PcKey>& keys) {
  std::size_t at = 0;
  while (at < pending_.size()) {
    if (discarding_) {
      const auto b = static_cast<std::uint8_t>(pending_[at]);
      if (IsParameterByte(b) || IsIntermediateByte(b)) {
        ++at;
        continue;
      }
      discarding_ = false;
      if (IsFinalByte(b)) {
        ++at;
        continue;
      }
    }
    const std::size_t used = DecodeOne(at, flushing, keys);
    if (used == 0) break;
    at += used;
  }
  pending_.erase(0, at);
  if (flushing) {
    pending_.clear();
    discarding_ = false;
  }
}

std::size_t KeyDecoder::DecodeOne(std::size_t at, bool flushing, std::vector<PcKey>& keys) {
  const auto byte = static_cast<std::uint8_t>(pending_[at]);
  if (byte == Esc) return DecodeEscape(at, flushing, keys);
  if (byte >= 0x80) return DecodeUtf8(at, flushing, keys, true);
  if (byte == '\t' && ConsoleShiftHeld()) {
    keys.push_back(Extended(scan::Tab));
    return 1;
  }
  keys.push_back(PcKeyOfByte(byte));
  return 1;
}

// The Linux console sends Shift-Tab as Tab (or, with older keymaps, as Esc
// Tab): only the shift state tells it apart.
bool KeyDecoder::ConsoleShiftHeld() const {
  return options_.query_console_modifiers && (options_.query_console_modifiers() & ModShift) != 0;
}

std::size_t KeyDecoder::DecodeEscape(std::size_t at, bool flushing, std::vector<PcKey>& keys) {
  const std::size_t size = pending_.size();
  if (at + 1 >= size) {
    if (!flushing) return 0;
    keys.push_back(PcKeyOfByte(Esc));
    return 1;
  }
  const auto next = static_cast<std::uint8_t>(pending_[at + 1]);
  if (next == '[' || next == 'O') return DecodeSequence(at, flushing, false, keys);
  if (next == Esc) {
    // Esc Esc [ ...: rxvt's Alt with a sequence. Otherwise two Esc keys.
    if (at + 2 >= size) {
      if (!flushing) return 0;
      keys.push_back(PcKeyOfByte(Esc));
      return 1;
    }
    const auto third = static_cast<std::uint8_t>(pending_[at + 2]);
    if (third == '[' || third == 'O') {
      const std::size_t used = DecodeSequence(at + 1, flushing, true, keys);
      return used == 0 ? 0 : used + 1;
    }
    keys.push_back(PcKeyOfByte(Esc));
    return 1;
  }
  if (next >= 0x80) {
    // Alt with a character beyond ASCII: the PC has no such key.
    const std::size_t used = DecodeUtf8(at + 1, flushing, keys, false);
    return used == 0 ? 0 : used + 1;
  }
  PcKey key;
  if (next == '\t' && ConsoleShiftHeld()) {
    keys.push_back(Extended(scan::Tab));
  } else if (AltPcKeyOfByte(next, key)) {
    keys.push_back(key);
  }
  return 2;
}

std::size_t KeyDecoder::DecodeUtf8(std::size_t at, bool flushing, std::vector<PcKey>& keys, bool deliver) {
  const auto lead = static_cast<std::uint8_t>(pending_[at]);
  std::size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return 1;  // a stray continuation or an invalid lead: dropped
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= pending_.size()) return flushing ? pending_.size() - at : 0;
    const auto b = static_cast<std::uint8_t>(pending_[at + i]);
    if ((b & 0xC0) != 0x80) return i;  // broken: drop what came, read b afresh
    code_point = (code_point << 6) | (b & 0x3F);
  }
  const bool overlong = (length == 3 && code_point < 0x800) || (length == 4 && code_point < 0x10000);
  std::uint8_t code = 0;
  if (!deliver || overlong || code_point < 0x80 || !UnicodeToCp437(code_point, code)) return length;
  // The glyphs of the control range (arrows, bullets, a note) would arrive
  // as Esc, Enter, Tab or Backspace; only the pilcrow and the section sign,
  // ordinary text on many keyboards, are taken.
  if (code < 0x20 && code != 0x14 && code != 0x15) return length;
  keys.push_back(PcKey{code, 0});
  return length;
}

std::size_t KeyDecoder::DecodeSequence(std::size_t at, bool flushing, bool alt, std::vector<PcKey>& keys) {
  const std::size_t size = pending_.size();
  const char introducer = pending_[at + 1];
  std::size_t i = at + 2;
  if (i >= size) {
    if (!flushing) return 0;
    // Nothing followed in time: Alt-[ or Alt-O typed alone.
    PcKey key;
    if (!alt && AltPcKeyOfByte(static_cast<std::uint8_t>(introducer), key)) keys.push_back(key);
    return 2;
  }
  // The Linux console's F1..F5: ESC [ [ A .. E.
  if (introducer == '[' && pending_[i] == '[') {
    if (i + 1 >= size) return flushing ? size - at : 0;
    const auto final_byte = static_cast<std::uint8_t>(pending_[i + 1]);
    if (final_byte < 0x40 || final_byte > 0x7E) return i + 1 - at;
    const std::string_view whole(pending_.data() + at, i + 2 - at);
    std::optional<Decoded> decoded;
    if (auto it = sequences_.find(whole); it != sequences_.end()) {
      decoded = Own(it->second);
    } else if (final_byte >= 'A' && final_byte <= 'E') {
      decoded = Named(FunctionKey(final_byte - 'A' + 1));
    }
    if (decoded) {
      if (alt) decoded->modifiers |= ModAlt;
      if (decoded->named && !decoded->modifiers_given && options_.query_console_modifiers) {
        decoded->modifiers |= options_.query_console_modifiers();
      }
      keys.push_back(decoded->named ? PcKeyOf(decoded->key, decoded->modifiers) : decoded->pc);
    }
    return i + 2 - at;
  }
  const std::size_t parameters_start = i;
  while (i < size && IsParameterByte(static_cast<std::uint8_t>(pending_[i]))) ++i;
  const std::size_t parameters_end = i;
  while (i < size && IsIntermediateByte(static_cast<std::uint8_t>(pending_[i]))) ++i;
  if (i - at > MaxSequence) {  // runaway: dropped up to and with its final byte
    discarding_ = true;
    return i - at;
  }
  if (i >= size) return flushing ? size - at : 0;
  const auto final_byte = static_cast<std::uint8_t>(pending_[i]);
  if (!IsFinalByte(final_byte)) return i - at;  // broken: dropped, the byte read afresh
  const std::size_t used = i + 1 - at;
  const std::string_view whole(pending_.data() + at, used);
  const std::string_view parameters(pending_.data() + parameters_start, parameters_end - parameters_start);
  const bool has_intermediates = parameters_end != i;

  std::optional<Decoded> decoded;
  if (auto it = sequences_.find(whole); it != sequences_.end()) {
    decoded = Own(it->second);
  } else if (!has_intermediates) {
    decoded = introducer == '[' ? DecodeCsi(parameters, static_cast<char>(final_byte))
                                : DecodeSs3(parameters, static_cast<char>(final_byte));
  }
  if (!decoded) return used;  // unknown: dropped whole
  if (decoded->named) {
    if (alt) decoded->modifiers |= ModAlt;
    if (!decoded->modifiers_given && options_.query_console_modifiers) {
      const int held = options_.query_console_modifiers();
      // The Linux console sends Shift-F1 and Shift-F2 as F11 and F12.
      if ((held & ModShift) && (decoded->key == NamedKey::F11 || decoded->key == NamedKey::F12)) {
        decoded->key = decoded->key == NamedKey::F11 ? NamedKey::F1 : NamedKey::F2;
      }
      decoded->modifiers |= held;
    }
    keys.push_back(PcKeyOf(decoded->key, decoded->modifiers));
  } else {
    keys.push_back(decoded->pc);
  }
  return used;
}

}  // namespace platform::terminal

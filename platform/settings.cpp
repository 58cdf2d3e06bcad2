/*
 * Turns environment variables into the settings of the emulated machine: adapter, rows, EMS,
 * drives, printer and Esc delay. ReadSettings lets a Reader fill a fresh MachineSettings and hands
 * it over only when every value was understood; otherwise the caller gets an error text naming the
 * variable. TakeTerminalColours may afterwards change an adapter that the user did not name, so it
 * has to follow ReadSettings. The settings also keep a copy of the environment, from which
 * EnvironmentValue and EnvironmentPointers answer.
 */
#include "platform/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

extern char** environ;

namespace platform {
namespace {

// The refusal text in Reader::Ems spells out both limits, so it must change along with them.
constexpr int MinEmsKilobytes = 16;
constexpr int MaxEmsKilobytes = 32768;  // the most a LIM driver hands out
// Any whole number is taken; a pause longer than this is no key's pause,
// and the cap keeps a mistyped value from leaving a lone Esc dead for hours.
constexpr int MaxEscapeDelayMs = 10000;

// Changes ASCII letters only, whatever the locale; other bytes, UTF-8 included, stay as they are.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return lower;
}

// A whole decimal number within first..last; no sign, blanks or units.
bool ParseNumber(std::string_view text, int first, int last, int& value) {
  // Nine digits at most always fit an int. from_chars would accept a minus sign, but a negative
  // number fails the range test as long as first is not negative.
  if (text.empty() || text.size() > 9) return false;
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The end test refuses trailing text such as "25x". On a refusal value keeps what it had.
  if (error != std::errc() || end != text.data() + text.size() || parsed < first || parsed > last) return false;
  value = parsed;
  return true;
}

// A whole decimal number of any length, no sign, blanks or units; a value
// above cap is taken as cap.
bool ParseCappedNumber(std::string_view text, int cap, int& value) {
  // All characters are checked before any counting, so "99999x" is refused and not taken as the
  // cap.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  long long parsed = 0;
  for (const char digit : text) {
    parsed = parsed * 10 + (digit - '0');
    // Stopping at the cap keeps parsed small, so no number of digits can overflow it. With a cap
    // of 10000, "123456" stops at 12345 and gives 10000.
    if (parsed >= cap) {
      value = cap;
      return true;
    }
  }
  value = static_cast<int>(parsed);
  return true;
}

// A drive's directory must be one the user can enter: otherwise nothing on
// the drive could be found or made.
bool IsEnterableDirectory(const std::string& path) {
  struct stat info {};
  // The directory test is needed beside the access test, since an executable file passes X_OK too.
  // stat follows symbolic links, so a link to a directory is accepted.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The screen rows an adapter has modes for: the 8x8 font gives 43 rows on an
// EGA, 43 or 50 on a VGA; the others have 25 only.
bool AdapterHasRows(Adapter adapter, int rows) {
  if (rows == 25) return true;
  if (IsVga(adapter)) return rows == 43 || rows == 50;
  return IsEga(adapter) && rows == 43;
}

// Puts the choice made by AdapterHasRows into words for the error text; the two must change
// together.
const char* RowsOfAdapter(Adapter adapter) {
  if (IsVga(adapter)) return "25, 43 or 50 rows";
  if (IsEga(adapter)) return "25 or 43 rows";
  return "25 rows only";
}

// The monochrome adapter a default gives (NO_COLOR, a terminal without
// colours): the monochrome display on a VGA where 43 or 50 rows are asked
// for, since the plain monochrome adapter has 25 only.
Adapter DefaultMonochromeAdapter(int rows) { return rows > 25 ? Adapter::VgaMono : Adapter::Mono; }

// One UTF-8 character of at least two bytes at text[at] that is shown as
// text (no C1 control); its length, 0 when there is none.
std::size_t PrintableUtf8Length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t code = 0;
  // C0h and C1h could only begin overlong forms, and bytes above F4h only codes beyond 10FFFFh, so
  // none of them is accepted as a lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: C3h A9h gives 3, then 3 * 64 + 29h = E9h, a printable
    // character of length 2.
    code = (code << 6) | (next & 0x3F);
  }
  // The smallest code that needs each length, indexed by length. It rejects overlong forms: E0h
  // 80h 80h decodes to 0, below 800h.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  // Codes 80h to 9Fh are the C1 controls, which a terminal may act on; C2h 85h therefore gives 0.
  return code >= 0xA0 ? length : 0;
}

bool IsPrinterBinding(std::string_view value) {
  for (std::string_view prefix : {"file:", "device:", "command:"}) {
    if (value.substr(0, prefix.size()) != prefix) continue;
    // Something other than blanks must follow the prefix. Only the form is checked here, not
    // whether the file, device or program exists.
    return value.find_first_not_of(" \t", prefix.size()) != std::string_view::npos;
  }
  return false;
}

// One variable: its value is understood, or `error` says why not.
class Reader {
 public:
  // Only references are kept, so all three objects must outlive the Reader.
  Reader(const std::vector<std::string>& environment, MachineSettings& settings, std::string& error)
      : environment_(environment), settings_(settings), error_(error) {}

  bool Read() {
    settings_.environment = environment_;
    settings_.term = std::string(Value("TERM"));
    // The chain stops at the first refusal, so error_ describes that one variable.
    if (!(Adapter() && Rows() && Ems() && Drives() && Printer() && EscapeDelay())) return false;
    // This must come after Adapter() and Rows(): a named adapter wins over NO_COLOR, and the
    // default depends on the rows, VgaMono for 43 and Mono for 25.
    if (!settings_.adapter_named && !Value("NO_COLOR").empty()) {
      settings_.adapter = DefaultMonochromeAdapter(settings_.rows);
    }
    // Checked last, when both the rows and the final adapter are known.
    return RowsOnAdapter();
  }

 private:
  // Gives an empty view both for a missing variable and for an empty one, so "NO_COLOR=" counts as
  // not set. The view points into environment_ and must not outlive it.
  std::string_view Value(std::string_view name) const {
    for (const std::string& entry : environment_) {
      // The '=' right after the name keeps TERM from matching TERMINFO; the size test keeps that
      // index inside the entry.
      if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=') {
        return std::string_view(entry).substr(name.size() + 1);
      }
    }
    return {};
  }

  // Returns false in every case, so a check can refuse and return in one statement.
  bool Refuse(std::string_view name, std::string_view value, std::string_view allowed) {
    error_ = std::string(name) + "=" + ShownValue(value) + " is not understood: " + std::string(allowed);
    return false;
  }

  bool Adapter() {
    const std::string_view value = Value("DOCREADER_ADAPTER");
    if (value.empty()) return true;
    // adapter_named also tells TakeTerminalColours later on to leave the user's choice alone.
    settings_.adapter_named = ParseAdapterName(value, settings_.adapter);
    if (settings_.adapter_named) return true;
    return Refuse("DOCREADER_ADAPTER", value, "use vga, vga-mono, mcga, mcga-mono, ega, ega-mono, cga or mono");
  }

  bool Rows() {
    const std::string_view value = Value("DOCREADER_ROWS");
    int rows = 0;
    if (value.empty()) return true;
    // The range alone would let 30 through, so the three row counts are tested one by one.
    if (ParseNumber(value, 25, 50, rows) && (rows == 25 || rows == 43 || rows == 50)) {
      settings_.rows = rows;
      return true;
    }
    return Refuse("DOCREADER_ROWS", value, "use 25, 43 or 50");
  }

  bool Ems() {
    const std::string_view value = Value("DOCREADER_EMS");
    if (value.empty()) return true;
    const std::string word = Lower(value);
    // "0" is caught here as a word; as a size it would be refused for being below 16.
    if (word == "off" || word == "no" || word == "0") {
      settings_.ems_enabled = false;
      return true;
    }
    if (word == "on" || word == "yes") return true;
    int kilobytes = 0;
    if (ParseNumber(value, MinEmsKilobytes, MaxEmsKilobytes, kilobytes)) {
      settings_.ems_kilobytes = kilobytes;
      return true;
    }
    return Refuse("DOCREADER_EMS", value, "use off, on, or the size in KB from 16 to 32768");
  }

  bool Drives() {
    for (int drive = 0; drive < DriveCount; ++drive) {
      std::string name = "DOCREADER_DRIVE_";
      // Drive 0 is A, so index 2 reads DOCREADER_DRIVE_C. An unset or empty variable leaves that
      // drive's default in place.
      name += static_cast<char>('A' + drive);
      const std::string_view value = Value(name);
      if (value.empty()) continue;
      const std::string directory(value);
      if (!IsEnterableDirectory(directory)) {
        return Refuse(name, value, "it must name an existing directory that you may enter");
      }
      settings_.drives[drive] = directory;
    }
    return true;
  }

  bool Printer() {
    const std::string_view value = Value("DOCREADER_LPT1");
    if (value.empty() || IsPrinterBinding(value)) {
      settings_.printer = std::string(value);
      return true;
    }
    return Refuse("DOCREADER_LPT1", value, "use file:PATH, device:PATH or command:PROGRAM ARGUMENTS");
  }

  bool EscapeDelay() {
    const std::string_view value = Value("ESCDELAY");
    if (value.empty()) return true;
    if (ParseCappedNumber(value, MaxEscapeDelayMs, settings_.escape_delay_ms)) return true;
    return Refuse("ESCDELAY", value, "use a whole number of milliseconds, 0 or more");
  }

  // The size check asks the terminal for the rows asked for, so they must be
  // rows the adapter can show (a default adapter always can).
  bool RowsOnAdapter() {
    // 0 rows means that no number was asked for, so there is nothing to compare.
    if (settings_.rows == 0 || AdapterHasRows(settings_.adapter, settings_.rows)) return true;
    error_ = "DOCREADER_ROWS=" + std::to_string(settings_.rows) + " does not go with DOCREADER_ADAPTER=" +
             ShownValue(Value("DOCREADER_ADAPTER")) + ": that adapter shows " + RowsOfAdapter(settings_.adapter);
    return false;
  }

  const std::vector<std::string>& environment_;
  MachineSettings& settings_;
  std::string& error_;
};

}  // namespace

// Makes a value fit to show in a message: printable ASCII and valid UTF-8 text pass unchanged,
// other bytes become escapes. Byte 1Bh comes out as \x1b, so a control sequence in a variable does
// not reach the terminal as such.
std::string ShownValue(std::string_view value) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t at = 0; at < value.size();) {
    const auto byte = static_cast<unsigned char>(value[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += value[at++];
      continue;
    }
    if (const std::size_t length = byte >= 0x80 ? PrintableUtf8Length(value, at) : 0; length != 0) {
      shown += value.substr(at, length);
      at += length;
      continue;
    }
    switch (byte) {
      case '\n': shown += "\\n"; break;
      case '\r': shown += "\\r"; break;
      case '\t': shown += "\\t"; break;
      default:
        shown += "\\x";
        shown += Hex[byte >> 4];
        shown += Hex[byte & 0x0F];
    }
    // Only one byte is escaped at a time; the bytes after a broken UTF-8 lead are then judged on
    // their own.
    ++at;
  }
  return shown;
}

std::array<std::string, DriveCount> MachineSettings::DefaultDrives() {
  std::array<std::string, DriveCount> drives;
  // Index 2 is drive C, which shows the host's root directory; the other drives have no directory
  // by default.
  drives[2] = "/";
  return drives;
}

MachineSettings& Settings() {
  static MachineSettings settings;
  return settings;
}

// Works on a fresh object, so a refusal leaves settings untouched, and a success replaces them
// whole, with nothing carried over from an earlier read.
bool ReadSettings(const std::vector<std::string>& environment, MachineSettings& settings, std::string& error) {
  MachineSettings read;
  if (!Reader(environment, read, error).Read()) return false;
  settings = std::move(read);
  return true;
}

void TakeTerminalColours(MachineSettings& settings, int colours) {
  constexpr int FewestColours = 8;
  // Relies on adapter_named and rows from ReadSettings. With 43 rows and 2 colours an unnamed
  // adapter becomes VgaMono; a named one stays, whatever the terminal can show.
  if (!settings.adapter_named && colours < FewestColours) settings.adapter = DefaultMonochromeAdapter(settings.rows);
}

std::vector<std::string> HostEnvironment() {
  std::vector<std::string> entries;
  // environ itself can be null, for instance after clearenv, so it is tested as well as the
  // entries.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

// Builds the null-terminated array that the exec calls expect. The pointers lead into
// settings.environment, so they are valid only until it changes, and nothing may be written
// through them in spite of the const_cast.
std::vector<char*> EnvironmentPointers(const MachineSettings& settings) {
  std::vector<char*> pointers;
  for (const std::string& entry : settings.environment) pointers.push_back(const_cast<char*>(entry.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Matches names as Reader::Value does, but in the copy kept in settings, so later changes to the
// process environment do not show.
std::string_view EnvironmentValue(const MachineSettings& settings, std::string_view name) {
  for (const std::string& entry : settings.environment) {
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=') {
      return std::string_view(entry).substr(name.size() + 1);
    }
  }
  return {};
}

bool ParseAdapterName(std::string_view name, Adapter& adapter) {
  struct Named {
    const char* name;
    Adapter adapter;
  };
  static constexpr Named Names[] = {
      {"vga", Adapter::VgaColour},   {"vga-mono", Adapter::VgaMono}, {"mcga", Adapter::McgaColour},
      {"mcga-mono", Adapter::McgaMono}, {"ega", Adapter::EgaColour}, {"ega-mono", Adapter::EgaMono},
      {"cga", Adapter::Cga},         {"mono", Adapter::Mono},        {"mda", Adapter::Mono},
  };
  // Lowered first, so "VGA" and "vga" are the same name. An unknown name leaves adapter as it was.
  const std::string wanted = Lower(name);
  for (const Named& named : Names) {
    if (wanted == named.name) {
      adapter = named.adapter;
      return true;
    }
  }
  return false;
}

bool IsMonochromeDisplay(Adapter adapter) {
  return adapter == Adapter::Mono || adapter == Adapter::EgaMono || adapter == Adapter::VgaMono ||
         adapter == Adapter::McgaMono;
}
// Covers the monochrome display too, so AdapterHasRows grants VgaMono 43 and 50 rows. The MCGA is
// not included and gets 25 only.
bool IsVga(Adapter adapter) { return adapter == Adapter::VgaColour || adapter == Adapter::VgaMono; }
bool IsEga(Adapter adapter) { return adapter == Adapter::EgaColour || adapter == Adapter::EgaMono; }
bool IsMcga(Adapter adapter) { return adapter == Adapter::McgaColour || adapter == Adapter::McgaMono; }

}  // namespace platform

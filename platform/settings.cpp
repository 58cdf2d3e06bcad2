#include "platform/settings.h"

#include <sys/stat.h>

#include <charconv>

extern char** environ;

namespace platform {
namespace {

constexpr int MinEmsKilobytes = 16;
constexpr int MaxEmsKilobytes = 32768;  // the most a LIM driver hands out
constexpr int MinEscapeDelayMs = 1;
constexpr int MaxEscapeDelayMs = 2000;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return lower;
}

// A whole decimal number within first..last; no sign, blanks or units.
bool ParseNumber(std::string_view text, int first, int last, int& value) {
  if (text.empty() || text.size() > 9) return false;
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size() || parsed < first || parsed > last) return false;
  value = parsed;
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsPrinterBinding(std::string_view value) {
  for (std::string_view prefix : {"file:", "device:", "command:"}) {
    if (value.substr(0, prefix.size()) != prefix) continue;
    return value.find_first_not_of(" \t", prefix.size()) != std::string_view::npos;
  }
  return false;
}

// One variable: its value is understood, or `error` says why not.
class Reader {
 public:
  Reader(const std::vector<std::string>& environment, MachineSettings& settings, std::string& error)
      : environment_(environment), settings_(settings), error_(error) {}

  bool Read() {
    settings_.environment = environment_;
    settings_.term = std::string(Value("TERM"));
    if (!Value("NO_COLOR").empty()) settings_.adapter = Adapter::Mono;
    return Adapter() && Rows() && Ems() && Drives() && Printer() && EscapeDelay();
  }

 private:
  std::string_view Value(std::string_view name) const {
    for (const std::string& entry : environment_) {
      if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=') {
        return std::string_view(entry).substr(name.size() + 1);
      }
    }
    return {};
  }

  bool Refuse(std::string_view name, std::string_view value, std::string_view allowed) {
    error_ = std::string(name) + "=" + std::string(value) + " is not understood: " + std::string(allowed);
    return false;
  }

  bool Adapter() {
    const std::string_view value = Value("DOCREADER_ADAPTER");
    if (value.empty()) return true;
    settings_.adapter_named = ParseAdapterName(value, settings_.adapter);
    if (settings_.adapter_named) return true;
    return Refuse("DOCREADER_ADAPTER", value, "use vga, vga-mono, mcga, mcga-mono, ega, ega-mono, cga or mono");
  }

  bool Rows() {
    const std::string_view value = Value("DOCREADER_ROWS");
    int rows = 0;
    if (value.empty()) return true;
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
      name += static_cast<char>('A' + drive);
      const std::string_view value = Value(name);
      if (value.empty()) continue;
      const std::string directory(value);
      if (!IsDirectory(directory)) return Refuse(name, value, "it must name an existing directory");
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
    if (ParseNumber(value, MinEscapeDelayMs, MaxEscapeDelayMs, settings_.escape_delay_ms)) return true;
    return Refuse("ESCDELAY", value, "use milliseconds from 1 to 2000");
  }

  const std::vector<std::string>& environment_;
  MachineSettings& settings_;
  std::string& error_;
};

}  // namespace

std::array<std::string, DriveCount> MachineSettings::DefaultDrives() {
  std::array<std::string, DriveCount> drives;
  drives[2] = "/";
  return drives;
}

MachineSettings& Settings() {
  static MachineSettings settings;
  return settings;
}

bool ReadSettings(const std::vector<std::string>& environment, MachineSettings& settings, std::string& error) {
  MachineSettings read;
  if (!Reader(environment, read, error).Read()) return false;
  settings = std::move(read);
  return true;
}

void TakeTerminalColours(MachineSettings& settings, int colours) {
  constexpr int FewestColours = 8;
  if (!settings.adapter_named && colours < FewestColours) settings.adapter = Adapter::Mono;
}

std::vector<std::string> HostEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

std::vector<char*> EnvironmentPointers(const MachineSettings& settings) {
  std::vector<char*> pointers;
  for (const std::string& entry : settings.environment) pointers.push_back(const_cast<char*>(entry.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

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
bool IsVga(Adapter adapter) { return adapter == Adapter::VgaColour || adapter == Adapter::VgaMono; }
bool IsEga(Adapter adapter) { return adapter == Adapter::EgaColour || adapter == Adapter::EgaMono; }
bool IsMcga(Adapter adapter) { return adapter == Adapter::McgaColour || adapter == Adapter::McgaMono; }

}  // namespace platform

#include "platform/settings.h"

#include <cstdlib>


namespace platform {
namespace {

std::string Lower(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

MachineSettings& Settings() {
  static MachineSettings settings;
  return settings;
}

bool ParseAdapterName(const std::string& name, Adapter& adapter) {
  struct Named {
    const char* name;
    Adapter adapter;
  };
  static constexpr Named kNames[] = {
      {"vga", Adapter::kVgaColour},   {"vga-mono", Adapter::kVgaMono}, {"mcga", Adapter::kMcgaColour},
      {"mcga-mono", Adapter::kMcgaMono}, {"ega", Adapter::kEgaColour}, {"ega-mono", Adapter::kEgaMono},
      {"cga", Adapter::kCga},         {"mono", Adapter::kMono},        {"mda", Adapter::kMono},
  };
  const std::string wanted = Lower(name);
  for (const Named& named : kNames) {
    if (wanted == named.name) {
      adapter = named.adapter;
      return true;
    }
  }
  return false;
}

void LoadSettingsFromEnvironment() {
  MachineSettings& s = Settings();
  s = MachineSettings{};
  s.use_terminal = true;
  if (Variable("NO_COLOR")) s.adapter = Adapter::kMono;
  if (const char* adapter = Variable("DOCREADER_ADAPTER")) ParseAdapterName(adapter, s.adapter);
  if (const char* rows = Variable("DOCREADER_ROWS")) {
    const int value = std::atoi(rows);
    if (value == 25 || value == 43 || value == 50) s.rows = value;
  }
  if (const char* ems = Variable("DOCREADER_EMS")) {
    const std::string value = Lower(ems);
    if (value == "off" || value == "no" || value == "0") {
      s.ems_enabled = false;
    } else if (value != "on" && value != "yes") {
      const int kilobytes = std::atoi(value.c_str());
      if (kilobytes > 0) s.ems_kilobytes = kilobytes;
    }
  }
  if (const char* printer = Variable("DOCREADER_LPT1")) s.printer = printer;
}

bool IsMonochromeDisplay(Adapter adapter) {
  return adapter == Adapter::kMono || adapter == Adapter::kEgaMono || adapter == Adapter::kVgaMono ||
         adapter == Adapter::kMcgaMono;
}
bool IsVga(Adapter adapter) { return adapter == Adapter::kVgaColour || adapter == Adapter::kVgaMono; }
bool IsEga(Adapter adapter) { return adapter == Adapter::kEgaColour || adapter == Adapter::kEgaMono; }
bool IsMcga(Adapter adapter) { return adapter == Adapter::kMcgaColour || adapter == Adapter::kMcgaMono; }

}  // namespace platform

// The settings of the emulated PC: one record, filled once at start from the
// environment (the programs) or set directly (tests).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class Adapter : std::uint8_t {
  kVgaColour,
  kVgaMono,
  kMcgaColour,
  kMcgaMono,
  kEgaColour,
  kEgaMono,
  kCga,
  kMono,  // the monochrome display adapter
};

struct MachineSettings {
  Adapter adapter = Adapter::kVgaColour;
  int rows = 0;                // 25, 43, 50; 0: the largest the terminal (or 25 rows) holds
  bool ems_enabled = true;
  int ems_kilobytes = 1024;
  std::string printer;         // LPT1 binding; empty: not ready
  bool use_terminal = false;   // the user's terminal shows the screen and gives the keys
  int idle_wait_ms = 30;       // how long an idle call or empty key test waits on the terminal
};

MachineSettings& Settings();
// Programs only; tests keep the defaults (no terminal, 25 rows).
void LoadSettingsFromEnvironment();

// Adapter properties used by the BIOS and the tests.
bool IsMonochromeDisplay(Adapter adapter);  // the display shows no colour
bool IsVga(Adapter adapter);
bool IsEga(Adapter adapter);
bool IsMcga(Adapter adapter);
// Parses a DOCREADER_ADAPTER value; false when it names no adapter.
bool ParseAdapterName(const std::string& name, Adapter& adapter);

}  // namespace platform

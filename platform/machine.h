// The PC the program runs on: its settings and its start.
//
// Settings are read once from the environment by LoadSettingsFromEnvironment
// (the programs) or set directly by tests before StartMachine:
//   DOCREADER_ADAPTER  vga (default), vga-mono, mcga, mcga-mono, ega, ega-mono,
//                      cga, mono (or mda); NO_COLOR set and not empty -> mono,
//                      unless DOCREADER_ADAPTER names an adapter
//   DOCREADER_ROWS     25, 43 or 50 (default: the largest the terminal holds)
//   DOCREADER_EMS      off, on, or the size in KB (default on, 1024 KB)
//   DOCREADER_LPT1     the LPT1 binding (see platform/printer.h)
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

// Installs the BIOS, DOS and port handlers for the configured adapter and
// sets the start video mode and rows. Memory is not cleared.
void StartMachine();
// A fresh machine with default settings: memory cleared, every module reset,
// handlers installed (StartMachine).
void ResetMachine();

}  // namespace platform

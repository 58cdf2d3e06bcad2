// The settings of the emulated PC: one record, filled once at start from the
// environment by ReadSettings (the programs) or set directly (tests, which
// never read the environment). Every value is checked as it is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Adapter : std::uint8_t {
  VgaColour,
  VgaMono,
  McgaColour,
  McgaMono,
  EgaColour,
  EgaMono,
  Cga,
  Mono,  // the monochrome display adapter
};

constexpr int DriveCount = 26;  // A: .. Z:

struct MachineSettings {
  Adapter adapter = Adapter::VgaColour;
  bool adapter_named = false;  // DOCREADER_ADAPTER chose it: neither NO_COLOR nor the terminal counts
  int rows = 0;                // 25, 43, 50; 0: the largest the terminal (or 25 rows) holds
  bool ems_enabled = true;
  int ems_kilobytes = 1024;
  // The host directory each drive shows (A: first); empty: not mapped. C:
  // is the host root unless it is mapped elsewhere.
  std::array<std::string, DriveCount> drives = DefaultDrives();
  std::string printer;         // LPT1 binding; empty: not ready
  int escape_delay_ms = 25;    // a lone Esc counts as the Esc key after this pause (0: at once)
  std::string term;            // the terminal type (TERM)
  // The host environment as NAME=value entries: handed to the program (PATH
  // in DOS form) and to the programs it starts.
  std::vector<std::string> environment;
  // Today's date for the run time; 0: the host's clock.
  int today_year = 0, today_month = 0, today_day = 0;

  static std::array<std::string, DriveCount> DefaultDrives();
};

MachineSettings& Settings();

// Reads the settings from environment entries (NAME=value). False, with
// `error` one line naming the variable, its value and what is allowed, when
// a value is not understood; `settings` is then left as it was.
bool ReadSettings(const std::vector<std::string>& environment, MachineSettings& settings, std::string& error);
// The default adapter once the terminal's colours are known: the monochrome
// adapter where it has fewer than 8, unless DOCREADER_ADAPTER named one.
void TakeTerminalColours(MachineSettings& settings, int colours);
// A value as a message shows it: control characters escaped (\n, \x1b), so
// that the message stays one line and the terminal gets nothing but text.
std::string ShownValue(std::string_view value);
// The process's own environment, as entries.
std::vector<std::string> HostEnvironment();
// settings.environment as a null-ended list for exec, pointing into it.
std::vector<char*> EnvironmentPointers(const MachineSettings& settings);
// The value of one entry of settings.environment; empty when it is absent.
std::string_view EnvironmentValue(const MachineSettings& settings, std::string_view name);

// Adapter properties used by the BIOS and the tests.
bool IsMonochromeDisplay(Adapter adapter);  // the display shows no colour
bool IsVga(Adapter adapter);
bool IsEga(Adapter adapter);
bool IsMcga(Adapter adapter);
// Parses a DOCREADER_ADAPTER value; false when it names no adapter.
bool ParseAdapterName(std::string_view name, Adapter& adapter);

}  // namespace platform

/*
 * Turns a terminal type's terminfo entry into a capability record and a list of key sequences,
 * which can then be fed to a key decoder. The lookup helpers query whichever entry setupterm last
 * made current, so they work only between setupterm and del_curterm. Whatever is needed from the
 * entry is therefore copied out before it is freed.
 */
#include "platform/terminal/terminfo.h"

#include "platform/scan_codes.h"

#include <string>
#include <string_view>

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace platform::terminal {
namespace {

struct NamedCapability {
  const char* name;  // the short name; extended names take suffixes 3..7
  NamedKey key;
  const char* shifted;  // the name of the shifted form, or nullptr
};

constexpr NamedCapability CursorKeys[] = {
    {"kcuu1", NamedKey::Up, "kUP"},      {"kcud1", NamedKey::Down, "kDN"},
    {"kcub1", NamedKey::Left, "kLFT"},   {"kcuf1", NamedKey::Right, "kRIT"},
    {"khome", NamedKey::Home, "kHOM"},   {"kend", NamedKey::End, "kEND"},
    {"kpp", NamedKey::PageUp, "kPRV"},   {"knp", NamedKey::PageDown, "kNXT"},
    {"kich1", NamedKey::Insert, "kIC"},  {"kdch1", NamedKey::Delete, "kDC"},
};

// The extended names' suffix is the xterm modifier parameter; the base names
// of the modified forms are the shifted names above.
constexpr int FirstModifiedSuffix = 3;
constexpr int LastModifiedSuffix = 7;

// tigetstr answers null for an absent capability and -1 for a name that is not a string
// capability; an empty string counts as absent too.
bool Capability(const char* name, std::string& value) {
  char* text = tigetstr(const_cast<char*>(name));
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return false;
  value = text;
  return !value.empty();
}

bool Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// Negative when the number is absent, so callers must check the sign.
int Number(const char* name) { return tigetnum(const_cast<char*>(name)); }

}  // namespace

TerminfoEntry ReadTerminfo(const char* term) {
  TerminfoEntry entry;
  Capabilities& caps = entry.caps;
  // A null name would make setupterm fall back on the TERM variable.
  if (term == nullptr || *term == '\0') return entry;
  int error = 0;
  // With an error pointer given, setupterm returns on failure instead of printing a message and
  // exiting.
  if (setupterm(const_cast<char*>(term), STDOUT_FILENO, &error) != OK) return entry;
  entry.known = true;
  std::string value;
  caps.alternate_screen = Capability("smcup", value);
  caps.cursor_addressing = Capability("cup", value);
  caps.scroll_margins = Capability("csr", value);
  caps.background_colour_erase = Flag("bce");
  caps.erase_characters = Capability("ech", value);
  caps.repeat_character = Capability("rep", value);
  const int colours = Number("colors");
  // An absent count (-1) becomes 0, which is below 8 and so means monochrome.
  caps.colours = colours > 0 ? colours : 0;
  caps.bright_foreground_by_bold = caps.colours < 16 && Capability("bold", value);
  const auto add = [&](const char* name, PcKey key) {
    if (Capability(name, value)) entry.keys.push_back({value, key});
  };
  for (const NamedCapability& cap : CursorKeys) {
    add(cap.name, PcKeyOf(cap.key, 0));
    add(cap.shifted, PcKeyOf(cap.key, ModShift));
    for (int suffix = FirstModifiedSuffix; suffix <= LastModifiedSuffix; ++suffix) {
      const std::string name = std::string(cap.shifted) + std::to_string(suffix);
      // xterm's parameter is one more than its modifier bits: kUP5 passes 4, the bit for Ctrl.
      add(name.c_str(), PcKeyOf(cap.key, suffix - 1));
    }
  }
  // kf13 and up mean different keys on different terminals; only kf1..kf12
  // are taken, the built-in reading covers the modified forms.
  for (int number = 1; number <= 12; ++number) {
    const std::string name = "kf" + std::to_string(number);
    // Relies on F1 to F12 being consecutive in NamedKey; kf12 is F1 + 11.
    add(name.c_str(), PcKeyOf(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + number - 1), 0));
  }
  // Back-tab (Shift-Tab) is an extended key: character 0 with Tab's scan code.
  add("kcbt", PcKey{0, scan::Tab});
  del_curterm(cur_term);
  const std::string_view name(term);
  caps.scroll_fills_in_current_background = name.starts_with("tmux") || name.starts_with("screen");
  if (name.starts_with("linux")) {
    // Only these three quirks are overlaid; colours and the rest stay as the entry gave them.
    const Capabilities console = LinuxConsoleCapabilities();
    caps.bright_background_by_blink = console.bright_background_by_blink;
    caps.cursor_shapes = console.cursor_shapes;
    caps.console_modifiers = console.console_modifiers;
  }
  return entry;
}

// Counts the sequences handed over, duplicates included; 0 for an unknown terminal.
int SeedFromTerminfo(KeyDecoder& decoder, const TerminfoEntry& entry) {
  for (const auto& [bytes, key] : entry.keys) decoder.AddSequence(bytes, key);
  return static_cast<int>(entry.keys.size());
}

int SeedFromTerminfo(KeyDecoder& decoder, const char* term) { return SeedFromTerminfo(decoder, ReadTerminfo(term)); }

}  // namespace platform::terminal

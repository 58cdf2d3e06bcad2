// Keyboard: the key reader with its extended-key flag, the one-line editor
// and the prompt line (both written through the console), and upper-casing.
#pragma once

#include <cstdint>

#include "platform/runtime/pstring.h"

namespace toolkit {

// Key codes the editor knows.
inline constexpr std::uint8_t KeyBackspace = 8;
inline constexpr std::uint8_t KeyTab = 9;
inline constexpr std::uint8_t KeyEnter = 13;
inline constexpr std::uint8_t KeyEsc = 27;
// Scan codes (valid with ExtendedKey set) are named in platform/scan_codes.h.

// The characters the line editor takes as typed text: blank through '}'.
struct CharRange {
  std::uint8_t first;
  std::uint8_t last;
  constexpr bool Contains(std::uint8_t ch) const { return ch >= first && ch <= last; }
};
inline constexpr CharRange EditCharSet{32, 125};

struct KeysState {
  bool ExtendedKey = false;
  bool IsMonoMode = false;
  bool InsertMode = true;
};

const KeysState& Keys();
inline bool ExtendedKey() { return Keys().ExtendedKey; }
void SetExtendedKey(bool extended);
inline bool IsMonoMode() { return Keys().IsMonoMode; }
inline bool InsertMode() { return Keys().InsertMode; }
void SetInsertMode(bool insert);
void ResetKeysState();

void InitKeysUnit();
void DetectMonoMode();
// The console waits for retraces exactly on a CGA.
void SetConsoleSnowCheck();

// Waits for a key: a character, or with ExtendedKey set the scan code.
std::uint8_t WaitKey();
// a..z to A..Z, every other code unchanged (scan codes too).
constexpr std::uint8_t UpperKey(std::uint8_t key) {
  return (key >= 'a' && key <= 'z') ? static_cast<std::uint8_t>(key - 0x20) : key;
}

platform::String UpperCase(const platform::String& s);

void SetUnderlineCursor();
void WriteConsoleAt(std::uint8_t x, std::uint8_t y, const platform::String& s);

// Edits one line in a field of max_len cells at (x, y), offering initial;
// key receives the key that ended the edit (Enter, Esc, or Up/Down extended).
platform::String EditLine(std::int16_t x, std::int16_t y, std::int16_t max_len, const platform::String& initial,
                          std::uint8_t& key);
// Prompt, then a field of max_len cells in which answer is edited.
void PromptLine(std::uint8_t x, std::uint8_t y, std::uint8_t max_len, const platform::String& prompt,
                platform::String& answer, std::uint8_t& key);

}  // namespace toolkit

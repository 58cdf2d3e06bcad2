// The key decoder: bytes from the terminal to the (character, scan code)
// pairs of the PC keyboard BIOS. A state machine without I/O; the caller
// feeds bytes as they arrive and flushes after a pause with no input.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal.h"

namespace platform::terminal {

// Modifier bits as in the xterm parameter m = 1 + bits.
constexpr int ModShift = 1;
constexpr int ModAlt = 2;
constexpr int ModCtrl = 4;

// Keys that come as terminal sequences and take modifiers.
enum class NamedKey : std::uint8_t {
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// The PC key for a named key with modifiers (Alt before Ctrl before Shift,
// as the BIOS decides).
PcKey PcKeyOf(NamedKey key, int modifiers);
// The PC key for a plain byte below 80h (control characters included).
PcKey PcKeyOfByte(std::uint8_t byte);
// The PC key for Alt with a byte below 80h; false when the PC has none.
bool AltPcKeyOfByte(std::uint8_t byte, PcKey& key);

struct KeyDecoderOptions {
  // The Linux console sends no modifiers in its sequences; this asks the
  // console for the modifier bits held now (Mod... bits).
  std::function<int()> query_console_modifiers;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {}) : options_(std::move(options)) {}

  // Forgets pending bytes and added sequences.
  void Reset();
  // A sequence of the terminal in use (from its terminfo entry); it wins
  // over the built-in reading of the same bytes. Only escape sequences of
  // the CSI, SS3 or Linux-console form are taken; false otherwise.
  bool AddSequence(std::string_view bytes, PcKey key);

  // Decodes bytes and appends the complete keys. A sequence cut short by
  // the end of the bytes waits for more (or for Flush).
  void Feed(std::string_view bytes, std::vector<PcKey>& keys);
  // Bytes that wait for more input (an Esc, part of a sequence or character).
  bool HasPending() const { return !pending_.empty(); }
  // The pause after a pending start has passed: a lone Esc is the Esc key,
  // Esc '[' and Esc 'O' are Alt keys, any other unfinished start is dropped.
  void Flush(std::vector<PcKey>& keys);

 private:
  // Bytes used from pending_ at `at`; 0: more input needed.
  std::size_t DecodeOne(std::size_t at, bool flushing, std::vector<PcKey>& keys);
  std::size_t DecodeEscape(std::size_t at, bool flushing, std::vector<PcKey>& keys);
  std::size_t DecodeUtf8(std::size_t at, bool flushing, std::vector<PcKey>& keys, bool deliver);
  // A CSI or SS3 sequence whose introducer is at `at` (the Esc); `alt` when
  // an extra Esc came before it.
  std::size_t DecodeSequence(std::size_t at, bool flushing, bool alt, std::vector<PcKey>& keys);
  void Process(bool flushing, std::vector<PcKey>& keys);
  bool ConsoleShiftHeld() const;

  KeyDecoderOptions options_;
  std::string pending_;
  bool discarding_ = false;  // inside an overlong sequence
  std::map<std::string, PcKey, std::less<>> sequences_;
};

}  // namespace platform::terminal

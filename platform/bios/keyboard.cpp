#include "platform/bios/keyboard.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/cpu.h"
#include "platform/process/children.h"

namespace platform {
namespace {

// A long scan tests for a key after every few lines: the terminal is looked
// at (and the screen shown) at most this often, so that the scan costs what
// its reading costs, and a key typed meanwhile waits at most this long.
constexpr long long KeyTestIntervalMs = 20;

long long SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct KeyboardState {
  std::array<terminal::PcKey, KeyBufferSize> buffer{};
  std::size_t head = 0;
  std::size_t count = 0;
  std::deque<terminal::PcKey> script;
  KeyStarvedHandler starved_handler = nullptr;
  int idle_calls = 0;
  int terminal_waits = 0;
  AfterWaitHook after_wait = nullptr;
  KeyboardClock clock = SteadyMilliseconds;
  bool looked = false;    // the terminal was waited on, at last_look
  long long last_look = 0;
};

KeyboardState& State() {
  static KeyboardState state;
  return state;
}

void Refill() {
  KeyboardState& s = State();
  while (s.count < s.buffer.size() && !s.script.empty()) {
    s.buffer[(s.head + s.count) % s.buffer.size()] = s.script.front();
    s.script.pop_front();
    ++s.count;
  }
}

bool HasKey() {
  Refill();
  return State().count > 0;
}

terminal::PcKey PopKey() {
  KeyboardState& s = State();
  const terminal::PcKey key = s.buffer[s.head];
  s.head = (s.head + 1) % s.buffer.size();
  --s.count;
  return key;
}

// Shows the screen, then lets the terminal deliver keys: for up to
// timeout_ms, or (below 0) until something comes. The wait is the
// program's loop: children that ended meanwhile are reaped here.
terminal::WaitResult WaitOnTerminal(int timeout_ms) {
  KeyboardState& s = State();
  FlushScreen();
  std::vector<terminal::PcKey> keys;
  const terminal::WaitResult result = terminal::Current().WaitForInput(timeout_ms, keys);
  s.looked = true;
  s.last_look = s.clock();
  ++s.terminal_waits;
  s.script.insert(s.script.end(), keys.begin(), keys.end());
  Refill();
  process::ReapChildren();
  if (s.after_wait != nullptr) s.after_wait();
  return result;
}

// No key anywhere and nothing that could bring one.
void Starve() {
  KeyboardState& s = State();
  if (s.starved_handler && s.starved_handler() && HasKey()) return;
  std::fputs("keyboard: a key is needed but none is scripted and there is no terminal\n", stderr);
  std::fflush(stderr);
  std::_Exit(97);
}

// Blocks until a key is in the buffer.
void WaitForKey() {
  while (!HasKey()) {
    if (WaitOnTerminal(-1) == terminal::WaitResult::NoInput) Starve();
  }
}

void KeyboardInterrupt(Registers& regs) {
  KeyboardState& s = State();
  switch (regs.Ah()) {
    case 0x00:  // read a key
    case 0x10: {  // read a key, enhanced keyboard
      WaitForKey();
      terminal::PcKey key = PopKey();
      // The old service hands the grey keys' E0h prefix out as an extended key.
      if (regs.Ah() == 0x00 && key.character == 0xE0 && key.scan != 0) key.character = 0;
      regs.SetAl(key.character);
      regs.SetAh(key.scan);
      break;
    }
    case 0x01:  // test for a key
    case 0x11: {  // test for a key, enhanced keyboard
      // The test only looks: long scans test for Esc after every line, and
      // a wait for a key makes the idle call, which is where the time is spent.
      if (!HasKey() && (!s.looked || s.clock() - s.last_look >= KeyTestIntervalMs)) WaitOnTerminal(0);
      if (HasKey()) {
        const terminal::PcKey& key = s.buffer[s.head];
        std::uint8_t character = key.character;
        if (regs.Ah() == 0x01 && character == 0xE0 && key.scan != 0) character = 0;
        regs.SetAl(character);
        regs.SetAh(key.scan);
        regs.SetZero(false);
      } else {
        regs.SetZero(true);
      }
      break;
    }
    case 0x02:  // shift state
    case 0x12:  // shift state, enhanced keyboard
      regs.SetAl(0);  // no shift key held
      if (regs.Ah() == 0x12) regs.SetAh(0);
      break;
    case 0x05:  // put a key into the buffer
      regs.SetAl(PushKey(regs.Cl(), regs.Ch()) ? 0 : 1);
      break;
    default:
      NoteUnhandledFunction(0x16, regs.Ah());
      break;
  }
}

void IdleInterrupt(Registers&) {
  KeyboardState& s = State();
  ++s.idle_calls;
  if (HasKey()) return;
  if (WaitOnTerminal(-1) == terminal::WaitResult::NoInput) Starve();
}

}  // namespace

bool PushKey(std::uint8_t character, std::uint8_t scan) {
  KeyboardState& s = State();
  if (s.count == s.buffer.size()) return false;
  s.buffer[(s.head + s.count) % s.buffer.size()] = terminal::PcKey{character, scan};
  ++s.count;
  return true;
}

void ScriptKeys(std::initializer_list<terminal::PcKey> keys) {
  State().script.insert(State().script.end(), keys.begin(), keys.end());
}

void ScriptKey(std::uint8_t character, std::uint8_t scan) { State().script.push_back({character, scan}); }

void ScriptText(const char* text) {
  for (; *text; ++text) ScriptKey(static_cast<std::uint8_t>(*text), 0);
}

std::size_t KeysWaiting() { return State().count + State().script.size(); }

void SetKeyStarvedHandler(KeyStarvedHandler handler) { State().starved_handler = handler; }

void SetAfterWaitHook(AfterWaitHook hook) { State().after_wait = hook; }

void SetKeyboardClock(KeyboardClock clock) { State().clock = clock != nullptr ? clock : SteadyMilliseconds; }

void ResetKeyboard() { State() = KeyboardState{}; }

void InstallKeyboard() {
  SetInterruptHandler(0x16, KeyboardInterrupt);
  SetInterruptHandler(0x28, IdleInterrupt);
}

int IdleCallCount() { return State().idle_calls; }
int TerminalWaitCount() { return State().terminal_waits; }

}  // namespace platform

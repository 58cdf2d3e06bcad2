// The keyboard BIOS (interrupt 16h) over its key buffer, and the DOS idle
// call (interrupt 28h). The buffer is fed by the terminal's key decoder, or
// in tests by PushKey and the scripted keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/terminal/terminal.h"

namespace platform {

constexpr std::size_t KeyBufferSize = 16;

// Puts a key straight into the BIOS buffer; false (key dropped) when it is full.
bool PushKey(std::uint8_t character, std::uint8_t scan);
// Keys typed later: they move into the BIOS buffer as it has room.
void ScriptKeys(std::initializer_list<terminal::PcKey> keys);
void ScriptKey(std::uint8_t character, std::uint8_t scan);
void ScriptText(const char* text);  // plain characters, scan code 0
std::size_t KeysWaiting();          // in the buffer and the script

// Called when a key is needed and neither the buffer, the script nor a
// terminal can give one. It may script more keys and return true; false,
// or no handler, ends the process with a message (a test that ran out of keys).
using KeyStarvedHandler = bool (*)();
void SetKeyStarvedHandler(KeyStarvedHandler handler);

// Runs after every wait on the terminal: the run time ends the program
// there when a terminating signal has arrived.
using AfterWaitHook = void (*)();
void SetAfterWaitHook(AfterWaitHook hook);

// The clock that spaces the key tests' looks at the terminal (steady_clock
// unless a test sets one; milliseconds).
using KeyboardClock = long long (*)();
void SetKeyboardClock(KeyboardClock clock);

void ResetKeyboard();
void InstallKeyboard();  // 16h and 28h

// Counters for tests and benchmarks.
int IdleCallCount();
int TerminalWaitCount();

}  // namespace platform

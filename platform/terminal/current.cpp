/*
 * Keeps the process-wide choice of terminal; Current gives the headless one until Select runs.
 */
#include "platform/terminal/recorder.h"
#include "platform/terminal/terminal.h"

namespace platform::terminal {
namespace {

struct CurrentState {
  Terminal* terminal = nullptr;
};

CurrentState& State() {
  static CurrentState state;
  return state;
}

}  // namespace

Terminal& Current() {
  Terminal* terminal = State().terminal;
  return terminal != nullptr ? *terminal : HeadlessTerminal();
}

// Stores only the address, so the terminal must outlive its use.
void Select(Terminal& terminal) { State().terminal = &terminal; }

}  // namespace platform::terminal

// A tiny program over the terminal layer alone, driven by the tmux tests:
//   terminal_demo show KEYFILE     draws a known screen, waits for a key,
//                                  writes the keys to KEYFILE and ends
//   terminal_demo reopen KEYFILE   as show, but first hands the screen back
//                                  and waits for one key on the normal screen
//   terminal_demo wait SECONDS OUT [TIMEOUT_MS]
//                                  waits for keys for SECONDS, each wait
//                                  TIMEOUT_MS long (30, as the idle call), and
//                                  writes the CPU time used (ms) to OUT
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process/signals.h"
#include "platform/settings.h"
#include "platform/terminal/session.h"

namespace term = platform::terminal;

namespace {

std::vector<std::uint8_t> cells(25 * 160);

void Put(int row, int column, const std::vector<std::uint8_t>& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    cells[(row * 80 + column + i) * 2] = text[i];
    cells[(row * 80 + column + i) * 2 + 1] = attr;
  }
}

term::ScreenState KnownScreen() {
  for (int i = 0; i < 25 * 80; ++i) {
    cells[i * 2] = ' ';
    cells[i * 2 + 1] = 0x07;
  }
  Put(0, 0, {0xC9, 0xCD, 0xCD, 0xCD, 0xBB}, 0x1F);
  Put(1, 0, {'H', 'e', 'l', 'l', 'o', ' ', 0x81, 0x15, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0x18, 0x19}, 0x4E);
  Put(2, 0, {'B', 'R', 'I', 'G', 'H', 'T'}, 0xF0);
  Put(3, 0, {'g', 'r', 'e', 'e', 'n'}, 0x0A);
  term::ScreenState screen;
  screen.cells = cells.data();
  screen.rows = 25;
  screen.blink_enabled = false;
  screen.cursor_hidden = true;
  return screen;
}

// Asked to end by a signal: the terminal back, and the status a shell expects.
void EndIfAsked(term::Terminal& terminal) {
  if (const int signal_number = platform::process::PendingEndSignal(); signal_number != 0) {
    terminal.Shutdown();
    std::exit(128 + signal_number);
  }
}

double CpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: terminal_demo show KEYFILE | wait SECONDS OUT [TIMEOUT_MS]\n");
    return 64;
  }
  std::string error;
  if (!platform::ReadSettings(platform::HostEnvironment(), platform::Settings(), error)) {
    std::fprintf(stderr, "terminal_demo: %s\n", error.c_str());
    return 2;
  }
  term::Terminal& terminal = term::UserTerminal();
  if (!terminal.Open()) {
    std::fprintf(stderr, "terminal_demo: %s\n", term::OpenErrorText(term::LastOpenError()));
    return 2;
  }
  const term::ScreenState screen = KnownScreen();
  const bool reopen = std::strcmp(argv[1], "reopen") == 0;
  if (reopen) {
    // As around a child program: the terminal goes back, then is taken again.
    terminal.Present(screen);
    terminal.Close();
    terminal.WriteLineMode("HANDED-BACK\r\n");
    std::vector<term::PcKey> typed;
    while (typed.empty()) {
      terminal.WaitForInput(500, typed);
      EndIfAsked(terminal);
    }
    if (!terminal.Open()) {
      std::fprintf(stderr, "terminal_demo: reopen failed\n");
      return 3;
    }
  }
  if (reopen || std::strcmp(argv[1], "show") == 0) {
    std::vector<term::PcKey> keys;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (keys.empty() && std::chrono::steady_clock::now() < deadline) {
      terminal.Present(screen);
      terminal.WaitForInput(500, keys);
      EndIfAsked(terminal);
    }
    terminal.Shutdown();
    if (FILE* out = std::fopen(argv[2], "w")) {
      for (const auto& key : keys) std::fprintf(out, "%02x:%02x\n", key.character, key.scan);
      std::fclose(out);
    }
    return 0;
  }
  if (std::strcmp(argv[1], "wait") == 0 && argc >= 4) {
    const double start = CpuMilliseconds();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    const int timeout_ms = argc >= 5 ? std::atoi(argv[4]) : 30;
    std::vector<term::PcKey> keys;
    while (std::chrono::steady_clock::now() < deadline) {
      terminal.Present(screen);
      keys.clear();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      terminal.WaitForInput(std::min<int>(timeout_ms, static_cast<int>(left.count()) + 1), keys);
      EndIfAsked(terminal);
    }
    terminal.Shutdown();
    if (FILE* out = std::fopen(argv[3], "w")) {
      std::fprintf(out, "%.1f\n", CpuMilliseconds() - start);
      std::fclose(out);
    }
    return 0;
  }
  terminal.Shutdown();
  return 64;
}

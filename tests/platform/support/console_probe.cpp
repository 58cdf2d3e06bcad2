// A small program on the real machine and terminal: console output, keys
// with the 0 prefix, the screen handed back, and an orderly end.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/machine/machine.h"
#include "platform/runtime/console.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/session.h"

namespace {

void SayExitChainRan() { std::fputs("exit chain ran\n", stdout); }

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

}  // namespace

// Settings are read before the platform starts, and either failure returns 2, apart from the 7 of
// a normal run.
int main(int argc, char** argv) {
  using namespace platform;
  std::string error;
  if (!ReadSettings(HostEnvironment(), Settings(), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  StartPlatform({&terminal::UserTerminal(), {}, std::vector<std::string>(argv, argv + argc)});
  if (!terminal::Current().IsOpen()) {
    std::fputs("no terminal\n", stderr);
    return 2;
  }
  SetExitProc(SayExitChainRan);
  // Bright white on blue: the high digit is the background, the low one the foreground.
  SetConsoleAttr(0x1F);
  ConsoleGotoXY(1, 1);
  ConsoleWrite("Console in full screen");
  ConsoleGotoXY(1, 3);
  for (int i = 0; i < 2; ++i) {
    std::string line = "Got " + Hex(ConsoleReadKey());
    // An extended key arrives as 0 and then its scan code, so F1 shows as "Got 00 3B".
    if (line == "Got 00") line += " " + Hex(ConsoleReadKey());
    ConsoleWriteLine(line);
  }
  // Holds the picture until a key is pressed; the clearing below would wipe it at once.
  ConsoleReadKey();
  SetConsoleAttr(0x07);
  ConsoleClearScreen();
  SetScreenOwnedByProgram(false);
  ConsoleWriteLine("Executing PELLUNE");
  ConsoleReadKey();
  // Ends through the exit chain, so SayExitChainRan still prints.
  Halt(7);
}

// main() of the three programs: each links its own document. It reads the
// settings, checks the terminal, brings every floor up on it with the
// document in the load image, then runs the main block.
#include <cstdio>
#include <string>
#include <vector>

#include "app/floors.h"
#include "document/linked_binding.h"
#include "platform/terminal/session.h"
#include "viewer/start.h"

namespace {

constexpr int MinColumns = 80;
constexpr int MinRows = 25;

// Why the terminal was refused, in words; empty when it was taken.
std::string RefusalOf(platform::terminal::Terminal& terminal) {
  using platform::terminal::OpenError;
  // The larger of the two: a setting of 43 rows asks for 80x43, one of 20 still asks for 80x25.
  const int rows_needed = platform::Settings().rows > MinRows ? platform::Settings().rows : MinRows;
  const std::string needed = std::to_string(MinColumns) + "x" + std::to_string(rows_needed);
  switch (platform::terminal::LastOpenError()) {
    case OpenError::None: return "";
    case OpenError::NotATerminal: return "standard input and output must be a terminal";
    case OpenError::SizeUnknown:
      return "the terminal's size is unknown; it must be at least " + needed + " (stty rows " +
             std::to_string(rows_needed) + " cols " + std::to_string(MinColumns) + ")";
    case OpenError::TooSmall:
      return "the terminal is " + std::to_string(terminal.Columns()) + "x" + std::to_string(terminal.Rows()) +
             "; it must be at least " + needed;
    case OpenError::NoCursorAddressing:
      return "the terminal type \"" + platform::ShownValue(platform::Settings().term) +
             "\" cannot place the cursor; a full-screen terminal is needed";
  }
  // Reached only by an error value that has no case above.
  return "the terminal cannot be used";
}

}  // namespace

int main(int argc, char** argv) {
  // argc may be 0 or argv[0] null, so the messages have a name to fall back on.
  std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "viewer";
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name;
  // "/usr/bin/viewer" is cut from position 9 to "viewer".
  program = program.substr(program.rfind('/') + 1);
  std::string error;
  // Settings come first, since the steps below read the terminal type, rows and colours from them.
  // Bad settings exit with 2, a refused terminal or a missing document with 1.
  if (!platform::ReadSettings(platform::HostEnvironment(), platform::Settings(), error)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return 2;
  }
  // An unknown type only warns; whether the run goes on is decided by Open().
  if (!platform::terminal::IsTerminalTypeKnown()) {
    const std::string& term = platform::Settings().term;
    const std::string what =
        term.empty() ? "TERM is not set" : "unknown terminal type \"" + platform::ShownValue(term) + "\"";
    std::fprintf(stderr, "%s: %s; using xterm sequences\n", program.c_str(), what.c_str());
  }
  platform::terminal::Terminal& terminal = platform::terminal::UserTerminal();
  platform::TakeTerminalColours(platform::Settings(), terminal.Caps().colours);
  // Must come before StartFloors(), which hands this terminal to the machine.
  if (!terminal.Open()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), RefusalOf(terminal).c_str());
    return 1;
  }
  if (!app::StartFloors({&terminal, document::LinkedDocumentPieces(), std::vector<std::string>(argv, argv + argc)})) {
    // The terminal is already open here, so it is shut down before the message is printed.
    terminal.Shutdown();
    std::fprintf(stderr, "%s: the built-in document is missing\n", program.c_str());
    return 1;
  }
  viewer::RunMain();
}

// main() of the three programs: each links its own document. It brings up
// what the main block needs below it (the document in the load image, the
// run time, the terminal, the machine, the console and the printer channel),
// then runs the main block.
#include <cstdio>
#include <string>

#include "document/linked_binding.h"
#include "platform/runtime/console.h"
#include "platform/machine/machine.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/terminal.h"
#include "viewer/start.h"

namespace {

constexpr int kMinColumns = 80;
constexpr int kMinRows = 25;

[[noreturn]] void Refuse(const char* program, const char* reason) {
  std::fprintf(stderr, "%s: %s\n", program, reason);
  platform::Halt(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "viewer";
  program = program.substr(program.rfind('/') + 1);
  std::string error;
  if (!platform::ReadSettings(platform::HostEnvironment(), platform::Settings(), error)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return 2;
  }
  document::PlaceLinkedDocument();
  platform::StartRunTime(argc, argv);
  if (!document::BindLinkedDocument()) Refuse(program.c_str(), "the built-in document is missing");
  if (!platform::terminal::Open()) {
    const int columns = platform::terminal::Columns();
    const int rows = platform::terminal::Rows();
    if (columns > 0 && rows > 0 && (columns < kMinColumns || rows < kMinRows)) {
      char reason[96];
      std::snprintf(reason, sizeof reason, "the terminal is %dx%d; it must be at least %dx%d", columns, rows,
                    kMinColumns, kMinRows);
      Refuse(program.c_str(), reason);
    }
    Refuse(program.c_str(), "standard input and output must be a terminal");
  }
  platform::StartMachine();
  platform::StartConsole();
  platform::StartPrinterChannel();
  viewer::RunMain();
}

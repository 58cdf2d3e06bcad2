// A terminal that is never open, for builds where the terminal has no
// implementation yet: the machine runs headless.
#include "platform/terminal/terminal.h"

namespace platform::terminal {

bool Open() { return false; }
void Close() {}
bool IsOpen() { return false; }
int Columns() { return 80; }
int Rows() { return 25; }
void Present(const ScreenState&) {}
void NoteScroll(int, int, int) {}
void Invalidate() {}
void WaitForKeys(int, std::vector<PcKey>&) {}
void WriteLineMode(const std::string&) {}

}  // namespace platform::terminal

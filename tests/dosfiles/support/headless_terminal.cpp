// A terminal that is never there: the file tests need none.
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

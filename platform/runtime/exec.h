// The run time's plain Exec: a program run without the program swapping
// itself out, through DOS load-and-execute.
#pragma once

#include <string_view>

namespace platform {

// The path whole (3, path not found, when it is longer than the buffer's
// 3.5 KB), parameters cut to 126, the two file control blocks parsed from
// them, the program's own environment. Answers the DOS error (0 when the
// program ran), also left in DosError().
int ExecProgram(std::string_view path, std::string_view parameters);

}  // namespace platform

// The host side of finding a program to run: what a host path is as a
// program file, and the search of a command name along a host PATH.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::process {

struct ProgramFile {
  int error = 0;            // errno of the look (ENOENT: nothing there); 0: it is there
  bool regular = false;     // a regular file, not a directory or a device
  bool executable = false;  // regular, and the user may run it
  std::uint64_t size = 0;
};
ProgramFile LookAtProgramFile(const std::string& host_path);

// The program file a command name stands for: a name with a '/' as it is,
// else the first executable file of that name in the directories of
// path_list (':'-separated; an empty entry is the current directory).
// Empty when there is none.
std::string FindCommand(std::string_view name, std::string_view path_list);

}  // namespace platform::process

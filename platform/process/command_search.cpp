/*
 * Finds the host file that a command name stands for by testing candidate paths and returning the
 * first executable regular file, or an empty string when there is none.
 */
#include "platform/process/command_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::process {

ProgramFile LookAtProgramFile(const std::string& host_path) {
  ProgramFile file;
  struct stat info {};
  if (::stat(host_path.c_str(), &info) != 0) {
    file.error = errno;
    return file;
  }
  file.regular = S_ISREG(info.st_mode);
  // A directory can pass the X_OK test too, since there it means search permission, so the
  // regular-file check comes first.
  file.executable = file.regular && ::access(host_path.c_str(), X_OK) == 0;
  file.size = static_cast<std::uint64_t>(info.st_size);
  return file;
}

std::string FindCommand(std::string_view name, std::string_view path_list) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    const std::string path(name);
    return LookAtProgramFile(path).executable ? path : std::string();
  }
  std::size_t start = 0;
  // The <= lets an empty last entry count as the current directory: for "/bin:" the second round
  // starts at 5, the list's length, and tries ".".
  while (start <= path_list.size()) {
    std::size_t end = path_list.find(':', start);
    if (end == std::string_view::npos) end = path_list.size();
    const std::string_view directory = end > start ? path_list.substr(start, end - start) : std::string_view(".");
    std::string candidate;
    candidate.reserve(directory.size() + 1 + name.size());
    candidate.append(directory).append("/").append(name);
    if (LookAtProgramFile(candidate).executable) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace platform::process

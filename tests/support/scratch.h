// Scratch directories of the tests and benchmarks. They lie under TMPDIR
// when it is set; otherwise in one folder of the build tree (TEST_SCRATCH_DIR)
// that ctest empties before each run, so a test process that dies leaves
// nothing of ours outside the build tree.
#pragma once

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace test_support {

inline std::string ScratchRoot() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') return tmpdir;
  // Made anew after ctest removed it; open to the unprivileged cases whatever the umask.
  if (::mkdir(TEST_SCRATCH_DIR, 0755) == 0) ::chmod(TEST_SCRATCH_DIR, 0755);
  return TEST_SCRATCH_DIR;
}

// A new directory under ScratchRoot(), named prefix and six characters of
// its own; empty when it cannot be made.
inline std::string MakeScratchDirectory(std::string_view prefix) {
  std::string pattern = ScratchRoot() + "/" + std::string(prefix) + "XXXXXX";
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// A new file under ScratchRoot(), open for reading and writing, with no name
// left behind however the test ends; -1 when it cannot be made.
inline int MakeScratchFile(std::string_view prefix) {
  std::string pattern = ScratchRoot() + "/" + std::string(prefix) + "XXXXXX";
  const int file = ::mkstemp(pattern.data());
  if (file >= 0) ::unlink(pattern.c_str());
  return file;
}

// Whether path fits a Unix socket's address, as a tmux server's socket in a
// scratch directory must; if not, says so.
inline bool FitsASocket(const std::string& path) {
  if (path.size() < sizeof(sockaddr_un::sun_path)) return true;
  std::fprintf(stderr, "%s: too long a path for a socket; set TMPDIR to a shorter folder\n", path.c_str());
  return false;
}

// After a test has given up root's rights: whether the scratch directories
// are still in reach. They are not when the build tree lies inside a folder
// closed to other users; the message says what to do.
inline bool ScratchStillReachable() {
  const std::string root = ScratchRoot();
  if (::access(root.c_str(), X_OK) == 0) return true;
  std::fprintf(stderr, "user %u cannot enter %s: set TMPDIR to a folder every user may enter\n",
               static_cast<unsigned>(::geteuid()), root.c_str());
  return false;
}

}  // namespace test_support

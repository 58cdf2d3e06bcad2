// A machine for the launcher's tests: C: mapped to a scratch directory that
// is also the host's current directory, a program in DOS memory whose load
// image and data hold a known pattern, and a stand-in child program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos_exec.h"
#include "platform/memory.h"

namespace launcher_test {

// What the stand-in child does besides filling its whole block with junk.
enum class ChildAct {
  Nothing,
  FreeEmsHandle,      // the store's EMS pages go away
  CorruptEmsPage,     // a byte of the store's first page changes
  TruncateSwapFile,   // the file loses its second half
  CorruptSwapFile,    // a byte of the file changes
  StayResident,       // leaves a block above the resident stub
  RefuseToStart,      // the load fails with an error
  LeaveGraphicsMode,  // leaves the display in VGA graphics mode 12h
};

struct ChildRecord {
  int runs = 0;
  bool system_vectors = false;  // the run time's handlers were not in place
  bool image_overwritten = false;
  platform::ChildRun run;
};

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Hooks bound as the program binds them, and the stand-in child in place.
  void BindLauncher();
  // The program brought up afresh with C: on the scratch directory, that
  // load image and environment, the launcher bound.
  void BringUp(const std::vector<platform::ImagePiece>& image, std::vector<std::string> environment);
  // The program in DOS memory: image_bytes of load image, PATH as given (DOS form).
  void StartProgram(std::size_t image_bytes, const std::string& path_list = "");
  // The swapped area as it is now.
  std::vector<std::uint8_t> AreaBytes(std::uint32_t bytes) const;

  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
  void MakeDir(const std::string& relative) const;
  void MakeFile(const std::string& relative, const std::string& content = "program") const;
  // Sets the file's time to local noon of that date.
  void SetFileDate(const std::string& relative, int year, int month, int day) const;
  bool HostExists(const std::string& relative) const;
  std::string ReadHost(const std::string& relative) const;

  static ChildAct child_act;
  static int child_error;          // for RefuseToStart
  static bool child_scribbles;     // the child fills its block with junk (default)
  static ChildRecord child;
  static std::string swap_file_host;

  std::string root_;

 private:
  static int StandInChild(const platform::ChildRun& run, int& exit_code);
  std::vector<std::uint8_t> image_;
  std::string saved_cwd_;
};

}  // namespace launcher_test

/*
 * Builds the machine the launcher tests run on and plays the part of the launched program. SetUp
 * moves the process into a fresh scratch directory and brings the floors up; TearDown undoes both.
 * A test sets child_act and its companions, and a launch then ends in StandInChild, which records
 * the run and damages memory, EMS, the swap file or the display as ordered. The other methods lay
 * out program memory or reach files under root_ from the host side.
 */
#include "launcher_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "app/floors.h"
#include "launcher/swap_core.h"
#include "platform/bios/ems.h"
#include "platform/cpu.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/machine.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/vectors.h"
#include "viewer/start.h"

namespace launcher_test {

// The child runner is a static member function with no fixture object to reach, so its orders and
// its record are static too. They outlive a test, which is why SetUp resets them.
ChildAct LauncherTest::child_act = ChildAct::Nothing;
int LauncherTest::child_error = 0;
bool LauncherTest::child_scribbles = true;
ChildRecord LauncherTest::child;
std::string LauncherTest::swap_file_host;

namespace {

void FlipByte(const std::string& host, long offset) {
  std::FILE* file = std::fopen(host.c_str(), "r+b");
  if (file == nullptr) return;
  std::fseek(file, offset, SEEK_SET);
  const int old = std::fgetc(file);
  // The read moved the position on by one, and C wants a seek between reading and writing an
  // update stream.
  std::fseek(file, offset, SEEK_SET);
  std::fputc(old ^ 0xFF, file);
  std::fclose(file);
}

}  // namespace

int LauncherTest::StandInChild(const platform::ChildRun& run, int& exit_code) {
  ++child.runs;
  child.run = run;
  child.system_vectors = !platform::RunTimeVectorsInPlace();
  exit_code = 0;
  if (child_act == ChildAct::RefuseToStart) return child_error;
  // The child owns its block: every byte of it is overwritten.
  const platform::ProgramMemory& viewer = platform::GetProgramMemory();
  // Judged by segments, not by contents: a child block that starts below the end of the viewer's
  // block counts as an overwrite.
  child.image_overwritten = run.prefix < viewer.prefix + viewer.paragraphs;
  if (child_scribbles) std::memset(platform::MemoryAt(run.prefix, 0), 0xEE, std::size_t{run.paragraphs} * 16);
  const std::uint16_t handle = launcher::SwapCore().EmsHandle;
  platform::Registers regs;
  switch (child_act) {
    case ChildAct::FreeEmsHandle:
      regs.ax = 0x4500;
      regs.dx = handle;
      platform::Intr(0x67, regs);
      break;
    case ChildAct::CorruptEmsPage:
      // Maps logical page 0 of the handle into physical page 0, so the flip through the page frame
      // lands in the stored data.
      regs.ax = 0x4400;
      regs.bx = 0;
      regs.dx = handle;
      platform::Intr(0x67, regs);
      platform::MemoryAt(platform::EmsPageFrameSegment, 0)[100] ^= 0xFF;
      break;
    case ChildAct::TruncateSwapFile:
      if (::truncate(swap_file_host.c_str(), std::filesystem::file_size(swap_file_host) / 2) != 0) return 5;
      break;
    case ChildAct::CorruptSwapFile: FlipByte(swap_file_host, 100); break;
    case ChildAct::LeaveGraphicsMode:
      regs.ax = 0x0012;
      platform::Intr(0x10, regs);
      break;
    case ChildAct::StayResident: {
      std::uint16_t largest = 0, kept = 0;
      // Shrinks the block to 40h paragraphs (1024 bytes), then takes another 100h (4096 bytes)
      // that are never given back.
      platform::DosResize(run.prefix, 0x40, largest);
      platform::DosAllocate(0x100, kept, largest);
      break;
    }
    default: break;
  }
  return 0;
}

void LauncherTest::SetUp() {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  saved_cwd_ = cwd;
  char pattern[] = "/tmp/launcher.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = std::filesystem::canonical(pattern).string();
  ASSERT_EQ(chdir(root_.c_str()), 0);
  BringUp({}, {});
  child_act = ChildAct::Nothing;
  child_error = 0;
  child_scribbles = true;
  child = ChildRecord{};
  swap_file_host = root_ + "/qzswap1.$$$";
}

void LauncherTest::BindLauncher() {
  viewer::BindLauncher();
  platform::SetChildRunner(&StandInChild);
}

void LauncherTest::BringUp(const std::vector<platform::ImagePiece>& image, std::vector<std::string> environment) {
  app::ResetFloors();
  platform::Settings().drives[2] = root_;
  platform::Settings().environment = std::move(environment);
  app::StartFloors({.load_image = image, .arguments = {"VIEWER"}});
  BindLauncher();
}

void LauncherTest::TearDown() {
  app::ResetFloors();
  // Leaves the scratch directory before removing it. A failure is reported without returning, so
  // the removal still takes place.
  if (chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd_;
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void LauncherTest::StartProgram(std::size_t image_bytes, const std::string& path_list) {
  image_.resize(image_bytes);
  std::uint32_t value = 12345;
  // The fixed seed and unsigned wraparound give the same bytes for the same size on each run. Bits
  // 16 to 23 are used because the low bits of such a generator repeat quickly.
  for (std::uint8_t& byte : image_) {
    value = value * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(value >> 16);
  }
  BringUp({platform::ImagePiece{image_.data(), image_.size()}}, {});
  // The front end's tests give PATH as the program reads it, in DOS form
  // (relative entries and drives mapped later included): the program's
  // memory is laid out again with that environment.
  std::vector<std::string> environment = {"COMSPEC=C:\\COMMAND.COM"};
  if (!path_list.empty()) environment.push_back("PATH=" + path_list);
  platform::ResetDosMemory();
  ASSERT_TRUE(platform::SetUpProgramMemory("C:\\VIEWER.EXE", "", environment));
  const platform::ProgramMemory& memory = platform::GetProgramMemory();
  platform::ResetHeap(memory.heap, platform::HeapBytes);
  // Data and stack are not all zero in a running program.
  for (std::uint32_t at = platform::LinearAddress(memory.data, 0); at < platform::LinearAddress(memory.heap, 0);
       at += 7) {
    *platform::MemoryAt(at) = static_cast<std::uint8_t>(at);
  }
}

std::vector<std::uint8_t> LauncherTest::AreaBytes(std::uint32_t bytes) const {
  const std::uint8_t* at = platform::MemoryAt(launcher::SwapAreaStart());
  return std::vector<std::uint8_t>(at, at + bytes);
}

void LauncherTest::MakeDir(const std::string& relative) const { std::filesystem::create_directories(Host(relative)); }

void LauncherTest::MakeFile(const std::string& relative, const std::string& content) const {
  std::ofstream(Host(relative), std::ios::binary) << content;
}

void LauncherTest::SetFileDate(const std::string& relative, int year, int month, int day) const {
  std::tm when{};
  // tm counts years from 1900 and months from 0, so 5 March 1992 becomes 92, 2, 5. A tm_isdst of
  // -1 lets mktime work out summer time.
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&when);
  const timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Host(relative).c_str(), times, 0), 0);
}

bool LauncherTest::HostExists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }

// A missing file reads as an empty string, so HostExists is needed to tell it from an empty one.
std::string LauncherTest::ReadHost(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace launcher_test

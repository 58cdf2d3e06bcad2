/*
 * Gives each test a scratch directory and a known starting state, then undoes both. SetUp saves
 * the current directory, enters work/ and restores default settings before resetting the services;
 * TearDown resets them again, goes back and deletes the tree. The current directory and settings
 * belong to the whole process, so tests cannot share it concurrently.
 */
#include "file_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/bios/printer_port.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_int21.h"
#include "platform/dos/dos_path.h"
#include "platform/runtime/path_services.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/runtime.h"
#include "platform/settings.h"
#include "tests/support/scratch.h"

namespace dosfiles_test {

namespace {
void ResetFileServices() {
  platform::ResetPrinterChannel();
  platform::ResetDosFiles();
  platform::ResetDosFileFunctions();
  platform::ResetPathServices();
  platform::ResetDriveView();
  platform::IOResult();
}
}  // namespace

void FileFixture::SetUp() {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  saved_cwd_ = cwd;
  const std::string scratch = test_support::MakeScratchDirectory("dosfiles.");
  ASSERT_FALSE(scratch.empty());
  // Links are resolved so that root_ agrees with what getcwd reports from inside the directory.
  root_ = std::filesystem::canonical(scratch).string();
  MakeDir("work");
  ASSERT_EQ(chdir(Host("work").c_str()), 0);
  platform::Settings() = platform::MachineSettings{};
  ResetFileServices();
}

void FileFixture::TearDown() {
  ResetFileServices();
  // The process leaves the scratch directory before it is deleted, so the next SetUp can still
  // read a valid current directory.
  if (chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd_;
  std::error_code ignored;
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
  // Permissions are restored in the loop body, before the iterator descends into that entry, so a
  // locked directory can be listed and emptied.
  for (auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(root_, ignored);
}

// For example, /tmp/ab becomes C:\TMP\AB.
std::string FileFixture::DosRoot() const {
  std::string dos = "C:" + root_;
  for (char& ch : dos) ch = ch == '/' ? '\\' : platform::DosUpper(ch);
  return dos;
}

void FileFixture::MakeDir(const std::string& relative) const {
  std::filesystem::create_directories(Host(relative));
}

// The parent directory must already exist, since opening the stream does not create it.
void FileFixture::MakeFile(const std::string& relative, const std::string& content) const {
  std::ofstream out(Host(relative), std::ios::binary);
  out << content;
}

// A missing file reads as an empty string, just like an empty one; HostExists tells them apart.
std::string FileFixture::ReadHost(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool FileFixture::HostExists(const std::string& relative) const {
  struct stat info;
  return stat(Host(relative).c_str(), &info) == 0;
}

void FileFixture::MakeReadOnly(const std::string& relative) const { chmod(Host(relative).c_str(), 0444); }

}  // namespace dosfiles_test

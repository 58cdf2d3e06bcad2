/*
 * Pins down how DOS names and host paths map onto each other: drives, separators, letter case,
 * device names, error codes and the current directory. Each test starts in the fixture's scratch
 * directory with the host's current directory at work/, so a bare name resolves below work/. C:
 * starts out as the host root; tests that need other drives change the process-wide drive view,
 * which the fixture resets afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "file_fixture.h"
#include "platform/dos/dos_path.h"
#include "platform/settings.h"

namespace dosfiles_test {
namespace {

using platform::DosDevice;
using platform::ResolveDosName;

class DrivePathTest : public FileFixture {};

TEST_F(DrivePathTest, DosNamesReachHostFiles) {
  MakeFile("work/notes.txt", "n");
  MakeDir("Out");
  MakeFile("Out/Report.TXT", "r");
  struct Case {
    std::string dos;
    std::string host;  // relative to the scratch directory
  };
  // For ../out/report.txt the walk starts in work/, steps up to the scratch directory, then
  // matches out to Out and report.txt to Report.TXT. Full host paths resolve too, because C: is
  // the host root here.
  const Case cases[] = {
      {"notes.txt", "work/notes.txt"},
      {"NOTES.TXT", "work/notes.txt"},
      {"../out/report.txt", "Out/Report.TXT"},
      {"..\\OUT\\REPORT.TXT", "Out/Report.TXT"},
      {root_ + "/work/notes.txt", "work/notes.txt"},
      {DosRoot() + "\\WORK\\NOTES.TXT", "work/notes.txt"},
      {"c:" + root_ + "/WORK/./Notes.Txt", "work/notes.txt"},
      {".\\New File.Txt", "work/New File.Txt"},         // a new name keeps its case
      {DosRoot() + "\\OUT\\Fresh.Doc", "Out/Fresh.Doc"},  // new last part after found directories
  };
  for (const auto& c : cases) {
    const auto resolved = ResolveDosName(c.dos);
    EXPECT_EQ(resolved.error, 0) << c.dos;
    EXPECT_EQ(resolved.device, DosDevice::None) << c.dos;
    EXPECT_EQ(resolved.host, Host(c.host)) << c.dos;
    EXPECT_EQ(platform::DosToHostPath(c.dos), Host(c.host)) << c.dos;
  }
}

TEST_F(DrivePathTest, NamesThatCannotBeResolvedGiveDosErrors) {
  // This file has to exist, or the plain.txt\inside case would merely repeat the missing-directory
  // case.
  MakeFile("work/plain.txt", "x");
  struct Case {
    std::string dos;
    int error;
  };
  // These are the DOS codes: 2 is file not found, 3 path not found, 15 invalid drive.
  const Case cases[] = {
      {"", 2},
      {"missing\\file.txt", 3},
      {"plain.txt\\inside", 3},  // a file used as a directory
      {"Q:\\file.txt", 15},
      {"1:file.txt", 15},
      {"\\..\\etc", 3},          // nothing above the root of a drive
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveDosName(c.dos).error, c.error) << c.dos;
    // The failure shows here only as an empty string; the reason has to come from ResolveDosName.
    EXPECT_EQ(platform::DosToHostPath(c.dos), "") << c.dos;
  }
}

TEST_F(DrivePathTest, DeviceNamesAreDevicesAnywhere) {
  struct Case {
    const char* name;
    DosDevice device;
  };
  // Only the last part counts, without its extension, and it must match in full: sub/NUL.DAT is a
  // device, while CONFIG.SYS has the stem CONFIG and stays a file name. The directories in front
  // need not exist.
  const Case cases[] = {
      {"LPT1", DosDevice::Printer},     {"lpt1:", DosDevice::Printer},
      {"PRN", DosDevice::Printer},      {"C:\\NO\\SUCH\\DIR\\LPT1.TXT", DosDevice::Printer},
      {"nul", DosDevice::Nul},          {"sub/NUL.DAT", DosDevice::Nul},
      {"CON", DosDevice::Con},          {"EMMXXXX0", DosDevice::Ems},
      {"LPT1X", DosDevice::None},       {"NULL", DosDevice::None},
      {"CONFIG.SYS", DosDevice::None},  {"LPT2", DosDevice::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::DeviceOfName(c.name), c.device) << c.name;
    EXPECT_EQ(ResolveDosName(c.name).device, c.device) << c.name;
  }
  EXPECT_EQ(platform::DosToHostPath("LPT1"), "");
}

TEST_F(DrivePathTest, CaseInsensitiveLookupPrefersTheExactNameThenByteOrder) {
  // Both spellings must exist side by side, so this test needs a case-sensitive host file system.
  MakeFile("work/data.txt", "lower");
  MakeFile("work/DATA.TXT", "upper");
  MakeFile("work/Other.txt", "o");
  EXPECT_EQ(ResolveDosName("DATA.TXT").host, Host("work/DATA.TXT"));
  EXPECT_EQ(ResolveDosName("data.txt").host, Host("work/data.txt"));
  EXPECT_EQ(ResolveDosName("Data.Txt").host, Host("work/DATA.TXT"));  // 'D' < 'd'
  EXPECT_EQ(ResolveDosName("OTHER.TXT").host, Host("work/Other.txt"));
}

TEST_F(DrivePathTest, HostPathsInDosForm) {
  MakeDir("drive_d/games");
  EXPECT_EQ(platform::HostToDosPath("/"), "C:\\");
  // The trailing slash is dropped and letters keep their case, so DosRoot(), which upper-cases,
  // cannot supply the expected value.
  EXPECT_EQ(platform::HostToDosPath(root_ + "/work/"), "C:" + [&] {
    std::string s = root_ + "/work";
    for (char& ch : s) ch = ch == '/' ? '\\' : ch;
    return s;
  }());
  platform::SetDriveRoot('C', root_ + "/work");
  platform::SetDriveRoot('D', root_ + "/drive_d");
  EXPECT_EQ(platform::HostToDosPath(root_ + "/work/a/b.txt"), "C:\\a\\b.txt");
  EXPECT_EQ(platform::HostToDosPath(root_ + "/drive_d/games"), "D:\\games");
  EXPECT_EQ(platform::HostToDosPath(root_ + "/elsewhere"), "");
  EXPECT_EQ(platform::HostToDosPath("b.txt"), "C:\\b.txt");  // relative to the host's directory
  EXPECT_EQ(ResolveDosName("D:\\GAMES").host, Host("drive_d/games"));
}

TEST_F(DrivePathTest, PathListInDosForm) {
  MakeDir("bin");
  // With C: rooted at the scratch directory, /usr/bin lies on no drive and drops out of the list,
  // while Out is kept although it was never created.
  platform::SetDriveRoot('C', root_);
  // The host's current directory is work/: an empty entry names it, as "." does.
  EXPECT_EQ(platform::DosPathList(root_ + "/bin:/usr/bin::" + root_ + "/Out"), "C:\\bin;C:\\work;C:\\Out");
  // Leading and trailing colons each add an empty entry, so work appears twice; duplicates are
  // kept.
  EXPECT_EQ(platform::DosPathList(":" + root_ + "/bin:"), "C:\\work;C:\\bin;C:\\work");
  EXPECT_EQ(platform::DosPathList("."), "C:\\work");
  // A wholly empty list stays empty instead of counting as one empty entry.
  EXPECT_EQ(platform::DosPathList(""), "");
  platform::SetDriveRoot('C', "/");
  EXPECT_EQ(platform::DosPathList("/usr/local/bin:/bin"), "C:\\usr\\local\\bin;C:\\bin");
}

TEST_F(DrivePathTest, DriveSettingsComeFromTheEnvironment) {
  MakeDir("cdrive/Docs");
  MakeDir("ddrive");
  MakeFile("ddrive/readme.txt", "d");
  // The index counts from A: as 0, so 2 is C: and 3 is D:.
  platform::Settings().drives[2] = Host("cdrive");
  platform::Settings().drives[3] = Host("ddrive");
  // The fixture last reset the view under default settings, so it is reset again once the new
  // roots are in place.
  platform::ResetDriveView();
  EXPECT_EQ(ResolveDosName("C:\\DOCS").host, Host("cdrive/Docs"));
  EXPECT_EQ(ResolveDosName("D:\\README.TXT").host, Host("ddrive/readme.txt"));
  EXPECT_EQ(ResolveDosName("/Docs").host, Host("cdrive/Docs"));  // the root of the current drive
  EXPECT_FALSE(platform::IsDriveMapped(4));                      // E:
  // The host's directory lies on no drive: C:'s root is current.
  EXPECT_EQ(platform::CurrentDrive(), 2);
  // The starting value shows that the call really writes an empty string for a drive's root.
  std::string current = "unset";
  EXPECT_EQ(platform::GetCurrentDirectory(0, current), 0);
  EXPECT_EQ(current, "");
}

TEST_F(DrivePathTest, CurrentDirectoryFollowsChangesAndTheHost) {
  MakeDir("work/Sub");
  std::string current;
  ASSERT_EQ(platform::GetCurrentDirectory(0, current), 0);
  // The reported directory has neither drive nor leading backslash, so both are put back before
  // comparing.
  EXPECT_EQ("C:\\" + current, [&] {
    std::string s = "C:" + root_ + "/work";
    for (char& ch : s) ch = ch == '/' ? '\\' : ch;
    return s;
  }());
  EXPECT_EQ(platform::ChangeDirectory("SUB"), 0);
  EXPECT_EQ(ResolveDosName("x.txt").host, Host("work/Sub/x.txt"));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), Host("work/Sub"));  // a child started now runs there
  // None of the failing calls from here on may move the current directory; the last lookup checks
  // that.
  EXPECT_EQ(platform::ChangeDirectory("..\\MISSING"), 3);
  EXPECT_EQ(platform::ChangeDirectory("Q:\\"), 15);
  // This call counts drives from 1, with 0 for the current one, whereas SetCurrentDrive counts
  // from 0: Q: is 17 here and 16 there.
  EXPECT_EQ(platform::GetCurrentDirectory(17, current), 15);  // Q:
  EXPECT_EQ(platform::SetCurrentDrive(16), 15);
  EXPECT_EQ(ResolveDosName("x.txt").host, Host("work/Sub/x.txt"));
}

}  // namespace
}  // namespace dosfiles_test

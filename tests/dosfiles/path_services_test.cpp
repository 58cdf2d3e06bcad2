/*
 * Checks file search along a path list, path expansion, directory searches, packed file times and
 * per-drive directories against a scratch tree on the host. The tests build files through the
 * fixture, name them in DOS form, then compare the strings and error numbers the platform
 * functions leave. The expected paths rest on C: standing for the host's root and on the scratch
 * tree's work directory being current at the start. Searches report through DosError, directory
 * changes through IOResult, so a result has to be checked before the next call of its kind.
 */
#include <gtest/gtest.h>

#include <string>

#include "file_fixture.h"
#include "platform/dos/dos_path.h"
#include "platform/runtime/path_services.h"
#include "platform/runtime/runtime.h"

namespace dosfiles_test {
namespace {

using namespace platform;

class PathServicesTest : public FileFixture {
 protected:
  // The scratch directory as a DOS path in host case ("C:\tmp\dosfiles.x").
  std::string DosDir(const std::string& relative) const {
    // An empty argument adds no separator, so callers can append "\\OUT" to the result without
    // doubling the backslash.
    std::string dos = "C:" + root_ + (relative.empty() ? "" : "/" + relative);
    for (char& ch : dos) ch = ch == '/' ? '\\' : ch;
    return dos;
  }
};

TEST_F(PathServicesTest, FSearchTriesTheNameThenEachEntryInOrder) {
  MakeDir("one");
  MakeDir("two");
  MakeDir("three");
  MakeFile("two/tool.com", "2");
  MakeFile("three/tool.com", "3");
  MakeDir("one/TOOL.COM");  // a directory of that name does not count
  MakeFile("work/here.doc", "h");
  MakeFile("two/here.doc", "2");
  // The list reads one;two\;three. TOOL.COM passes over the directory in one and matches
  // two/tool.com regardless of case, and the answer keeps the name as typed, not as the host
  // spells it.
  const std::string list = DosDir("one") + ";" + DosDir("two") + "\\;" + DosDir("three");
  struct Case {
    std::string name;
    std::string list;
    std::string found;
  };
  // The bare name is tried before the list, so HERE.DOC with ".;" in front comes back without
  // ".\". Empty entries, as in ";;", are passed over, and an empty name finds nothing even though
  // the listed directories exist.
  const Case cases[] = {
      {"TOOL.COM", list, DosDir("two") + "\\TOOL.COM"},  // entry ending in '\' gets none added
      {"TOOL.COM", DosDir("three") + ";" + DosDir("two"), DosDir("three") + "\\TOOL.COM"},
      {"here.doc", list, "here.doc"},                    // the current directory first
      {"HERE.DOC", ".;" + list, "HERE.DOC"},
      {"tool.com", "", ""},
      {"absent.exe", list, ""},
      {"", list, ""},
      {"tool.com", ";;" + DosDir("three") + ";", DosDir("three") + "\\tool.com"},
  };
  for (const auto& c : cases) EXPECT_EQ(FSearch(c.name, c.list).Str(), c.found) << c.name << " in " << c.list;
}

// "D:\PROG.EXE" would name the same file here, so only the returned string shows that no backslash
// was added.
TEST_F(PathServicesTest, FSearchAfterADriveColonAddsNoBackslash) {
  MakeDir("d");
  MakeFile("d/prog.exe", "p");
  SetDriveRoot('D', root_ + "/d");
  EXPECT_EQ(FSearch("PROG.EXE", "D:").Str(), "D:PROG.EXE");  // D:'s current directory is its root
}

TEST_F(PathServicesTest, TheHelpFileSearchPrefersTheCurrentDirectory) {
  MakeDir("bin");
  MakeFile("bin/HELP.DOC", "path");
  MakeFile("work/help.doc", "here");
  const std::string list = ".;" + DosDir("bin");
  const String found = FSearch("HELP.DOC", list);
  EXPECT_EQ(found.Str(), "HELP.DOC");
  EXPECT_EQ(FExpand(found.View()).Str(), DosUpperString(DosDir("work")) + "\\HELP.DOC");
  // With the current directory's copy gone, the same search has to fall through "." to bin.
  std::remove(Host("work/help.doc").c_str());
  EXPECT_EQ(FSearch("HELP.DOC", list).Str(), DosDir("bin") + "\\HELP.DOC");
}

TEST_F(PathServicesTest, FExpandGivesTheFullUpperCasePath) {
  const std::string work = DosUpperString(DosDir("work"));
  const std::string top = DosUpperString(DosDir(""));
  struct Case {
    std::string name;
    std::string full;
  };
  // The test creates none of these files: expansion works from the name and the current directory.
  // From work, "sub/./a/../b.txt" drops "." and cancels "a" against "..", giving SUB\B.TXT, while
  // ".." at the root stays there.
  const Case cases[] = {
      {"notes.txt", work + "\\NOTES.TXT"},
      {"..\\out\\x.txt", top + "\\OUT\\X.TXT"},
      {"sub/./a/../b.txt", work + "\\SUB\\B.TXT"},
      {"\\tmp\\x", "C:\\TMP\\X"},
      {"/tmp/x", "C:\\TMP\\X"},
      {"c:\\a\\b\\", "C:\\A\\B\\"},
      {"C:", work},
      {"\\..\\..", "C:\\"},
      {"e:file.dat", "E:\\FILE.DAT"},  // a drive that does not exist: from its root
  };
  for (const auto& c : cases) EXPECT_EQ(FExpand(c.name).Str(), c.full) << c.name;
}

TEST_F(PathServicesTest, FindFirstAndNextLeaveDosError) {
  MakeFile("work/one.txt", "1");
  MakeFile("work/two.txt", "22");
  SearchRec rec;
  FindFirst("*.TXT", AttrAnyFile, rec);
  ASSERT_EQ(DosError(), 0);
  EXPECT_EQ(rec.name, "one.txt");
  EXPECT_EQ(rec.size, 1u);
  FindNext(rec);
  EXPECT_EQ(DosError(), 0);
  EXPECT_EQ(rec.name, "two.txt");
  // Running out of matches gives 18; a first search gives 3 for a missing directory and 2 when
  // nothing matches.
  FindNext(rec);
  EXPECT_EQ(DosError(), 18);
  EXPECT_EQ(rec.name, "two.txt") << "a failed search leaves the record as it was";
  FindFirst("NODIR\\*.*", AttrAnyFile, rec);
  EXPECT_EQ(DosError(), 3);
  FindFirst("none.txt", AttrAnyFile, rec);
  EXPECT_EQ(DosError(), 2);
}

TEST_F(PathServicesTest, FileTimesPackAndUnpack) {
  struct Case {
    std::uint32_t packed;
    DateTime when;
  };
  // The high word holds (year - 1980) << 9 | month << 5 | day, the low word hour << 11 | minute <<
  // 5 | seconds / 2. For 2024-03-15 13:45:58 that is 44, 3, 15 and 13, 45, 29, or 0x586F6DBD.
  // Seconds must be even to survive the round trip.
  const Case cases[] = {
      {0x00210000, {1980, 1, 1, 0, 0, 0}},
      {(((2024u - 1980) << 9 | 3 << 5 | 15) << 16) | (13u << 11 | 45 << 5 | 29), {2024, 3, 15, 13, 45, 58}},
      {0xFF9FBF7D, {2107, 12, 31, 23, 59, 58}},
  };
  for (const auto& c : cases) {
    DateTime when;
    UnpackTime(c.packed, when);
    EXPECT_EQ(when.year, c.when.year);
    EXPECT_EQ(when.month, c.when.month);
    EXPECT_EQ(when.day, c.when.day);
    EXPECT_EQ(when.hour, c.when.hour);
    EXPECT_EQ(when.min, c.when.min);
    EXPECT_EQ(when.sec, c.when.sec);
    EXPECT_EQ(PackTime(when), c.packed);
  }
  MakeFile("work/today.txt", "t");
  SearchRec rec;
  FindFirst("today.txt", 0, rec);
  DateTime when;
  UnpackTime(rec.time, when);
  std::uint16_t year, month, day, weekday;
  GetDate(year, month, day, weekday);
  EXPECT_EQ(when.year, year);
  EXPECT_EQ(when.month, month);
  EXPECT_LT(weekday, 7);
}

TEST_F(PathServicesTest, GetDirAndChDirWithDrives) {
  MakeDir("work/Deeper");
  MakeDir("ddrive/Games");
  SetDriveRoot('D', root_ + "/ddrive");
  String dir;
  GetDir(0, dir);
  EXPECT_EQ(dir.Str(), DosUpperString(DosDir("work")));
  ChDir("deeper");
  EXPECT_EQ(IOResult(), 0);
  // GetDir counts drives from 1 with 0 for the current one, so C: is 3 here, while CurrentDrive
  // counts from 0 and gives 2 for C:.
  GetDir(3, dir);
  EXPECT_EQ(dir.Str(), DosUpperString(DosDir("work/Deeper")));

  ChDir("D:\\GAMES");  // also makes D: current
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(CurrentDrive(), 3);
  GetDir(0, dir);
  EXPECT_EQ(dir.Str(), "D:\\GAMES");
  GetDir(3, dir);
  EXPECT_EQ(dir.Str(), DosUpperString(DosDir("work/Deeper"))) << "each drive keeps its own directory";

  ChDir("C:");
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(CurrentDrive(), 2);
  // A failed change leaves the current drive alone. Q is the 17th letter, hence the 17 passed to
  // GetDir and DiskFree below.
  ChDir("Q:");
  EXPECT_EQ(IOResult(), 15);
  EXPECT_EQ(CurrentDrive(), 2);
  ChDir("missing");
  EXPECT_EQ(IOResult(), 3);
  GetDir(17, dir);
  EXPECT_EQ(dir.Str(), "Q:\\");
  EXPECT_GT(DiskFree(0), 0);
  EXPECT_EQ(DiskFree(17), -1);
}

}  // namespace
}  // namespace dosfiles_test

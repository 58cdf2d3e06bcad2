// The launch front end: how a program is found, what runs it, the swap
// file's name and drive, and stale swap files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <ostream>

#include "launcher/launch.h"
#include "launcher/swap_core.h"
#include "launcher_fixture.h"
#include "tests/support/host_conditions.h"
#include "platform/cpu.h"
#include "platform/dos/dos_dispatch.h"
#include "platform/dos/dos_int21.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_path.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/path_services.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/vectors.h"
#include "platform/settings.h"

namespace launcher_test {
namespace {

using launcher::LaunchResult;
using platform::String;

constexpr char PathList[] = "C:\\BIN1;C:\\BIN2;C:\\BIN3";

class LaunchTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    for (const char* dir : {"BIN1", "BIN2", "BIN3"}) MakeDir(dir);
  }
  void Launch(const char* name, const char* params = "", bool no_swap = false) {
    launcher::LaunchProgram(String(name), String(params), no_swap);
  }
  static std::string Template() { return launcher::Launch().SwapNameTemplate.Str(); }
  static std::string SwapName() { return launcher::Launch().SwapFileName.Str(); }
  // The machine's date, and files made on it or long before: swap-file ages
  // do not depend on the day the tests run.
  static void SetToday() {
    platform::Settings().today_year = 2026;
    platform::Settings().today_month = 3;
    platform::Settings().today_day = 15;
  }
  void MakeTodaysFile(const std::string& name) const {
    MakeFile(name);
    SetFileDate(name, 2026, 3, 15);
  }
  // A swap file of this system's own that an earlier run left behind: the
  // swap store's header, readable and writable by the user alone.
  void MakeStaleFile(const std::string& name) const { MakeStaleFile(name, SwapHeader() + "image", 0600); }
  void MakeStaleFile(const std::string& name, const std::string& content, mode_t mode) const {
    MakeFile(name, content);
    ASSERT_EQ(chmod(Host(name).c_str(), mode), 0);
    SetFileDate(name, 1990, 1, 1);
  }
  static std::string SwapHeader() {
    std::string header(launcher::SwapFileMagic, launcher::SwapFileMagicBytes);
    header += std::string("\x10\x27\0\0", 4);  // 10,000 bytes
    return header + std::string(4, '\0');
  }
};

struct Search {
  const char* name;
  std::vector<const char*> files;  // created in the scratch root, the current directory
  const char* path_list;           // PATH in DOS form; "" for none
  const char* program;
  std::uint16_t result;
  const char* run_as;  // the DOS path the child was loaded from; "" when nothing ran
};

void PrintTo(const Search& c, std::ostream* out) { *out << c.name; }

class ProgramSearch : public LaunchTest, public ::testing::WithParamInterface<Search> {};

// A bare name is looked up along PATH only: the current directory counts
// only where PATH names it. A name with a directory part is taken where it
// says, relative names relative.
TEST_P(ProgramSearch, FindsAlongPathThenWithComOrExe) {
  const Search& c = GetParam();
  StartProgram(4000, c.path_list);
  for (const char* file : c.files) {
    if (std::string(file).back() == '/') {
      MakeDir(file);
    } else {
      MakeFile(file);
    }
  }
  Launch(c.program, "A B");
  EXPECT_EQ(LaunchResult(), c.result);
  if (*c.run_as) {
    EXPECT_EQ(child.run.dos_path, c.run_as);
  } else {
    EXPECT_EQ(child.runs, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProgramSearch,
    ::testing::Values(
        Search{"ComInLaterDirBeatsExeInEarlier", {"BIN1/EDIT.EXE", "BIN3/EDIT.COM"}, PathList, "EDIT", 0,
               "C:\\BIN3\\EDIT.COM"},
        Search{"PlainNameOnPath", {"BIN2/PROG"}, PathList, "PROG", 0, "C:\\BIN2\\PROG"},
        Search{"CurrentDirectoryDoesNotComeFirst", {"TOOL", "BIN1/TOOL"}, PathList, "TOOL", 0, "C:\\BIN1\\TOOL"},
        Search{"CurrentDirectoryIsNotSearched", {"TOOL", "EDIT.COM"}, PathList, "TOOL", 2, ""},
        Search{"CurrentDirectoryWherePathNamesIt", {"TOOL", "BIN2/TOOL"}, "C:\\BIN1;.;C:\\BIN2", "TOOL", 0,
               "C:\\TOOL"},
        Search{"WithoutPathNothingIsSearched", {"EDIT.EXE", "BIN1/EDIT.COM"}, "", "EDIT", 2, ""},
        Search{"DirectoryPartIsTakenAsNamed", {"SUB/", "SUB/TOOL", "BIN1/TOOL"}, PathList, "SUB\\TOOL", 0,
               "SUB\\TOOL"},
        Search{"CurrentDirectoryByName", {"TOOL", "BIN1/TOOL"}, PathList, ".\\TOOL", 0, ".\\TOOL"},
        Search{"DriveAndPath", {"BIN2/TOOL.EXE"}, "", "C:\\BIN2\\TOOL", 0, "C:\\BIN2\\TOOL.EXE"},
        Search{"DotInDirectoryMeansNoExtensionTries", {"SUB.D/", "SUB.D/PROG.COM"}, PathList, "SUB.D\\PROG", 2, ""},
        Search{"ExtensionGivenIsNotExtended", {"BIN1/PROG.BAT.COM"}, PathList, "PROG.BAT", 2, ""},
        Search{"SubdirectoryOnPathIsPassedOver", {"BIN1/TOOL/", "BIN3/TOOL"}, PathList, "TOOL", 0,
               "C:\\BIN3\\TOOL"},
        Search{"SubdirectoryByNameCountsAsFoundAndFailsToRun", {"BIN2/"}, PathList, ".\\BIN2", 5, ""},
        Search{"NotFound", {}, PathList, "NOPE", 2, ""},
        Search{"EmptyName", {"BIN1/X"}, PathList, "", 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty entry of the host's PATH names the current directory, as a
// shell takes it.
TEST_F(LaunchTest, EmptyEntryOfTheHostPathIsTheCurrentDirectory) {
  MakeFile("TOOL");
  MakeFile("BIN2/TOOL");
  StartProgram(4000, platform::DosPathList(Host("BIN1") + "::" + Host("BIN2")));
  Launch("TOOL");
  EXPECT_EQ(LaunchResult(), launcher::LaunchOk);
  EXPECT_EQ(child.run.dos_path, "C:\\TOOL");
}

// A PATH of several hundred characters, as Linux has them, is searched to its end.
TEST_F(LaunchTest, PathLongerThanAStringIsSearchedWhole) {
  std::string list;
  for (int k = 0; k < 30; ++k) {
    const std::string dir = "LIBEXEC" + std::to_string(k);
    MakeDir(dir);
    list += "C:\\" + dir + ";";
  }
  list += "C:\\BIN3";
  ASSERT_GT(list.size(), 255u);
  StartProgram(4000, list);
  MakeFile("BIN3/EDIT.COM");
  Launch("EDIT");
  EXPECT_EQ(LaunchResult(), launcher::LaunchOk);
  EXPECT_EQ(child.run.dos_path, "C:\\BIN3\\EDIT.COM");
}

// A program deep in a build tree: its full DOS path can be longer than
// DOS's fields (63 characters in the swap core's block, 79 in the run
// time's) and a string (255). It is found on PATH and run under that whole
// path, swapped and plainly; one longer than the fields' 3.5 KB runs
// nothing rather than a program named by its start.
struct DeepProgram {
  const char* name;
  std::size_t length;  // of the program's full DOS path
  bool swapped;
  std::uint16_t result = launcher::LaunchOk;
};

void PrintTo(const DeepProgram& c, std::ostream* out) { *out << c.name; }

class DeepProgramPath : public LaunchTest, public ::testing::WithParamInterface<DeepProgram> {};

TEST_P(DeepProgramPath, IsFoundAndRunUnderItsWholePath) {
  const DeepProgram& c = GetParam();
  const std::string program = "PELLUNE";
  std::string dir;  // "C:\" + dir + "\" + program is c.length characters
  std::size_t room = c.length - 3 - 1 - program.size();
  while (room > 0) {
    if (!dir.empty()) {
      dir += '\\';
      --room;
    }
    const std::size_t part = std::min<std::size_t>(room, 40);
    dir += std::string(part, static_cast<char>('A' + dir.size() % 26));
    room -= part;
  }
  std::string host_dir = dir;
  std::replace(host_dir.begin(), host_dir.end(), '\\', '/');
  MakeDir(host_dir);
  MakeFile(host_dir + "/" + program);
  const std::string full = "C:\\" + dir + "\\" + program;
  ASSERT_EQ(full.size(), c.length);
  StartProgram(30000, "C:\\BIN1;C:\\" + dir);
  const std::vector<std::uint8_t> area_before = AreaBytes(30000);
  Launch(program.c_str(), "", !c.swapped);
  EXPECT_EQ(LaunchResult(), c.result);
  if (c.result != launcher::LaunchOk) {
    EXPECT_EQ(child.runs, 0);
    EXPECT_EQ(AreaBytes(30000), area_before) << "nothing was swapped out";
    return;
  }
  ASSERT_EQ(child.runs, 1);
  EXPECT_EQ(child.run.dos_path, full);
  EXPECT_EQ(child.run.host_path, Host(host_dir + "/" + program));
  EXPECT_EQ(child.image_overwritten, c.swapped);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DeepProgramPath,
                         ::testing::Values(DeepProgram{"Swapped63", 63, true}, DeepProgram{"Swapped64", 64, true},
                                           DeepProgram{"Swapped80", 80, true}, DeepProgram{"Swapped300", 300, true},
                                           DeepProgram{"Plain79", 79, false}, DeepProgram{"Plain80", 80, false},
                                           DeepProgram{"Plain300", 300, false},
                                           DeepProgram{"SwappedTooLong", 3584, true, 3},
                                           DeepProgram{"PlainTooLong", 3584, false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hook doubles that record what the front end asks of the swap core.
struct HookLog {
  int inits = 0, runs = 0, shutdowns = 0;
  bool init_answer = true;
  std::uint16_t run_answer = 0;
  platform::FarPointer area_end;
  std::string swap_name, program, params;
  bool system_vectors_in_run = false;
  int shutdowns_before_run = -1;
};
HookLog hook_log;

bool LoggedInitSwap(platform::FarPointer end, const String& name) {
  ++hook_log.inits;
  hook_log.area_end = end;
  hook_log.swap_name = name.Str();
  return hook_log.init_answer;
}
std::uint16_t LoggedRunSwapped(std::string_view program, const String& params) {
  ++hook_log.runs;
  hook_log.program = program;
  hook_log.params = params.Str();
  hook_log.system_vectors_in_run = !platform::RunTimeVectorsInPlace();
  hook_log.shutdowns_before_run = hook_log.shutdowns;
  return hook_log.run_answer;
}
void LoggedShutdown() { ++hook_log.shutdowns; }

class LaunchHooksTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    hook_log = HookLog{};
    StartProgram(4000, PathList);
    launcher::Hooks() = {&LoggedInitSwap, &LoggedRunSwapped, &LoggedShutdown};
    MakeFile("BIN2/EDIT.COM", std::string(20000, 'E'));  // more than the 100 paragraphs left below
  }
};

TEST_F(LaunchHooksTest, SwappedRunGoesThroughTheHooksWithTheSystemsVectors) {
  hook_log.run_answer = 0;
  Launch("EDIT", "NOTES.TXT");
  EXPECT_EQ(hook_log.inits, 1);
  EXPECT_EQ(hook_log.area_end, platform::HeapPointer());
  EXPECT_EQ(hook_log.swap_name, "C:\\qzswap1.$$$");
  EXPECT_EQ(hook_log.program, "C:\\BIN2\\EDIT.COM");
  EXPECT_EQ(hook_log.params, "NOTES.TXT");
  EXPECT_TRUE(hook_log.system_vectors_in_run);
  EXPECT_TRUE(platform::RunTimeVectorsInPlace()) << "exchanged back afterwards";
  EXPECT_EQ(hook_log.shutdowns_before_run, 0);
  EXPECT_EQ(hook_log.shutdowns, 1);
  EXPECT_EQ(LaunchResult(), launcher::LaunchOk);
}

TEST_F(LaunchHooksTest, SwappedRunThatRanNothingIsNotTriedAgain) {
  hook_log.run_answer = launcher::LaunchNotSwapped;
  Launch("EDIT");
  EXPECT_EQ(LaunchResult(), launcher::LaunchNotSwapped);
  EXPECT_EQ(hook_log.shutdowns, 1);
  EXPECT_EQ(child.runs, 0);
}

TEST_F(LaunchHooksTest, NoStoreRunsThePlainWayWithTheSystemsVectors) {
  hook_log.init_answer = false;
  Launch("EDIT", "X.TXT");
  EXPECT_EQ(hook_log.runs, 0);
  EXPECT_EQ(hook_log.shutdowns, 0);
  ASSERT_EQ(child.runs, 1);
  EXPECT_FALSE(child.image_overwritten) << "a plain run gets only the memory above the program";
  EXPECT_TRUE(child.system_vectors);
  EXPECT_TRUE(platform::RunTimeVectorsInPlace());
  EXPECT_EQ(child.run.arguments, std::vector<std::string>{"X.TXT"});
  EXPECT_EQ(LaunchResult(), launcher::LaunchOk);
}

TEST_F(LaunchHooksTest, NoSwapFlagSkipsTheStoreButStillNamesTheSwapFile) {
  MakeFile("qzswap1.$$$");
  Launch("EDIT", "", true);
  EXPECT_EQ(hook_log.inits, 0);
  EXPECT_EQ(child.runs, 1);
  EXPECT_EQ(SwapName(), "C:\\qzswap2.$$$");
}

TEST_F(LaunchHooksTest, NoSwapFlagStillErasesStaleSwapFiles) {
  SetToday();
  MakeStaleFile("qzswap1.$$$");
  Launch("EDIT", "", true);
  EXPECT_FALSE(HostExists("qzswap1.$$$"));
  EXPECT_EQ(SwapName(), "C:\\qzswap1.$$$");
  EXPECT_EQ(hook_log.inits, 0);
  EXPECT_EQ(child.runs, 1);
}

TEST_F(LaunchHooksTest, PlainRunWithoutMemoryIsLaunchNoMemory) {
  std::uint16_t segment = 0, largest = 0;
  platform::DosAllocate(0xFFFF, segment, largest);
  ASSERT_EQ(platform::DosAllocate(static_cast<std::uint16_t>(largest - 100), segment, largest), 0);
  Launch("EDIT", "", true);
  EXPECT_EQ(LaunchResult(), launcher::LaunchNoMemory);
  EXPECT_EQ(child.runs, 0);
}

TEST_F(LaunchHooksTest, NotFoundLeavesSwapFilesAndTheDigitAlone) {
  MakeFile("qzswap1.$$$");
  Launch("NOPE");
  EXPECT_EQ(LaunchResult(), launcher::LaunchNotFound);
  EXPECT_EQ(hook_log.inits, 0);
  EXPECT_EQ(Template(), "qzswap1.$$$");
}

// The real swap core under the front end: the viewer's image is handed to the child.
TEST_F(LaunchTest, SwappedLaunchGivesTheChildTheViewersMemory) {
  StartProgram(30000, PathList);
  MakeFile("BIN3/EDIT.COM");
  Launch("EDIT");
  EXPECT_EQ(LaunchResult(), 0);
  EXPECT_TRUE(child.image_overwritten);
  EXPECT_FALSE(launcher::SwapCore().StoreReady) << "the store lives only around the launch";
}

// Swap-file names: existing files by digit, and what a launch picks.
enum class Age {
  Today,
  Stale,
  StaleDirectory,
  StaleNotes,         // a file of the user's own, no swap file
  StaleNoHeader,      // the user's alone, but without the swap store's header
  StaleOpenToOthers,  // the header, but readable by others
};

struct Naming {
  const char* name;
  char start_digit;
  std::vector<std::pair<char, Age>> existing;
  const char* chosen;
  std::vector<char> gone;  // digits whose files were erased
};

void PrintTo(const Naming& c, std::ostream* out) { *out << c.name; }

class SwapFileNaming : public LaunchTest, public ::testing::WithParamInterface<Naming> {};

TEST_P(SwapFileNaming, TakesTheFirstFreeDigitAndErasesStaleFiles) {
  const Naming& c = GetParam();
  StartProgram(4000, PathList);
  SetToday();
  MakeFile("BIN1/EDIT.COM");
  for (const auto& [digit, age] : c.existing) {
    const std::string name = std::string("qzswap") + digit + ".$$$";
    if (age == Age::StaleDirectory) {
      MakeDir(name);
      SetFileDate(name, 1990, 1, 1);
    } else if (age == Age::Stale) {
      MakeStaleFile(name);
    } else if (age == Age::StaleNotes) {
      MakeStaleFile(name, "my important notes\n", 0644);
    } else if (age == Age::StaleNoHeader) {
      MakeStaleFile(name, "my important notes\n", 0600);
    } else if (age == Age::StaleOpenToOthers) {
      MakeStaleFile(name, SwapHeader() + "image", 0644);
    } else {
      MakeTodaysFile(name);
    }
  }
  launcher::Launch().SwapNameTemplate.SetAt(launcher::SwapDigitPosition, static_cast<std::uint8_t>(c.start_digit));
  Launch("EDIT");
  EXPECT_EQ(SwapName(), c.chosen);
  EXPECT_EQ(Template(), std::string(c.chosen).substr(3));
  for (const auto& [digit, age] : c.existing) {
    const bool gone = std::find(c.gone.begin(), c.gone.end(), digit) != c.gone.end();
    EXPECT_EQ(HostExists(std::string("qzswap") + digit + ".$$$"), !gone) << digit;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Digits, SwapFileNaming,
    ::testing::Values(
        Naming{"FreeFirstName", '1', {}, "C:\\qzswap1.$$$", {}},
        Naming{"TodaysFileRaisesTheDigit", '1', {{'1', Age::Today}}, "C:\\qzswap2.$$$", {}},
        Naming{"StaleFileIsErasedAndItsNameTaken", '1', {{'1', Age::Stale}}, "C:\\qzswap1.$$$", {'1'}},
        Naming{"StaleAfterTodays", '1', {{'1', Age::Today}, {'2', Age::Stale}}, "C:\\qzswap2.$$$", {'2'}},
        Naming{"UnerasableStaleIsPassedOver", '1', {{'1', Age::StaleDirectory}}, "C:\\qzswap2.$$$", {}},
        Naming{"UsersOldFileIsLeftAloneAndTaken", '1', {{'1', Age::StaleNotes}}, "C:\\qzswap2.$$$", {}},
        Naming{"PrivateFileWithoutHeaderIsLeftAlone", '1', {{'1', Age::StaleNoHeader}}, "C:\\qzswap2.$$$", {}},
        Naming{"HeaderOpenToOthersIsLeftAlone", '1', {{'1', Age::StaleOpenToOthers}}, "C:\\qzswap2.$$$", {}},
        Naming{"EightTakenGivesTheNinthUnsearched", '1',
               {{'1', Age::Today}, {'2', Age::Today}, {'3', Age::Today}, {'4', Age::Today},
                {'5', Age::Today}, {'6', Age::Today}, {'7', Age::Today}, {'8', Age::Today},
                {'9', Age::Stale}},
               "C:\\qzswap9.$$$", {}},
        Naming{"NinthSearchedOnceAndErasedWhenStale", '9', {{'9', Age::Stale}}, "C:\\qzswap9.$$$", {'9'}},
        Naming{"NinthTakenWhateverItFinds", '9', {{'9', Age::Today}}, "C:\\qzswap9.$$$", {}},
        Naming{"DigitNeverGoesBack", '3', {{'1', Age::Stale}}, "C:\\qzswap3.$$$", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every name taken: the ninth is another reader's live swap file (or a file
// that is no swap file at all). It stays as it is and the program runs
// plainly, in the memory above the viewer.
// A swap file the host will not let grow to its end (a file size limit, a
// quota, a disk filling) is erased, and the program runs plainly, as when
// C: is too small from the start.
TEST_F(LaunchTest, SwapFileThatCannotBeWrittenWholeRunsThePlainWay) {
  StartProgram(30000, PathList);
  MakeFile("BIN1/EDIT.COM");
  launcher::SetUseEms(false);
  {
    const test_support::FileSizeLimit limit(16384);
    Launch("EDIT");
  }
  EXPECT_EQ(LaunchResult(), launcher::LaunchOk);
  EXPECT_EQ(child.runs, 1);
  EXPECT_FALSE(child.image_overwritten) << "not swapped";
  EXPECT_FALSE(HostExists("qzswap1.$$$"));
}

TEST_F(LaunchTest, NinthNameTakenRunsPlainlyAndLeavesThatFileAlone) {
  StartProgram(30000, PathList);
  MakeFile("BIN1/EDIT.COM");
  for (char digit = '1'; digit <= '8'; ++digit) MakeFile(std::string("qzswap") + digit + ".$$$");
  MakeFile("qzswap9.$$$", "another reader's memory");
  launcher::SetUseEms(false);
  Launch("EDIT");
  EXPECT_EQ(SwapName(), "C:\\qzswap9.$$$");
  EXPECT_EQ(LaunchResult(), launcher::LaunchOk);
  ASSERT_EQ(child.runs, 1);
  EXPECT_FALSE(child.image_overwritten) << "run plainly";
  EXPECT_EQ(ReadHost("qzswap9.$$$"), "another reader's memory");
}

TEST_F(LaunchTest, LaterLaunchesStartFromTheRaisedDigit) {
  StartProgram(4000, PathList);
  MakeFile("BIN1/EDIT.COM");
  MakeFile("qzswap1.$$$");
  Launch("EDIT");
  EXPECT_EQ(SwapName(), "C:\\qzswap2.$$$");
  ASSERT_TRUE(std::filesystem::remove(Host("qzswap1.$$$")));
  Launch("EDIT");
  EXPECT_EQ(SwapName(), "C:\\qzswap2.$$$");
}

struct Staleness {
  const char* name;
  std::uint16_t today_month, today_day;
  std::uint16_t year, month, day;
  bool stale;
};

void PrintTo(const Staleness& c, std::ostream* out) { *out << c.name; }

class StaleSwapFile : public ::testing::TestWithParam<Staleness> {};

TEST_P(StaleSwapFile, ByDayAndMonthOnly) {
  const Staleness& c = GetParam();
  platform::DateTime when;
  when.year = c.year;
  when.month = c.month;
  when.day = c.day;
  when.hour = 10;
  EXPECT_EQ(launcher::IsStaleOn(platform::PackTime(when), c.today_month, c.today_day), c.stale);
}

INSTANTIATE_TEST_SUITE_P(Dates, StaleSwapFile,
                         ::testing::Values(Staleness{"TwoDaysBefore", 3, 15, 2026, 3, 13, true},
                                           Staleness{"Yesterday", 3, 15, 2026, 3, 14, false},
                                           Staleness{"LastMonthLaterDay", 3, 15, 2026, 2, 20, false},
                                           Staleness{"SameDayEarlierYear", 3, 15, 1988, 3, 15, false},
                                           Staleness{"TwoMonthsBefore", 3, 15, 2026, 1, 20, true},
                                           Staleness{"FirstOfJanuaryLastDecember", 1, 1, 2025, 12, 31, false},
                                           Staleness{"FirstOfJanuaryJune", 1, 1, 2025, 6, 15, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Drive A: as a diskette: 1Bh reports F0h for it, F8h for the others.
void DiskettesOnA(platform::Registers& regs) {
  const bool on_a = platform::CurrentDrive() == 0;
  platform::PokeByte(platform::DosDataSegment, 0x80, on_a ? 0xF0 : 0xF8);
  regs.ds = platform::DosDataSegment;
  regs.bx = 0x80;
  regs.SetAl(1);
}

class SwapDrive : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    MakeDir("floppy/DOCS");
    MakeFile("floppy/DOCS/EDIT.COM");
    StartProgram(4000, "A:\\DOCS");
    platform::SetDriveRoot('A', Host("floppy"));
    ASSERT_EQ(platform::SetCurrentDrive(0), 0);
    ASSERT_EQ(platform::ChangeDirectory("A:\\DOCS"), 0);
    platform::SetDosFunction(0x1B, DiskettesOnA);
  }
  static std::string CurrentDirectory() {
    String directory;
    platform::GetDir(0, directory);
    return directory.Str();
  }
};

TEST_F(SwapDrive, DisketteDriveSwapsToAFixedC) {
  Launch("EDIT");
  EXPECT_EQ(SwapName(), "C:\\qzswap1.$$$");
  EXPECT_EQ(CurrentDirectory(), "A:\\DOCS") << "the drive and directory are as before";
}

TEST_F(SwapDrive, WithoutCTheDisketteIsUsed) {
  platform::SetDriveRoot('C', "");
  Launch("EDIT");
  EXPECT_EQ(SwapName(), "A:\\qzswap1.$$$");
  EXPECT_EQ(CurrentDirectory(), "A:\\DOCS");
  EXPECT_EQ(platform::IOResult(), 0) << "the failed change to C: leaves no result pending";
}

}  // namespace
}  // namespace launcher_test

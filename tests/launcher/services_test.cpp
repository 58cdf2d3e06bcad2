// The platform services under the launcher: the EMS driver, the run time's
// vector exchange and DOS load-and-execute of a real host program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/floors.h"
#include "launcher_fixture.h"
#include "platform/bios/ems.h"
#include "platform/cpu.h"
#include "platform/dos/dos_exec.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/machine.h"
#include "platform/runtime/exec.h"
#include "platform/runtime/path_services.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/vectors.h"
#include "tests/support/child_signals.h"

namespace launcher_test {
namespace {

// Raises interrupt 67h and hands back the whole register set, because callers need different
// results from it: the status in AH, or after function 43h the new handle in DX. BX carries the
// page count for 43h and the logical page for 44h, where AL is the physical page.
platform::Registers Ems(std::uint8_t function, std::uint16_t dx = 0, std::uint16_t bx = 0, std::uint8_t al = 0) {
  platform::Registers regs;
  regs.SetAh(function);
  regs.SetAl(al);
  regs.dx = dx;
  regs.bx = bx;
  platform::Intr(0x67, regs);
  return regs;
}

// A physical page is 16 KB, or 400h paragraphs, so page 2 starts 800h paragraphs (32 KB) above the
// frame segment.
std::uint8_t* Frame(int physical) {
  return platform::MemoryAt(static_cast<std::uint16_t>(platform::EmsPageFrameSegment + physical * 0x400), 0);
}

class EmsDriver : public ::testing::Test {
 protected:
  // The page counts in the tests below rest on this size: 256 KB in pages of 16 KB gives 16 pages
  // in all.
  void SetUp() override {
    app::ResetFloors();
    platform::Settings().ems_kilobytes = 256;  // 16 pages
    app::StartFloors({});
  }
};

// Maps logical pages 0 to 2 in turn into physical page 0 and fills them with 'a', 'b' and 'c'.
// Each must still hold its own letter when it is mapped again, in the same physical page or
// another.
TEST_F(EmsDriver, PagesKeepTheirContentAcrossMappings) {
  const std::uint16_t handle = Ems(0x43, 0, 3).dx;
  // These three pages are never freed, which is why 16 - 3 - 3 = 10 pages are free at the end.
  ASSERT_EQ(Ems(0x43, 0, 3).Ah(), 0);  // a second handle, to check pages are per handle
  for (std::uint16_t page = 0; page < 3; ++page) {
    ASSERT_EQ(Ems(0x44, handle, page, 0).Ah(), 0);
    std::memset(Frame(0), 'a' + page, platform::EmsPageBytes);
  }
  // Goes to physical page 2, so physical page 0 keeps the last mapping of the loop, logical page 2
  // with its 'c'.
  ASSERT_EQ(Ems(0x44, handle, 1, 2).Ah(), 0);
  EXPECT_EQ(Frame(2)[0], 'b');
  EXPECT_EQ(Frame(0)[platform::EmsPageBytes - 1], 'c') << "page 2 still shows in physical page 0";
  ASSERT_EQ(Ems(0x44, handle, 0, 0).Ah(), 0);
  EXPECT_EQ(Frame(0)[100], 'a');
  EXPECT_EQ(platform::EmsFreePages(), 10);
}

// Function 47h saves the page map of a handle and 48h restores it. A handle holds one saved map at
// a time and a restore uses it up, so a second save and a second restore both fail.
TEST_F(EmsDriver, SavedPageMapComesBack) {
  const std::uint16_t handle = Ems(0x43, 0, 2).dx;
  Ems(0x44, handle, 0, 0);
  std::memset(Frame(0), 'x', 16);
  ASSERT_EQ(Ems(0x47, handle).Ah(), 0);
  EXPECT_EQ(Ems(0x47, handle).Ah(), platform::ems_status::ContextAlreadySaved);
  EXPECT_EQ(Ems(0x45, handle).Ah(), platform::ems_status::MapContextSaved) << "not freed while a map is saved";
  Ems(0x44, handle, 1, 0);
  std::memset(Frame(0), 'y', 16);
  ASSERT_EQ(Ems(0x48, handle).Ah(), 0);
  EXPECT_EQ(Frame(0)[0], 'x');
  EXPECT_EQ(Ems(0x48, handle).Ah(), platform::ems_status::NoSavedContext);
  // Finding 'y' here shows that the restore changed the mapping only: the bytes written after the
  // save stayed in logical page 1.
  Ems(0x44, handle, 1, 0);
  EXPECT_EQ(Frame(0)[0], 'y');
}

// One EMS call that must fail, with the status expected in AH. The meaning of bx follows the
// function: a logical page for 44h, a page count for 43h.
struct EmsError {
  const char* name;
  std::uint8_t function;
  // False puts 77 in DX, a handle the test never opened. It makes no difference to function 43h,
  // which takes no handle.
  bool on_open_handle;
  std::uint16_t bx;
  std::uint8_t al;
  std::uint8_t status;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const EmsError& c, std::ostream* out) { *out << c.name; }

class EmsErrors : public EmsDriver, public ::testing::WithParamInterface<EmsError> {};

// Every case starts with two pages allocated, so 14 of the 16 are free. Asking for 15 is then more
// than is free, 17 is more than the total, and logical page 2 is the first one past the handle's
// pages 0 and 1.
TEST_P(EmsErrors, AnswerWithTheirStatus) {
  const EmsError& c = GetParam();
  const std::uint16_t handle = Ems(0x43, 0, 2).dx;
  EXPECT_EQ(Ems(c.function, c.on_open_handle ? handle : 77, c.bx, c.al).Ah(), c.status);
}

// The lambda turns each name into part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Calls, EmsErrors,
    ::testing::Values(EmsError{"MapUnknownHandle", 0x44, false, 0, 0, platform::ems_status::InvalidHandle},
                      EmsError{"MapPastTheLastPage", 0x44, true, 2, 0, platform::ems_status::LogicalPageOutOfRange},
                      EmsError{"MapPhysicalPageFour", 0x44, true, 0, 4, platform::ems_status::PhysicalPageOutOfRange},
                      EmsError{"FreeUnknownHandle", 0x45, false, 0, 0, platform::ems_status::InvalidHandle},
                      EmsError{"AllocateMoreThanThereIs", 0x43, true, 17, 0, platform::ems_status::MoreThanTotal},
                      EmsError{"AllocateMoreThanIsFree", 0x43, true, 15, 0, platform::ems_status::MoreThanFree},
                      EmsError{"AllocateNothing", 0x43, true, 0, 0, platform::ems_status::ZeroPages}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes all 16 pages, so that even one more is refused. The last allocation asks for all 16 again
// and would fail if the free had kept back a single page.
TEST_F(EmsDriver, FreedPagesCanBeAllocatedAgain) {
  const std::uint16_t handle = Ems(0x43, 0, 16).dx;
  EXPECT_EQ(Ems(0x43, 0, 1).Ah(), platform::ems_status::MoreThanFree);
  ASSERT_EQ(Ems(0x45, handle).Ah(), 0);
  EXPECT_EQ(Ems(0x43, 0, 16).Ah(), 0);
}

// Interrupt 23h serves as the probe: the break count stays at 0 while the vectors are swapped out
// and goes to 1 once the second exchange has put the run time's handler back.
TEST(RunTimeVectors, ExchangeTwiceGivesTheRunTimesBack) {
  app::ResetFloors();
  app::StartFloors({});
  ASSERT_TRUE(platform::RunTimeVectorsInPlace());
  platform::SwapVectors();
  for (std::uint8_t vector : platform::RunTimeHookedVectors()) {
    // The cast makes a failure print the vector as a number; a std::uint8_t would be streamed as a
    // character.
    EXPECT_NE(platform::GetInterruptHandler(vector), nullptr) << int(vector);
  }
  EXPECT_FALSE(platform::RunTimeVectorsInPlace());
  platform::Registers regs;
  platform::Intr(0x23, regs);
  EXPECT_EQ(platform::RunTimeBreakCount(), 0) << "the system's handler answered";
  platform::SwapVectors();
  EXPECT_TRUE(platform::RunTimeVectorsInPlace());
  platform::Intr(0x23, regs);
  EXPECT_EQ(platform::RunTimeBreakCount(), 1);
}

// Space and tab separate, a run of them yields no empty argument, and the closing carriage return
// is dropped. Quotes, semicolons, dollar signs and bars are plain characters, so 'q r' becomes two
// arguments.
TEST(CommandTail, SplitsOnBlanksOnly) {
  EXPECT_EQ(platform::SplitCommandTail("  a;b   $HOME 'q r' x|y\t`z`\r"),
            (std::vector<std::string>{"a;b", "$HOME", "'q", "r'", "x|y", "`z`"}));
  EXPECT_TRUE(platform::SplitCommandTail("   ").empty());
}

// Load-and-execute takes its program path whole from the ASCIIZ it is
// given, past DOS's 128 characters: a Linux path is often longer.
TEST_F(LauncherTest, LoadAndExecuteReadsItsWholeProgramPath) {
  StartProgram(4000);
  // Three names of 60 characters and two separators make 182; with the drive, the last backslash
  // and CHILD the DOS path comes to 191 characters.
  const std::string deep = std::string(60, 'D') + "/" + std::string(60, 'E') + "/" + std::string(60, 'F');
  MakeDir(deep);
  MakeFile(deep + "/CHILD");
  const std::string whole =
      "C:\\" + std::string(60, 'D') + "\\" + std::string(60, 'E') + "\\" + std::string(60, 'F') + "\\CHILD";
  ASSERT_GT(whole.size(), 128u);
  // An exec block with an empty tail and blank file control blocks, the path behind it.
  constexpr std::uint16_t Seg = platform::RunTimeExecSegment;
  // Offsets within Seg: the command tail at 80h, one blank file control block at 100h, the exec
  // block at 120h and the path at 200h.
  constexpr std::uint16_t Path = 0x200, Block = 0x120;
  // The zeros also end the path, which is copied below without a terminator, and fill any field of
  // the exec block that is not set here.
  std::memset(platform::MemoryAt(Seg, 0), 0, 0x1000);
  // An empty tail is a length byte of 0 followed by a carriage return.
  platform::PokeByte(Seg, 0x80, 0);
  platform::PokeByte(Seg, 0x81, 0x0D);
  // Each field is a far pointer, the offset word first and the segment word two bytes on. Both
  // file control block fields point at the same blank bytes.
  for (const std::uint16_t field : {platform::ExecTail, platform::ExecFcb1, platform::ExecFcb2}) {
    platform::PokeWord(Seg, static_cast<std::uint16_t>(Block + field), field == platform::ExecTail ? 0x80 : 0x100);
    platform::PokeWord(Seg, static_cast<std::uint16_t>(Block + field + 2), Seg);
  }
  std::memcpy(platform::MemoryAt(Seg, Path), whole.data(), whole.size());

  platform::Registers regs;
  // AH = 4Bh with AL = 0 loads and runs the program. DS:DX points at its path and ES:BX at the
  // exec block.
  regs.ax = 0x4B00;
  regs.ds = Seg;
  regs.dx = Path;
  regs.es = Seg;
  regs.bx = Block;
  platform::Intr(0x21, regs);
  EXPECT_FALSE(regs.Carry()) << regs.ax;
  ASSERT_EQ(child.runs, 1);
  EXPECT_EQ(child.run.dos_path, whole);
  EXPECT_EQ(child.run.host_path, Host(deep + "/CHILD"));
}

// Real host programs run through load-and-execute.
class HostExec : public LauncherTest {
 protected:
  // The runner is cleared after the base set-up, so that nothing done there can put one back and
  // the scripts run as host processes.
  void SetUp() override {
    LauncherTest::SetUp();
    StartProgram(4000);
    platform::SetChildRunner(nullptr);
  }
  // The first line makes the host pass the file to /bin/sh. chmod sets the mode exactly, since the
  // umask does not apply to it.
  void MakeScript(const std::string& name, const std::string& body, mode_t mode = 0755) {
    MakeFile(name, "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod(Host(name).c_str(), mode), 0);
  }
  // A file that is missing reads as an empty string, so a child that wrote nothing shows up as a
  // mismatch with the expected text.
  std::string ReadHost(const std::string& name) {
    std::ifstream in(Host(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// A result of 0 from ExecProgram means only that the program was loaded and run; its own exit
// code, 3 here, is read separately through DosChildReturnCode.
TEST_F(HostExec, ChildGetsItsArgumentsUninterpretedAndTheViewersEnvironment) {
  platform::Settings().environment = {"LAUNCHER_PROBE=seen"};
  // The brackets show where each argument begins and ends. Had a shell read the tail on the way,
  // $HOME, the backquotes and the star would have been expanded and the semicolon would have split
  // the command.
  MakeScript("ECHOARGS", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > args.txt\n"
                         "printf '%s' \"$LAUNCHER_PROBE\" > env.txt\nexit 3\n");
  EXPECT_EQ(platform::ExecProgram("C:\\ECHOARGS", "one $HOME;rm x `id` *"), 0);
  EXPECT_EQ(ReadHost("args.txt"), "[one][$HOME;rm][x][`id`][*]");
  EXPECT_EQ(ReadHost("env.txt"), "seen");
  EXPECT_EQ(platform::DosChildReturnCode(), 3);
  EXPECT_EQ(platform::DosError(), 0);
  std::vector<platform::ArenaEntry> arena;
  ASSERT_TRUE(platform::WalkArena(arena));
  // A block's header lies in the paragraph below it, so this sum is the segment of the first
  // header above the viewer's block.
  const std::uint16_t viewer_end = platform::GetProgramMemory().prefix + platform::GetProgramMemory().paragraphs;
  for (const platform::ArenaEntry& entry : arena) {
    if (entry.header >= viewer_end) {
      EXPECT_EQ(entry.owner, platform::ArenaFree) << "the child's blocks are freed";
    }
  }
}

TEST_F(HostExec, LoaderCopiesTheStartOfTheProgramIntoTheChildsBlock) {
  MakeScript("MARK", "exit 0\n# LOADED-MARK\n");
  // Above the viewer's block and its arena header: the environment copy, then the child's block.
  const std::uint16_t top = platform::GetProgramMemory().prefix + platform::GetProgramMemory().paragraphs + 1;
  // Clears what earlier use left there, so the text found afterwards must come from this load. The
  // bytes are read after the child has ended, when its block is free but not wiped.
  std::memset(platform::MemoryAt(top, 0), 0, 0x4000);
  ASSERT_EQ(platform::ExecProgram("C:\\MARK", ""), 0);
  const std::string seen(reinterpret_cast<const char*>(platform::MemoryAt(top, 0)), 0x4000);
  // Searched for, not compared at a fixed offset, because the environment copy lies in front of
  // the program.
  EXPECT_NE(seen.find("#!/bin/sh\nexit 0\n# LOADED-MARK"), std::string::npos);
}

// Whatever the reader has set aside for itself, a program it runs starts
// with every standard signal at its default action and none blocked.
TEST_F(HostExec, ChildStartsWithDefaultSignalsAndNoneBlocked) {
  MakeScript("SIGNALS", test_support::ReportSignalsTo("signals.txt") + "\n");
  // Stays in scope until the test ends, so it is in force while ExecProgram starts the child.
  const test_support::SignalsSetAside set_aside;
  ASSERT_EQ(platform::ExecProgram("C:\\SIGNALS", ""), 0);
  const test_support::StartSignals seen = test_support::ReadStartSignals(Host("signals.txt"));
  ASSERT_TRUE(seen.read) << ReadHost("signals.txt");
  EXPECT_EQ(seen.ignored, 0u) << std::hex << "ignored: " << seen.ignored;
  EXPECT_EQ(seen.blocked, 0u) << std::hex << "blocked: " << seen.blocked;
}

// The error is expected twice, as the result of ExecProgram and again from DosError.
struct ExecFailure {
  const char* name;
  const char* program;
  int error;
};

void PrintTo(const ExecFailure& c, std::ostream* out) { *out << c.name; }

class HostExecFailure : public HostExec, public ::testing::WithParamInterface<ExecFailure> {};

TEST_P(HostExecFailure, ReportsTheDosError) {
  MakeDir("ADIR");
  MakeFile("NOTEXEC", "just text");  // no execute bit
  // Made as a script first to get the execute bit. Rewriting the content keeps the mode, so the
  // failure comes from what the file holds and not from its permissions.
  MakeScript("BADFMT", "");
  std::ofstream(Host("BADFMT"), std::ios::binary) << std::string("\x7f\x01\x02garbage", 10);
  EXPECT_EQ(platform::ExecProgram(GetParam().program, ""), GetParam().error);
  EXPECT_EQ(platform::DosError(), GetParam().error);
  std::vector<platform::ArenaEntry> arena;
  ASSERT_TRUE(platform::WalkArena(arena));
  EXPECT_EQ(arena.back().owner, platform::ArenaFree) << "nothing is left allocated";
}

// A missing file in a directory that exists gives 2, a missing directory 3. A directory, a device
// and a file without the execute bit all give 5; 11 is left for an executable file whose content
// the host cannot run.
INSTANTIATE_TEST_SUITE_P(Programs, HostExecFailure,
                         ::testing::Values(ExecFailure{"Missing", "C:\\NOPE.EXE", 2},
                                           ExecFailure{"MissingDirectory", "C:\\NODIR\\X.EXE", 3},
                                           ExecFailure{"Directory", "C:\\ADIR", 5},
                                           ExecFailure{"Device", "NUL", 5},
                                           ExecFailure{"NotExecutable", "C:\\NOTEXEC", 5},
                                           ExecFailure{"NotAProgram", "C:\\BADFMT", 11}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three exit codes tell the outcomes apart: 2Ah in AL ends the process with 42, the exit procedure
// would end it with 7, and a return from the interrupt with 1. The block runs in a child process,
// so the test process itself lives on.
TEST(DosTerminate, EndsAtOnceWithoutTheExitChain) {
  EXPECT_EXIT(
      {
        app::ResetFloors();
        app::StartFloors({});
        platform::SetExitProc([] { std::_Exit(7); });
        platform::Registers regs;
        regs.ax = 0x4C2A;
        platform::Intr(0x21, regs);
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace launcher_test

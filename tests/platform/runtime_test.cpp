/*
 * Checks the run time a program sees: its parameters, environment strings, the I/O result, the
 * heap and the chain of exit procedures. The fixture resets the machine, puts in an environment
 * and starts the run time, and a test that needs other arguments starts it again. Heap tests
 * compare linear addresses within a heap of 4000 bytes. Tests in which the program ends run that
 * step in a child process and check its exit code and error output.
 */
#include "platform/runtime/runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_path.h"
#include "platform/machine/machine.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/runtime_control.h"
#include "tests/platform/support/fresh_machine.h"

namespace platform {
namespace {

class RunTimeTest : public FreshMachineTest {
 protected:
  void SetUp() override { Start({"vardrel"}); }

  // The environment is put in between the reset and the start, so the run time starts with it in
  // place. args is taken by value because argv needs writable strings; the pointers are good until
  // Start returns.
  static void Start(std::vector<std::string> args, std::vector<std::string> environment = {}) {
    ResetMachine();
    Settings().environment = std::move(environment);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    StartRunTime(static_cast<int>(argv.size()), argv.data());
  }

  // Different segment and offset pairs can name the same byte, so blocks are compared by linear
  // address.
  static std::uint32_t Linear(FarPointer p) { return LinearAddress(p.segment, p.offset); }
};

TEST_F(RunTimeTest, Parameters) {
  Start({"vardrel", "5", "two words"});
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "5");
  EXPECT_EQ(ParamStr(2), "two words");
  EXPECT_EQ(ParamStr(3), "");
  // At counts from 1: the drive letter is character 1 and the colon character 2.
  EXPECT_EQ(ParamStr(0).At(2), ':');  // the program as a drive path
  Start({"vardrel"});
  EXPECT_EQ(ParamCount(), 0);
}

TEST_F(RunTimeTest, PathIsHandedOverInDosForm) {
  Start({"vardrel"}, {"HOME=/root", "PATH=/usr/bin:/bin"});
  const std::string path = GetEnv("PATH").Str();
  EXPECT_EQ(path, DosPathList("/usr/bin:/bin"));
  // PATH is converted to DOS form, while HOME keeps its host path.
  EXPECT_EQ(GetEnv("HOME").Str(), "/root");
  EXPECT_NE(path.find(';'), std::string::npos);
  EXPECT_EQ(path.substr(0, 2), "C:");
  EXPECT_EQ(GetEnv("path").Str(), path);  // names are matched as DOS does, in any case
  EXPECT_EQ(GetEnv("NO_SUCH_VARIABLE_HERE"), "");
}

TEST_F(RunTimeTest, LongValuesAreReadWhole) {
  std::string path = "/usr/bin";
  for (int k = 0; k < 40; ++k) path += ":/opt/tool" + std::to_string(k) + "/bin";
  Start({"vardrel"}, {"PATH=" + path});
  const std::string dos = DosPathList(path);
  // Guards the test itself: with a shorter list the cut at 255 characters would not be reached.
  ASSERT_GT(dos.size(), 255u);
  EXPECT_EQ(GetEnvLong("PATH"), dos);
  EXPECT_EQ(GetEnvLong("path"), dos);
  EXPECT_EQ(GetEnv("PATH").Str(), dos.substr(0, 255)) << "a string holds 255 characters";
}

// PendingIOResult looks without clearing; IOResult returns the code and sets it back to 0.
TEST_F(RunTimeTest, IOResultIsTakenOnce) {
  SetIOResult(2);
  EXPECT_EQ(PendingIOResult(), 2);
  EXPECT_EQ(PendingIOResult(), 2);
  EXPECT_EQ(IOResult(), 2);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(PendingIOResult(), 0);
}

TEST_F(RunTimeTest, HeapBlocksLieInTheHeapOfTheProgramBlock) {
  const ProgramMemory& program = GetProgramMemory();
  const std::uint32_t heap_start = LinearAddress(program.heap, 0);
  const std::uint32_t heap_end = LinearAddress(static_cast<std::uint16_t>(program.prefix + program.paragraphs), 0);
  const FarPointer a = GetMem(1000);
  const FarPointer b = GetMem(2000);
  EXPECT_EQ(Linear(a), heap_start);
  EXPECT_EQ(Linear(b), heap_start + 1000);
  // A normalised pointer keeps the offset at 0 to 15 and has the rest in the segment.
  EXPECT_LT(a.offset, 16);  // normalised pointers
  EXPECT_EQ(Linear(HeapPointer()), heap_start + 3000);
  FreeMem(b, 2000);
  // Freeing the topmost block lowers the heap pointer from 3000 to 1000, so the next request can
  // take all 3000 bytes left.
  EXPECT_EQ(Linear(HeapPointer()), heap_start + 1000);
  const FarPointer whole_rest = GetMem(3000);
  EXPECT_EQ(Linear(whole_rest), heap_start + 1000);
  EXPECT_EQ(Linear(whole_rest) + 3000, heap_end);
}

TEST_F(RunTimeTest, FreedBlocksAreReusedAndJoined) {
  const FarPointer a = GetMem(1000);
  const FarPointer b = GetMem(1000);
  const FarPointer c = GetMem(1000);
  FreeMem(b, 1000);
  EXPECT_EQ(Linear(GetMem(500)), Linear(b));  // first fit
  FreeMem(GetMem(0), 0);
  FreeMem(a, 1000);
  FreeMem(c, 1000);
  // The request for 500 bytes took 504, as sizes go up to a multiple of 8. The 496 bytes left of
  // b, the freed c and the untouched 1000 join into 2496. The freed a lies apart below them and
  // counts only in the total, 3496.
  EXPECT_EQ(HeapLargestBlock(), 4000u - 1000u - 504u);
  EXPECT_EQ(HeapAvailable(), 4000u - 504u);
}

using RunTimeDeathTest = RunTimeTest;

TEST_F(RunTimeDeathTest, HeapOverflowIsRunTimeError203AfterTheExitChain) {
  static constexpr auto NoteExit = [] { std::fputs("exit chain ran\n", stderr); };
  SetExitProc(NoteExit);
  // Leaves 1000 bytes, so the request for 1001 cannot be met.
  GetMem(3000);
  EXPECT_EXIT(GetMem(1001), testing::ExitedWithCode(203), "exit chain ran\nRuntime error 203");
}

TEST_F(RunTimeDeathTest, FreeingWhatWasNotAllocatedIsRunTimeError204) {
  const FarPointer a = GetMem(64);
  FreeMem(a, 64);
  EXPECT_EXIT(FreeMem(a, 64), testing::ExitedWithCode(204), "Runtime error 204");
  EXPECT_EXIT(FreeMem(FarPointer{0x1000, 0}, 8), testing::ExitedWithCode(204), "Runtime error 204");
}

ExitProcedure saved_by_second = nullptr;
void FirstExit() { std::fputs("first;", stderr); }
// A procedure on the chain must put its predecessor back with SetExitProc, or the chain ends with
// it.
void SecondExit() {
  std::fprintf(stderr, "second(code %d);", ExitCode());
  SetExitProc(saved_by_second);
}
// The predecessor is put back before Halt, because nothing after Halt runs. The new code 9
// replaces the one the program ended with.
void HaltingExit() {
  std::fputs("halting;", stderr);
  SetExitProc(saved_by_second);
  Halt(9);
}

TEST_F(RunTimeDeathTest, HaltRunsTheChainFromTheHeadAndExitsWithTheCode) {
  SetExitProc(FirstExit);
  saved_by_second = GetExitProc();
  SetExitProc(SecondExit);
  // The anchors make this the entire error output, so each procedure ran once, the newest first.
  EXPECT_EXIT(Halt(3), testing::ExitedWithCode(3), "^second\\(code 3\\);first;$");
}

TEST_F(RunTimeDeathTest, HaltInsideAnExitProcedureGoesOnWithTheRestOfTheChain) {
  SetExitProc(FirstExit);
  saved_by_second = GetExitProc();
  SetExitProc(HaltingExit);
  EXPECT_EXIT(Halt(0), testing::ExitedWithCode(9), "^halting;first;$");
}

TEST_F(RunTimeTest, ChainWithoutEndingTheProcess) {
  // Static, so that the lambda needs no capture and converts to a plain function pointer.
  static int runs = 0;
  runs = 0;
  SetExitProc([] { ++runs; });
  RunExitChain();
  RunExitChain();
  // Each procedure is taken off the chain when it runs, so the second pass finds nothing.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(GetExitProc(), nullptr);
}

}  // namespace
}  // namespace platform

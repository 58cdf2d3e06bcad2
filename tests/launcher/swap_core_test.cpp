// The swap core against a program in DOS memory and a child that overwrites
// every byte it is given: the image must come back byte for byte, through
// EMS and through the swap file, and a store that does not come back ends
// the process with its exit code.
#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

#include <filesystem>

#include "launcher/swap_core.h"
#include "launcher_fixture.h"
#include "tests/support/host_conditions.h"
#include "platform/bios/ems.h"
#include "platform/cpu.h"
#include "platform/dos/dos_dispatch.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/machine.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_control.h"

namespace launcher_test {
namespace {

using launcher::SwapCore;
using platform::FarPointer;

constexpr char SwapName[] = "C:\\qzswap1.$$$";

enum class Store { Ems, File };

// No umask for one test: the swap file shows the mode it was created with.
struct ClearedUmask {
  // One call does both jobs: umask sets the new mask and returns the old one, which the destructor
  // puts back.
  mode_t saved = umask(0);
  ~ClearedUmask() { umask(saved); }
};

// Gives the end pointer in normalized form, whole paragraphs in the segment and the rest in the
// offset: 40,000 bytes add 2,500 paragraphs and leave offset 0. The offset of the area's start is
// not added in, so the count runs from the start of its segment.
FarPointer AreaEnd(std::uint32_t bytes) {
  const FarPointer start = launcher::SwapAreaStart();
  return FarPointer{static_cast<std::uint16_t>(start.segment + bytes / 16), static_cast<std::uint16_t>(bytes % 16)};
}

// The arena header lies one paragraph below the program's prefix and holds the block's size in
// paragraphs as the word at offset 3.
std::uint16_t ProgramBlockParagraphs() {
  return platform::PeekWord(static_cast<std::uint16_t>(platform::PrefixSegment() - 1), 3);
}

class SwapCoreTest : public LauncherTest {
 protected:
  // CHILD.EXE must exist on the host for Run to find it; the test of a failed load names a file
  // that does not.
  void SetUp() override {
    LauncherTest::SetUp();
    StartProgram(60000);
    MakeFile("CHILD.EXE", std::string(70000, 'C'));
  }
  // InitSwap chooses EMS by itself when it can, so the file is forced by switching UseEms off
  // first. Both flags are checked, so that a quiet fallback to the file cannot pass for an EMS
  // case.
  void Prepare(Store store, std::uint32_t bytes) {
    if (store == Store::File) SwapCore().UseEms = false;
    ASSERT_TRUE(launcher::InitSwap(AreaEnd(bytes), SwapName));
    ASSERT_EQ(SwapCore().EmsInUse, store == Store::Ems);
    ASSERT_EQ(SwapCore().SwapFileInUse, store == Store::File);
  }
  std::uint16_t Run(const char* params = "") { return launcher::RunSwapped("C:\\CHILD.EXE", params); }
};

// Sizes: a last piece of 7,232 bytes; exactly one file piece (two EMS pages);
// the whole program up to its heap top.
struct RoundTrip {
  const char* name;
  Store store;
  std::uint32_t bytes;  // 0: up to the heap top
  // Pages expected on the EMS handle; 0 has the test work them out from the size. File cases do
  // not read it.
  int ems_pages;
};

void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

class SwapRoundTrip : public SwapCoreTest, public ::testing::WithParamInterface<RoundTrip> {};

// Prepares the store, copies the area, lets the child overwrite it and compares. The rest checks
// that the run left nothing else changed: the size of the program's block, the interrupt mask
// depth and the arena. The shutdown must then release whichever store was used.
TEST_P(SwapRoundTrip, ImageComesBackByteForByte) {
  const RoundTrip& c = GetParam();
  const std::uint32_t bytes =
      c.bytes ? c.bytes
              : static_cast<std::uint32_t>(launcher::GetPointerDistance(platform::HeapPointer(), launcher::SwapAreaStart()));
  Prepare(c.store, bytes);
  if (c.store == Store::Ems) {
    // Rounds up to whole 16 KB pages: 40,000 bytes need 3, while 32,768 bytes fill exactly 2 and
    // must not take a third.
    const int pages = c.ems_pages ? c.ems_pages : static_cast<int>((bytes + 16383) / 16384);
    EXPECT_EQ(platform::EmsHandlePages(SwapCore().EmsHandle), pages);
  }
  const std::vector<std::uint8_t> before = AreaBytes(bytes);
  // The block is made smaller for the run to give the child room, so its size is noted here and
  // must be the same afterwards.
  const std::uint16_t paragraphs = ProgramBlockParagraphs();

  EXPECT_EQ(Run("ONE TWO"), 0);
  ASSERT_EQ(child.runs, 1);
  EXPECT_TRUE(child.image_overwritten) << "the child got the memory above the resident stub";
  EXPECT_EQ(child.run.arguments, (std::vector<std::string>{"ONE", "TWO"}));
  EXPECT_TRUE(AreaBytes(bytes) == before) << "the swapped area differs after the run";
  EXPECT_EQ(ProgramBlockParagraphs(), paragraphs);
  // Every masking of interrupts during the swap must be matched by an unmasking; a depth above 0
  // would leave them masked for the program.
  EXPECT_EQ(platform::InterruptMaskDepth(), 0);
  std::vector<platform::ArenaEntry> arena;
  ASSERT_TRUE(platform::WalkArena(arena));
  EXPECT_EQ(arena.back().owner, platform::ArenaFree) << "the child's blocks are freed";
  if (c.store == Store::File) {
    EXPECT_EQ(std::filesystem::file_size(swap_file_host), launcher::SwapFileHeaderBytes + bytes);
    EXPECT_EQ(ReadHost("qzswap1.$$$").substr(0, launcher::SwapFileMagicBytes),
              std::string(launcher::SwapFileMagic, launcher::SwapFileMagicBytes))
        << "the header tells the file for a swap file of this system";
    std::uint8_t attributes = 0;
    ASSERT_EQ(platform::DosGetAttributes(SwapName, attributes), 0);
    // Bits 02h and 04h are tested through a mask, so other attributes such as archive may be set
    // as well.
    EXPECT_EQ(attributes & 0x06, 0x06) << "hidden and system";
  }

  launcher::ShutdownSwap();
  EXPECT_FALSE(SwapCore().EmsInUse || SwapCore().SwapFileInUse);
  EXPECT_EQ(platform::EmsOpenHandles(), 0);
  EXPECT_FALSE(HostExists("qzswap1.$$$"));
}

INSTANTIATE_TEST_SUITE_P(Stores, SwapRoundTrip,
                         ::testing::Values(RoundTrip{"Ems40000", Store::Ems, 40000, 3},
                                           RoundTrip{"Ems32768", Store::Ems, 32768, 2},
                                           RoundTrip{"EmsWhole", Store::Ems, 0, 0},
                                           RoundTrip{"File40000", Store::File, 40000, 0},
                                           RoundTrip{"File32768", Store::File, 32768, 0},
                                           RoundTrip{"FileWhole", Store::File, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The swap file moves in 32 KB pieces, the last one shorter, each a segment further on.
struct Transfer {
  // One DOS read or write as it was requested: the function number, the byte count from CX and the
  // buffer address from DS:DX.
  std::uint8_t function;
  std::uint16_t count, segment, offset;
  // Comparing the vectors of transfers in the test needs this operator.
  bool operator==(const Transfer&) const = default;
};
// Both logging handlers append here, so the list also keeps the order of writes relative to reads.
std::vector<Transfer> transfers;
// The handlers that were in place before, to which the logging ones pass each call on so that the
// data really moves.
platform::InterruptHandler dos_write = nullptr, dos_read = nullptr;
// The request is logged before it is passed on, while the registers still hold what the caller put
// there.
void LoggedWrite(platform::Registers& regs) {
  transfers.push_back({0x40, regs.cx, regs.ds, regs.dx});
  dos_write(regs);
}
void LoggedRead(platform::Registers& regs) {
  transfers.push_back({0x3F, regs.cx, regs.ds, regs.dx});
  dos_read(regs);
}

TEST_F(SwapCoreTest, SwapFileIsWrittenAndReadInPiecesOf32K) {
  // Comes before the handlers are replaced, because making the swap file writes it to its end and
  // those writes would be logged too.
  Prepare(Store::File, 40000);
  transfers.clear();
  // Both handlers must be fetched before either is replaced; fetched afterwards, a logging handler
  // would call itself without end.
  dos_write = platform::GetDosFunction(0x40);
  dos_read = platform::GetDosFunction(0x3F);
  platform::SetDosFunction(0x40, LoggedWrite);
  platform::SetDosFunction(0x3F, LoggedRead);
  EXPECT_EQ(Run(), 0);
  const std::uint16_t first = launcher::SwapAreaStart().segment;
  // 32,768 bytes are 800h paragraphs, so the second piece starts that much further on with offset
  // 0. It holds the remaining 40,000 - 32,768 = 7,232 bytes.
  const auto second = static_cast<std::uint16_t>(first + 0x800);
  EXPECT_EQ(transfers, (std::vector<Transfer>{{0x40, 32768, first, 0},
                                              {0x40, 7232, second, 0},
                                              {0x3F, 32768, first, 0},
                                              {0x3F, 7232, second, 0}}));
}

// Covers a program that is not found and one that is found but refused at the start. Both times
// the DOS error comes back as the result with the image restored, and the second run uses the same
// store without another InitSwap.
TEST_F(SwapCoreTest, FailedLoadReportsTheDosErrorWithTheImageBack) {
  Prepare(Store::Ems, 40000);
  const std::vector<std::uint8_t> before = AreaBytes(40000);
  EXPECT_EQ(launcher::RunSwapped("C:\\MISSING.EXE", ""), 2);
  EXPECT_TRUE(AreaBytes(40000) == before);
  child_act = ChildAct::RefuseToStart;
  child_error = 11;
  EXPECT_EQ(Run(), 11);
  EXPECT_TRUE(AreaBytes(40000) == before);
}

// InitSwap is not called here. The result 1 is the same one that a failed save or a refused shrink
// gives below.
TEST_F(SwapCoreTest, NoStoreRunsNothing) {
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(child.runs, 0);
}

// Save failures: nothing runs and nothing in memory has changed.
int short_writes = 0;
// Answers as DOS does when a disk is full: carry is clear and only the count in AX tells that a
// byte is missing. A caller that tests the carry alone would take the piece as saved.
void ShortWrite(platform::Registers& regs) {
  ++short_writes;
  regs.ax = static_cast<std::uint16_t>(regs.cx - 1);
  regs.SetCarry(false);
}
// Stands in for function 4Ah, which resizes a memory block, and fails with error 8, not enough
// memory.
void RefuseResize(platform::Registers& regs) { platform::DosFail(regs, 8); }

TEST_F(SwapCoreTest, ShortWriteWhileSavingRunsNothingAndTheFileGoesAtShutdown) {
  // The store has to be ready before ShortWrite goes in, since InitSwap writes the file itself and
  // would fail on it.
  Prepare(Store::File, 40000);
  const std::vector<std::uint8_t> before = AreaBytes(40000);
  short_writes = 0;
  platform::SetDosFunction(0x40, ShortWrite);
  EXPECT_EQ(Run(), 1);
  // The 40,000 bytes would take two pieces; a count of 1 shows that the second was not tried.
  EXPECT_EQ(short_writes, 1) << "the save stops at the first short piece";
  EXPECT_EQ(child.runs, 0);
  EXPECT_TRUE(AreaBytes(40000) == before);
  launcher::ShutdownSwap();
  EXPECT_FALSE(HostExists("qzswap1.$$$"));
}

TEST_F(SwapCoreTest, EmsMapErrorWhileSavingRunsNothing) {
  Prepare(Store::Ems, 40000);
  // Lets one mapping succeed. The area takes three pages, so the failure falls in the middle of
  // the save.
  platform::EmsTestFaults().maps_before_failure = 1;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(child.runs, 0);
}

TEST_F(SwapCoreTest, RefusedShrinkRunsNothing) {
  Prepare(Store::Ems, 40000);
  const std::uint16_t paragraphs = ProgramBlockParagraphs();
  platform::SetDosFunction(0x4A, RefuseResize);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(child.runs, 0);
  // The refused resize must leave the size word in the arena header as it was.
  EXPECT_EQ(ProgramBlockParagraphs(), paragraphs);
}

// InitSwap's choice of store.
TEST_F(SwapCoreTest, EmsWithoutAllocationFallsBackToTheFile) {
  // InitSwap still succeeds in this case, because the file takes over as the store.
  platform::EmsTestFaults().refuse_allocation = true;
  ASSERT_TRUE(launcher::InitSwap(AreaEnd(40000), SwapName));
  EXPECT_FALSE(SwapCore().EmsInUse);
  EXPECT_TRUE(SwapCore().SwapFileInUse);
}

TEST_F(SwapCoreTest, EmsWithoutPageFrameFreesItsPagesAndSwapsToTheFile) {
  platform::EmsTestFaults().no_page_frame = true;
  ASSERT_TRUE(launcher::InitSwap(AreaEnd(40000), SwapName));
  // The pages are allocated before the missing frame is noticed, so they have to be given back on
  // the way to the file.
  EXPECT_EQ(platform::EmsOpenHandles(), 0);
  EXPECT_TRUE(SwapCore().SwapFileInUse);
  const std::vector<std::uint8_t> before = AreaBytes(40000);
  EXPECT_EQ(Run(), 0);
  // The resident block has its own flag for the store, and it must agree with the one really used
  // or the image would be looked for in the wrong place.
  EXPECT_FALSE(launcher::ResidentBlock().SwappedToEms);
  EXPECT_TRUE(AreaBytes(40000) == before);
}

// The second call asks for 50,000 bytes. The old size, the old handle and a count of one open
// handle show that it was refused before it changed or allocated anything.
TEST_F(SwapCoreTest, SecondInitSwapChangesNothing) {
  Prepare(Store::Ems, 40000);
  const std::uint16_t handle = SwapCore().EmsHandle;
  EXPECT_FALSE(launcher::InitSwap(AreaEnd(50000), SwapName));
  EXPECT_EQ(SwapCore().SwapSize, 40000);
  EXPECT_EQ(SwapCore().EmsHandle, handle);
  EXPECT_EQ(platform::EmsOpenHandles(), 1);
}

TEST_F(SwapCoreTest, RefusesAnEmptyAreaAndAnEmptyNameWithoutEms) {
  EXPECT_FALSE(launcher::InitSwap(launcher::SwapAreaStart(), SwapName));
  EXPECT_FALSE(launcher::InitSwap(FarPointer{0x0100, 0}, SwapName));
  // With EMS allowed, the area could go there and the empty name would not be put to the test.
  SwapCore().UseEms = false;
  EXPECT_FALSE(launcher::InitSwap(AreaEnd(40000), ""));
  EXPECT_FALSE(SwapCore().StoreReady);
}

// A create that fails prepares no store and keeps the DOS error; a file
// that stood there already (another reader's live swap file, or not a swap
// file at all) is neither replaced nor deleted at shutdown.
struct Refusal {
  const char* name;
  const char* swap_name;
  // Puts a file under the swap name before InitSwap is called.
  bool taken;
  // The DOS error of the failed create, which InitSwap leaves in SwapFileHandle where a handle
  // would otherwise be.
  std::uint16_t error;
};

void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

class SwapFileRefused : public SwapCoreTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SwapFileRefused, NoStoreAndWhatStoodThereStays) {
  const Refusal& c = GetParam();
  if (c.taken) MakeFile("qzswap1.$$$", "another reader's memory");
  SwapCore().UseEms = false;
  EXPECT_FALSE(launcher::InitSwap(AreaEnd(40000), c.swap_name));
  EXPECT_FALSE(SwapCore().SwapFileInUse);
  EXPECT_EQ(SwapCore().SwapFileHandle, c.error);
  // Called although nothing was prepared: the shutdown may erase only a file that InitSwap made,
  // not whatever has the name.
  launcher::ShutdownSwap();
  if (c.taken) {
    EXPECT_EQ(ReadHost("qzswap1.$$$"), "another reader's memory");
  }
}

INSTANTIATE_TEST_SUITE_P(Creates, SwapFileRefused,
                         ::testing::Values(Refusal{"MissingDirectory", "C:\\NODIR\\qzswap1.$$$", false, 3},
                                           Refusal{"NameTaken", SwapName, true, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwapCoreTest, SwapFileIsReadableAndWritableByTheUserOnly) {
  // Must come before the file is made, or the usual umask could remove permission bits and hide a
  // mode that is too wide.
  const ClearedUmask cleared;
  Prepare(Store::File, 40000);
  struct stat info {};
  ASSERT_EQ(stat(swap_file_host.c_str(), &info), 0);
  // The mask drops the file type and keeps the permission, set-user, set-group and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u) << "it holds the whole memory image";
}

// A drive as function 36h describes it.
struct Geometry {
  // Sectors per cluster, free clusters and bytes per sector; their product is the free space.
  // FFFFh in AX means that the drive is invalid.
  std::uint16_t ax, bx, cx;
};
Geometry geometry;
// Drives count from 1 for A:, so 3 is C:. The -1 stands until a drive has been asked about.
int asked_drive = -1;
// DL has to be read first, because DX is overwritten with the total number of clusters, which
// plays no part in the free space.
void FakeDiskFree(platform::Registers& regs) {
  asked_drive = regs.Dl();
  regs.ax = geometry.ax;
  regs.bx = geometry.bx;
  regs.cx = geometry.cx;
  regs.dx = 100;
}

struct FreeSpace {
  const char* name;
  Geometry geometry;
  // Signed, because -1 is the answer for an invalid drive.
  std::int32_t free_bytes;
  bool file_taken;  // for a 40,000-byte area
};

void PrintTo(const FreeSpace& c, std::ostream* out) { *out << c.name; }

class SwapFileSpace : public SwapCoreTest, public ::testing::WithParamInterface<FreeSpace> {};

// The comparison is strict: with exactly 40,000 bytes free the area is refused, with 40,001 the
// file is made.
TEST_P(SwapFileSpace, FileOnlyWhenFreeBytesExceedTheArea) {
  const FreeSpace& c = GetParam();
  geometry = c.geometry;
  platform::SetDosFunction(0x36, FakeDiskFree);
  EXPECT_EQ(launcher::GetDriveFreeBytes(3), c.free_bytes);
  SwapCore().UseEms = false;
  EXPECT_EQ(launcher::InitSwap(AreaEnd(40000), SwapName), c.file_taken);
  EXPECT_EQ(asked_drive, 3) << "C: from the name";
  EXPECT_EQ(HostExists("qzswap1.$$$"), c.file_taken);
}

// In ClustersOf64K one cluster is 128 * 512 = 65,536 bytes, a product that would wrap to 0 in 16
// bits and make the drive look full.
INSTANTIATE_TEST_SUITE_P(
    Drives, SwapFileSpace,
    ::testing::Values(FreeSpace{"Equal", {1, 1, 40000}, 40000, false},
                      FreeSpace{"OneMore", {1, 1, 40001}, 40001, true},
                      FreeSpace{"ClustersOf64K", {128, 1, 512}, 65536, true},
                      FreeSpace{"InvalidDrive", {0xFFFF, 0, 0}, -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A swap file is written to its end when it is made: one the host stops
// part way (here a file size limit; a quota or a disk that fills alike)
// prepares no store and is gone again. Short writes fail the same way.
TEST_F(SwapCoreTest, SwapFileThatCannotBeWrittenToItsEndIsErased) {
  SwapCore().UseEms = false;
  {
    // The limit stops the file within its first 32 KB piece. The inner block lifts it again before
    // the checks and the second half of the test.
    const test_support::FileSizeLimit limit(20000);
    EXPECT_FALSE(launcher::InitSwap(AreaEnd(40000), SwapName));
  }
  EXPECT_FALSE(SwapCore().SwapFileInUse || SwapCore().StoreReady);
  EXPECT_FALSE(HostExists("qzswap1.$$$"));

  short_writes = 0;
  const platform::InterruptHandler write = platform::GetDosFunction(0x40);
  platform::SetDosFunction(0x40, ShortWrite);
  EXPECT_FALSE(launcher::InitSwap(AreaEnd(40000), SwapName));
  // The real handler has to be back for the last InitSwap, which must be able to write its file.
  platform::SetDosFunction(0x40, write);
  EXPECT_EQ(short_writes, 1);
  EXPECT_FALSE(HostExists("qzswap1.$$$"));
  EXPECT_TRUE(launcher::InitSwap(AreaEnd(40000), SwapName)) << "nothing is left prepared to stand in the way";
}

TEST_F(SwapCoreTest, DriveIsTheCurrentOneWhenTheNameHasNone) {
  // Gives 8 * 1000 * 512 = 4,096,000 free bytes, so space does not decide the outcome and the
  // drive asked about is what counts.
  geometry = {8, 1000, 512};
  platform::SetDosFunction(0x36, FakeDiskFree);
  SwapCore().UseEms = false;
  EXPECT_TRUE(launcher::InitSwap(AreaEnd(40000), "qzswap1.$$$"));
  EXPECT_EQ(asked_drive, 3);
  // InitSwap refuses while a store is prepared, so the first one has to go before the second name
  // is tried.
  launcher::ShutdownSwap();
  launcher::InitSwap(AreaEnd(40000), "a:qzswap1.$$$");
  EXPECT_EQ(asked_drive, 1) << "the drive letter of the name, upper-cased";
}

TEST_F(SwapCoreTest, ExitChainReleasesAPreparedStore) {
  // Static, because the lambda captures nothing and could not reach an ordinary local variable. It
  // is set to 0 again below so that a repeated run of the test counts afresh.
  static int earlier = 0;
  earlier = 0;
  platform::SetExitProc([] { ++earlier; });
  // Comes after the other exit procedure is set, so the swap exit must pass control on to it: the
  // count of 1 shows that it was kept and ran once.
  launcher::InstallSwapExit();
  Prepare(Store::File, 40000);
  ASSERT_TRUE(HostExists("qzswap1.$$$"));
  platform::RunExitChain();
  EXPECT_EQ(earlier, 1);
  EXPECT_FALSE(SwapCore().SwapFileInUse);
  EXPECT_FALSE(HostExists("qzswap1.$$$"));
}

// A store that does not come back, or a block that cannot grow back: the
// process ends at once with the code that says which.
struct Unrestorable {
  const char* name;
  Store store;
  ChildAct act;
  // Mappings allowed before one fails; -1 injects no failure.
  int maps_before_failure;
  int exit_code;
};

void PrintTo(const Unrestorable& c, std::ostream* out) { *out << c.name; }

class SwapRestoreFailure : public SwapCoreTest, public ::testing::WithParamInterface<Unrestorable> {};

// The whole run happens in a child process, as its end is the expected result. The pattern asks
// for an empty stderr, so the case fails if the exit chain runs or if Run returns, each of which
// writes a text there.
TEST_P(SwapRestoreFailure, EndsTheProcessWithItsExitCode) {
  // In this style the child process is forked from the test as it stands, with the program of the
  // fixture already set up.
  GTEST_FLAG_SET(death_test_style, "fast");
  const Unrestorable& c = GetParam();
  EXPECT_EXIT(
      {
        Prepare(c.store, 40000);
        child_act = c.act;
        platform::EmsTestFaults().maps_before_failure = c.maps_before_failure;
        static int chain_runs = 0;
        platform::SetExitProc([] { ++chain_runs; std::fputs("exit chain ran", stderr); });
        Run();
        std::fputs("returned", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(c.exit_code), "^$");
}

// The codes name what was lost: 253 the EMS copy, 254 the swap file, 255 the room to grow back,
// which a child that stays resident keeps occupied. In EmsMapFailsOnRestore, saving 40,000 bytes
// uses up the three allowed mappings, one for each page, so the first mapping of the restore
// fails.
INSTANTIATE_TEST_SUITE_P(
    Faults, SwapRestoreFailure,
    ::testing::Values(Unrestorable{"EmsHandleFreed", Store::Ems, ChildAct::FreeEmsHandle, -1, 253},
                      Unrestorable{"EmsPageChanged", Store::Ems, ChildAct::CorruptEmsPage, -1, 253},
                      Unrestorable{"EmsMapFailsOnRestore", Store::Ems, ChildAct::Nothing, 3, 253},
                      Unrestorable{"FileTruncated", Store::File, ChildAct::TruncateSwapFile, -1, 254},
                      Unrestorable{"FileChanged", Store::File, ChildAct::CorruptSwapFile, -1, 254},
                      Unrestorable{"ChildStaysResident", Store::Ems, ChildAct::StayResident, -1, 255}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace launcher_test

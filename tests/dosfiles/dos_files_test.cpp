/*
 * Runs DOS file services against a directory on the host and checks both the DOS answer and what
 * is left on disk. The first tests call the services as functions, which return a DOS error
 * number, 0 for success, and give results through reference parameters. The later ones go through
 * int 21h, with names and buffers in emulated memory and errors reported in registers. Relative
 * DOS names resolve in the host directory work. Write faults, settings and the file mode mask
 * reach beyond one test, so a test that changes them sets them back.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "file_fixture.h"
#include "platform/cpu.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_int21.h"
#include "platform/machine/machine.h"
#include "platform/memory.h"
#include "platform/terminal/recorder.h"
#include "tests/support/host_conditions.h"

namespace dosfiles_test {
namespace {

using namespace platform;

class DosFilesTest : public FileFixture {
 protected:
  // Fatal gtest checks need a function returning void, so a failed open is recorded here and the
  // caller goes on with whatever handle value it gets.
  std::uint16_t OpenOrFail(const std::string& name, std::uint8_t mode) {
    std::uint16_t handle = 0;
    EXPECT_EQ(DosOpen(name, mode, handle), 0) << name;
    return handle;
  }
};

// The numbers are the standard DOS ones: 2 file not found, 3 path not found, 5 access denied, 6
// invalid handle, 12 invalid access mode, 15 invalid drive. A missing name in an existing
// directory gives 2, while a missing directory gives 3, even for a create.
TEST_F(DosFilesTest, EachFaultGivesItsDosError) {
  MakeFile("work/readonly.txt", "r");
  MakeReadOnly("work/readonly.txt");
  MakeFile("work/plain.txt", "p");
  MakeDir("work/folder");
  struct Case {
    const char* label;
    std::function<int()> operation;
    int error;
  };
  std::uint16_t h = 0;
  std::uint8_t attributes = 0;
  const Case cases[] = {
      {"open a missing file", [&] { return DosOpen("absent.txt", OpenRead, h); }, 2},
      {"open in a missing directory", [&] { return DosOpen("nodir\\x.txt", OpenRead, h); }, 3},
      {"create in a missing directory", [&] { return DosCreate("nodir\\x.txt", 0, h); }, 3},
      {"open a directory", [&] { return DosOpen("folder", OpenRead, h); }, 5},
      {"create over a directory", [&] { return DosCreate("FOLDER", 0, h); }, 5},
      {"open read-only for writing", [&] { return DosOpen("readonly.txt", OpenWrite, h); }, 5},
      {"open read-only for both", [&] { return DosOpen("readonly.txt", OpenReadWrite, h); }, 5},
      {"create over a read-only file", [&] { return DosCreate("readonly.txt", 0, h); }, 5},
      {"delete a read-only file", [&] { return DosDelete("readonly.txt"); }, 5},
      {"delete a directory", [&] { return DosDelete("folder"); }, 5},
      {"delete a missing file", [&] { return DosDelete("absent.txt"); }, 2},
      {"delete in a missing directory", [&] { return DosDelete("nodir\\absent.txt"); }, 3},
      {"open on a missing drive", [&] { return DosOpen("Q:\\x.txt", OpenRead, h); }, 15},
      {"bad access mode", [&] { return DosOpen("plain.txt", 3, h); }, 12},
      {"attributes of a missing file", [&] { return DosGetAttributes("absent.txt", attributes); }, 2},
      {"close a handle never opened", [&] { return DosClose(17); }, 6},
      {"close beyond the table", [&] { return DosClose(400); }, 6},
      {"duplicate a free handle", [&] { return DosDuplicate(19, h); }, 6},
      {"read a write-only handle",
       [&] {
         std::uint16_t w = OpenOrFail("plain.txt", OpenWrite);
         char byte;
         std::uint16_t done;
         const int e = DosRead(w, &byte, 1, done);
         // Closed before the error is returned, so the case leaves no handle behind.
         DosClose(w);
         return e;
       },
       5},
      {"write a read-only handle",
       [&] {
         std::uint16_t r = OpenOrFail("plain.txt", OpenRead);
         std::uint16_t done;
         const int e = DosWrite(r, "x", 1, done);
         DosClose(r);
         return e;
       },
       5},
  };
  for (const auto& c : cases) EXPECT_EQ(c.operation(), c.error) << c.label;
  // The refused operations must not have touched the contents; a create that truncated first and
  // checked for read-only afterwards would leave an empty file.
  EXPECT_EQ(ReadHost("work/readonly.txt"), "r");
  EXPECT_EQ(ReadHost("work/plain.txt"), "p");
}

TEST_F(DosFilesTest, TheHandleTableRunsOut) {
  MakeFile("work/a.txt", "a");
  std::vector<std::uint16_t> opened;
  std::uint16_t handle = 0;
  int error = 0;
  while ((error = DosOpen("a.txt", OpenRead, handle)) == 0 && opened.size() < 100) opened.push_back(handle);
  // The limit of 100 ends the loop should the table not run out; the error is then still 0 and
  // this check fails.
  EXPECT_EQ(error, 4);
  EXPECT_EQ(opened.size(), static_cast<std::size_t>(MaxHandles - 5)) << "handles 0..4 are the standard devices";
  EXPECT_EQ(std::set<std::uint16_t>(opened.begin(), opened.end()).size(), opened.size());
  // With the table full, the handle closed here is the single free one, so the next open has to
  // return it.
  EXPECT_EQ(DosClose(opened.back()), 0);
  EXPECT_EQ(DosOpen("a.txt", OpenRead, handle), 0);
  EXPECT_EQ(handle, opened.back()) << "the lowest free handle is taken again";
}

TEST_F(DosFilesTest, ReadWriteSeekAndTruncateByZeroWrite) {
  std::uint16_t handle = 0;
  ASSERT_EQ(DosCreate("data.bin", 0, handle), 0);
  EXPECT_GE(handle, 5);
  std::uint16_t done = 0;
  EXPECT_EQ(DosWrite(handle, "0123456789", 10, done), 0);
  EXPECT_EQ(done, 10);
  std::uint32_t position = 0;
  // Four bytes back from the end of ten is position 6, and the zero-length write cuts the file
  // there, leaving "012345".
  EXPECT_EQ(DosSeek(handle, SeekFromEnd, -4, position), 0);
  EXPECT_EQ(position, 6u);
  EXPECT_EQ(DosWrite(handle, "", 0, done), 0);  // cuts the file here
  EXPECT_EQ(ReadHost("work/data.bin"), "012345");
  EXPECT_EQ(DosSeek(handle, SeekFromStart, 2, position), 0);
  char buffer[16] = {};
  EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, done), 0);
  EXPECT_EQ(std::string(buffer, done), "2345");
  EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, done), 0);
  EXPECT_EQ(done, 0) << "the end of a file reads no bytes and no error";
  EXPECT_EQ(DosSeek(handle, 3, 0, position), 1);
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(DosClose(handle), 6);
}

TEST_F(DosFilesTest, ADuplicateSharesThePosition) {
  std::uint16_t handle = 0, copy = 0;
  ASSERT_EQ(DosCreate("dup.txt", 0, handle), 0);
  ASSERT_EQ(DosDuplicate(handle, copy), 0);
  EXPECT_NE(copy, handle);
  std::uint16_t done = 0;
  // The writes take turns through both handles. With a position of its own, the copy would put
  // "cd" over "ab" at the start. Closing the copy must also leave the first handle usable for
  // "ef".
  DosWrite(handle, "ab", 2, done);
  DosWrite(copy, "cd", 2, done);
  EXPECT_EQ(DosClose(copy), 0);
  DosWrite(handle, "ef", 2, done);
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(ReadHost("work/dup.txt"), "abcdef");
}

TEST_F(DosFilesTest, AFullDiskWritesFewerBytesWithoutAnError) {
  std::uint16_t handle = 0;
  ASSERT_EQ(DosCreate("small.dsk", 0, handle), 0);
  std::uint16_t done = 99;
  {
    // The inner block ends the life of this object before the file is closed and read back.
    const test_support::FileSizeLimit disk_of(2);
    EXPECT_EQ(DosWrite(handle, "abc", 3, done), 0);
  }
  EXPECT_EQ(done, 2);
  DosClose(handle);
  EXPECT_EQ(ReadHost("work/small.dsk"), "ab");
}

// The write faults a test sets: a full disk stops a write short and leaves
// room again once the file is cut back; a failing write writes nothing and
// the next one works.
TEST_F(DosFilesTest, WriteFaultsFailAsTheHostFileSystemWould) {
  struct FaultCase {
    const char* name;
    DosWriteFaults faults;
    std::vector<std::uint16_t> written;  // bytes each write of "abcdef" takes
    std::string file;
  };
  // A disk full at 8 takes six bytes, then two, then none. A failing write also returns 0 as its
  // error and shows by its count of 0, so a caller has to compare the count with what it asked
  // for.
  const std::vector<FaultCase> cases = {
      {"full at 8 bytes", {.full_at = 8}, {6, 2, 0}, "abcdefab"},
      {"the second write fails", {.failing_write = 2, .error = EIO}, {6, 0, 6}, "abcdefabcdef"},
  };
  for (const auto& c : cases) {
    std::uint16_t handle = 0;
    ASSERT_EQ(DosCreate("faulty.txt", 0, handle), 0) << c.name;
    SetDosWriteFaults(c.faults);
    for (std::size_t i = 0; i < c.written.size(); ++i) {
      std::uint16_t done = 99;
      EXPECT_EQ(DosWrite(handle, "abcdef", 6, done), 0) << c.name << ", write " << i + 1;
      EXPECT_EQ(done, c.written[i]) << c.name << ", write " << i + 1;
    }
    EXPECT_EQ(ReadHost("work/faulty.txt"), c.file) << c.name;
    // A cut still works, and what it freed takes bytes again.
    std::uint32_t at = 0;
    // Cutting back to 2 bytes leaves room under the limit of 8 again, and the write set to fail
    // has already gone by, so neither fault stops "XY" here.
    DosSeek(handle, SeekFromStart, 2, at);
    std::uint16_t done = 0;
    EXPECT_EQ(DosWrite(handle, "", 0, done), 0) << c.name;
    EXPECT_EQ(DosWrite(handle, "XY", 2, done), 0) << c.name;
    EXPECT_EQ(ReadHost("work/faulty.txt"), "abXY") << c.name;
    DosClose(handle);
    // The faults stay in force from one write to the next, so they are cleared for the cases and
    // tests that follow.
    SetDosWriteFaults({});
  }
}

// What DOS writes to a terminal lands on a screen the presenter did not
// draw, which may be the program's own: its next frame repaints it all.
TEST_F(DosFilesTest, WritesToATerminalRepaintTheScreen) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // grantpt and unlockpt have to succeed before the terminal side can be opened by its name.
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal_name = ::ptsname(master);
  ASSERT_EQ(::mkfifo(Host("work/fifo").c_str(), 0644), 0);
  // Opening the FIFO for writing needs a reader, and O_NONBLOCK lets this reader open before there
  // is a writer.
  const int fifo_reader = ::open(Host("work/fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fifo_reader, 0);
  struct TargetCase {
    std::string name;
    bool repaints;
  };
  const std::vector<TargetCase> cases = {
      {terminal_name, true},
      {"fifo", false},
      {"plain.txt", false},
      {"NUL", false},
  };
  std::vector<std::uint8_t> cells(25 * 80 * 2, 0x07);
  terminal::ScreenState screen;
  screen.cells = cells.data();
  terminal::Recorder& recorder = terminal::HeadlessTerminal();
  for (const auto& c : cases) {
    recorder.Reset();
    recorder.Open();
    // The first frame is sent and forgotten, so what the second one sends depends on the write in
    // between. The cells do not change, which leaves a repaint as the reason for a clear-screen
    // sequence.
    recorder.Present(screen);
    recorder.ClearSent();
    std::uint16_t handle = 0;
    ASSERT_EQ(DosCreate(c.name, 0, handle), 0) << c.name;
    std::uint16_t done = 0;
    EXPECT_EQ(DosWrite(handle, "over the screen\r\n", 17, done), 0) << c.name;
    EXPECT_EQ(done, 17) << c.name;
    DosClose(handle);
    recorder.Present(screen);
    EXPECT_EQ(recorder.Sent().find("\x1b[2J") != std::string::npos, c.repaints) << c.name;
  }
  recorder.Reset();
  ::close(fifo_reader);
  ::close(master);
}

TEST_F(DosFilesTest, AttributesFromTheHostAndKeptForTheRun) {
  MakeFile("work/file.txt", "f");
  MakeFile("work/.dotfile", "h");
  MakeDir("work/sub");
  std::uint8_t attributes = 0;
  EXPECT_EQ(DosGetAttributes("FILE.TXT", attributes), 0);
  EXPECT_EQ(attributes, AttrArchive);
  EXPECT_EQ(DosGetAttributes(".dotfile", attributes), 0);
  EXPECT_EQ(attributes, AttrArchive | AttrHidden);
  EXPECT_EQ(DosGetAttributes("sub", attributes), 0);
  EXPECT_EQ(attributes, AttrDirectory);

  // Setting replaces the earlier attributes as a whole: Archive was there before and is gone
  // afterwards.
  EXPECT_EQ(DosSetAttributes("file.txt", AttrReadOnly | AttrHidden | AttrSystem), 0);
  EXPECT_EQ(DosGetAttributes("file.txt", attributes), 0);
  EXPECT_EQ(attributes, AttrReadOnly | AttrHidden | AttrSystem);
  std::uint16_t handle = 0;
  EXPECT_EQ(DosOpen("file.txt", OpenWrite, handle), 5);
  EXPECT_EQ(DosDelete("file.txt"), 5);
  EXPECT_EQ(DosSetAttributes("file.txt", 0), 0);  // as a swap file is cleared before it is deleted
  EXPECT_EQ(DosDelete("file.txt"), 0);
  EXPECT_FALSE(HostExists("work/file.txt"));
  EXPECT_EQ(DosSetAttributes("sub", AttrDirectory), 5);
}

TEST_F(DosFilesTest, CreateWithHiddenAndSystemReplacesAnOldFile) {
  // The old file has a lower-case name on the host, and DOS creates it in capitals. Both mean the
  // same file, so the stale text must be gone under the old name.
  MakeFile("work/qzswap1.$$$", "stale");
  std::uint16_t handle = 0;
  ASSERT_EQ(DosCreate("QZSWAP1.$$$", AttrHidden | AttrSystem, handle), 0);
  std::uint8_t attributes = 0;
  EXPECT_EQ(DosGetAttributes("qzswap1.$$$", attributes), 0);
  EXPECT_EQ(attributes & (AttrHidden | AttrSystem), AttrHidden | AttrSystem);
  EXPECT_EQ(ReadHost("work/qzswap1.$$$"), "");
  DosClose(handle);
}

TEST_F(DosFilesTest, DevicesOpenByName) {
  std::uint16_t handle = 0;
  std::uint16_t done = 0;
  // NUL is recognised by the last part of the name, whatever directory stands before it.
  ASSERT_EQ(DosOpen("C:\\ANY\\WHERE\\NUL", OpenReadWrite, handle), 0);
  EXPECT_TRUE(DosIsDevice(handle));
  EXPECT_EQ(DosWrite(handle, "gone", 4, done), 0);
  EXPECT_EQ(done, 4);
  std::uint16_t info = 0;
  EXPECT_EQ(DosGetDeviceInfo(handle, info), 0);
  EXPECT_NE(info & 0x80, 0) << "a character device";
  EXPECT_EQ(info & 0x2000, 0) << "NUL is no printer";
  DosClose(handle);
  EXPECT_EQ(DosDelete("NUL"), 5);
  for (const char* printer : {"PRN", "lpt1"}) {
    ASSERT_EQ(DosOpen(printer, OpenWrite, handle), 0) << printer;
    EXPECT_EQ(DosGetDeviceInfo(handle, info), 0) << printer;
    EXPECT_EQ(info & 0x2080, 0x2080) << printer << ": a character device that takes output until busy";
    DosClose(handle);
  }

  // The settings are shared with other tests, so the EMS switch is turned on again after the check
  // without it.
  Settings().ems_enabled = true;
  EXPECT_EQ(DosOpen("EMMXXXX0", OpenReadWrite, handle), 0);
  DosClose(handle);
  Settings().ems_enabled = false;
  EXPECT_EQ(DosOpen("EMMXXXX0", OpenReadWrite, handle), 2) << "no EMS driver, no device";
  Settings().ems_enabled = true;
}

TEST_F(DosFilesTest, NamesDosWouldNotCreate) {
  struct NameCase {
    std::string name;
    int error;
    std::string created;  // host name in work/, when made
  };
  // Blanks at either end of a name are dropped, so the file on the host has none. Wildcards, the
  // bar, angle brackets and the double quote are refused with 3, for open as well as for create.
  const NameCase cases[] = {
      {"trail.txt   ", 0, "trail.txt"},
      {"  lead.txt", 0, "lead.txt"},
      {"star*.txt", 3, ""},
      {"q?.txt", 3, ""},
      {"pipe|x.txt", 3, ""},
      {"lt<gt>.txt", 3, ""},
      {"quote\"d.txt", 3, ""},
  };
  for (const auto& c : cases) {
    std::uint16_t handle = 0;
    EXPECT_EQ(DosCreate(c.name, 0, handle), c.error) << c.name;
    if (c.error == 0) {
      DosClose(handle);
      EXPECT_TRUE(HostExists("work/" + c.created)) << c.name;
      EXPECT_EQ(DosOpen(c.name, OpenReadWrite, handle), 0) << "the same blanks are dropped again: " << c.name;
      DosClose(handle);
    } else {
      EXPECT_EQ(DosOpen(c.name, OpenWrite, handle), c.error) << c.name;
    }
  }
  // Listing the directory proves that the refused names left nothing behind, in whatever form they
  // might have been stored.
  std::set<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(Host("work"))) made.insert(entry.path().filename());
  EXPECT_EQ(made, (std::set<std::string>{"lead.txt", "trail.txt"}));
}

// A FIFO or a device node on the host is a device to DOS: it has no
// attributes, is never deleted, and a write to it never waits.
TEST_F(DosFilesTest, FifosAndDeviceNodesAreDevices) {
  ASSERT_EQ(::mkfifo(Host("work/fifo").c_str(), 0644), 0);
  // The link leads to a device node that exists on the host, as making one would need special
  // rights.
  std::filesystem::create_symlink("/dev/null", Host("work/null.lnk"));
  std::uint8_t attributes = 0;
  std::uint16_t handle = 0;
  for (const char* name : {"fifo", "null.lnk"}) {
    EXPECT_EQ(DosGetAttributes(name, attributes), 2) << name;
    EXPECT_EQ(DosDelete(name), 5) << name;
  }
  EXPECT_TRUE(HostExists("work/fifo"));
  EXPECT_TRUE(HostExists("work/null.lnk"));

  EXPECT_EQ(DosCreate("null.lnk", 0, handle), 0);
  EXPECT_TRUE(DosIsDevice(handle));
  DosClose(handle);

  EXPECT_EQ(DosCreate("fifo", 0, handle), 5) << "no reader: the open does not wait for one";
  const int reader = ::open(Host("work/fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(DosCreate("fifo", 0, handle), 0);
  EXPECT_TRUE(DosIsDevice(handle));
  // Blocks of 4096 bytes are written until the FIFO is full. The bound of 100 ends the loop if no
  // write reports an error, and the check after it then fails.
  const std::string block(4096, 'x');
  std::uint16_t done = 0;
  int error = 0;
  int writes = 0;
  for (; writes < 100 && (error = DosWrite(handle, block.data(), 4096, done)) == 0; ++writes) {
  }
  EXPECT_EQ(error, dos_error::NotReady) << "the FIFO is full after " << writes << " blocks";
  EXPECT_LT(done, 4096);
  DosClose(handle);
  ::close(reader);
}

TEST_F(DosFilesTest, FindFirstHonoursTheAttributeMask) {
  MakeFile("work/a.txt", "aaa");
  MakeFile("work/b.doc", "b");
  MakeFile("work/.hidden", "h");
  MakeDir("work/Sub");
  using Names = std::set<std::string>;
  struct Case {
    const char* pattern;
    std::uint8_t mask;
    int error;
    Names names;
  };
  // The mask widens a search: plain files are found with 0, and the hidden and directory bits add
  // to them, while read-only and archive change nothing. A pattern with wildcards that finds
  // nothing gives 18, no more files, but an exact name gives 2. The label bit on its own leaves
  // plain files out.
  const Case cases[] = {
      {"*.*", 0x00, 0, {"a.txt", "b.doc"}},
      {"*.*", AttrReadOnly | AttrArchive, 0, {"a.txt", "b.doc"}},
      {"*.*", AttrDirectory, 0, {".", "..", "a.txt", "b.doc", "Sub"}},
      {"*.*", AttrHidden, 0, {".hidden", "a.txt", "b.doc"}},
      {"*.*", AttrAnyFile, 0, {".", "..", ".hidden", "a.txt", "b.doc", "Sub"}},
      {"*.TXT", AttrAnyFile, 0, {"a.txt"}},
      {"?.DOC", 0x00, 0, {"b.doc"}},
      {"A.TX?", 0x00, 0, {"a.txt"}},
      {"A.TXT??", 0x00, 0, {"a.txt"}},
      {"SUB", 0x00, 2, {}},  // a directory is found only when asked for
      {"SUB", AttrDirectory, 0, {"Sub"}},
      {"*.EXE", AttrAnyFile, 18, {}},
      {"absent.txt", AttrAnyFile, 2, {}},
      {"NODIR\\*.*", AttrAnyFile, 3, {}},
      {"Q:*.*", AttrAnyFile, 15, {}},
      {"*.*", AttrVolumeLabel, 18, {}},  // no label outside a drive's root
  };
  for (const auto& c : cases) {
    // The record carries the search from DosFindFirst to DosFindNext, so one record has to serve a
    // whole search.
    DosFindData data;
    Names names;
    int error = DosFindFirst(c.pattern, c.mask, data);
    EXPECT_EQ(error, c.error) << c.pattern << " mask " << int(c.mask);
    while (error == 0) {
      names.insert(data.name);
      error = DosFindNext(data);
    }
    EXPECT_EQ(error, c.error == 0 ? 18 : c.error) << "a search ends with no more files";
    EXPECT_EQ(names, c.names) << c.pattern << " mask " << int(c.mask);
  }
}

TEST_F(DosFilesTest, FindFirstReportsSizeTimeAndTheLabel) {
  MakeFile("work/sized.txt", std::string(1234, 's'));
  DosFindData data;
  ASSERT_EQ(DosFindFirst("SIZED.TXT", 0, data), 0);
  EXPECT_EQ(data.size, 1234u);
  EXPECT_EQ(data.attributes, AttrArchive);
  // The upper seven bits of a DOS date count years from 1980, so 40 means 2020.
  EXPECT_GE(data.date >> 9, 40) << "a file written now is dated after 2020";
  // The label belongs to the root of a drive, so D: is mapped to the fixture's own root for this
  // search. There is a single label, and the next find ends with 18.
  SetDriveRoot('D', root_);
  ASSERT_EQ(DosFindFirst("D:\\*.*", AttrVolumeLabel, data), 0);
  EXPECT_EQ(data.attributes, AttrVolumeLabel);
  EXPECT_EQ(DosFindNext(data), 18);
}

TEST_F(DosFilesTest, DriveInformation) {
  DosDiskFree free;
  // Drive 0 is the current one, then 1 is A: and 3 is C:, so the 26 below is Z:, which is not
  // mapped either.
  EXPECT_EQ(DosGetDiskFree(0, free), 0);
  EXPECT_EQ(free.bytes_per_sector, 512);
  EXPECT_GT(free.total_clusters, 0);
  EXPECT_LE(free.free_clusters, free.total_clusters);
  EXPECT_EQ(DosGetDiskFree(3, free), 0);  // C:
  EXPECT_EQ(DosGetDiskFree(1, free), 15);  // A: is not mapped
  std::uint8_t descriptor = 0;
  EXPECT_EQ(DosGetMediaDescriptor(0, descriptor), 0);
  EXPECT_EQ(descriptor, 0xF8);
  EXPECT_EQ(DosGetMediaDescriptor(26, descriptor), 15);
}

TEST(DosNameMatchTest, WildcardsAsDosMatchesThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "anything.txt", true}, {"*.*", "noext", true},        {"*.*", "archive.tar.gz", true},
      {"*", "noext", true},          {"*.TXT", "a.txt", true},      {"*.TXT", "a.txt.bak", false},
      {"A?C", "abc", true},          {"A?C", "ac", false},          {"AB??", "ab", true},
      {"AB??.T??", "ab.t", true},    {"qzswap1.$$$", "QZSWAP1.$$$", true},
      {"qzswap1.$$$", "qzswap2.$$$", false}, {"*.EXE", "edit.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DosNameMatches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// No umask for one test: a created file shows the mode it was asked for.
struct ClearedUmask {
  // umask sets the new mask and returns the old one, which the destructor puts back. The mask
  // belongs to the whole process, so the object must have a name and live until the test ends; a
  // temporary would restore it at once.
  mode_t saved = umask(0);
  ~ClearedUmask() { umask(saved); }
};

// The same services through int 21h and the register record.
class Int21Test : public DosFilesTest {
 protected:
  static constexpr std::uint16_t Seg = 0x2000;
  void SetUp() override {
    DosFilesTest::SetUp();
    ResetMachine();
    InstallDosFileFunctions();
  }
  void TearDown() override {
    ResetMachine();
    DosFilesTest::TearDown();
  }
  void PutString(std::uint16_t offset, const std::string& text) {
    // The terminating zero is copied too, since DOS file names end with one.
    std::memcpy(MemoryAt(Seg, offset), text.c_str(), text.size() + 1);
  }
  // Both data segments are set to Seg, so dx can be an offset into it. SI and DI are not passed
  // here; tests of functions that need them fill in a record themselves.
  Registers Call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    Registers regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    regs.ds = Seg;
    regs.es = Seg;
    Intr(0x21, regs);
    return regs;
  }
};

TEST_F(Int21Test, CreateWriteSeekReadClose) {
  PutString(0x100, "REGS.TXT");
  Registers created = Call(0x3C00, 0, 0, 0x100);
  ASSERT_FALSE(created.Carry());
  const std::uint16_t handle = created.ax;
  PutString(0x200, "through registers");
  Registers wrote = Call(0x4000, handle, 17, 0x200);
  EXPECT_FALSE(wrote.Carry());
  EXPECT_EQ(wrote.ax, 17);
  // Function 42h takes the offset in CX:DX and returns the position in DX:AX. Position 8 lies just
  // after "through ", so the read that follows asks for 100 bytes and gets the nine left of 17.
  Registers sought = Call(0x4200, handle, 0, 8);
  EXPECT_FALSE(sought.Carry());
  EXPECT_EQ(sought.ax, 8);
  EXPECT_EQ(sought.dx, 0);
  Registers read = Call(0x3F00, handle, 100, 0x300);
  EXPECT_EQ(read.ax, 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(MemoryAt(Seg, 0x300)), 9), "registers");
  EXPECT_FALSE(Call(0x3E00, handle).Carry());
  Registers closed_again = Call(0x3E00, handle);
  EXPECT_TRUE(closed_again.Carry());
  EXPECT_EQ(closed_again.ax, 6);
  EXPECT_EQ(ReadHost("work/REGS.TXT"), "through registers");
}

// 5Bh creates a file only where nothing of that name stands: a file, a link
// (to a file or to nothing) and a directory are left as they are, with 80.
TEST_F(Int21Test, CreateNewNeverReplacesWhatIsThere) {
  MakeFile("work/victim.txt", "keep me");
  MakeFile("work/taken.$$$", "not ours");
  // A create that followed this link would empty victim.txt, and one that followed the dangling
  // link would make made.txt; the checks at the end look for both.
  ASSERT_EQ(symlink("victim.txt", Host("work/link.$$$").c_str()), 0);
  ASSERT_EQ(symlink("made.txt", Host("work/dangling.$$$").c_str()), 0);
  MakeDir("work/folder.$$$");
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {
      {"fresh.$$$", 0},     {"taken.$$$", 80},    {"TAKEN.$$$", 80},
      {"link.$$$", 80},     {"dangling.$$$", 80}, {"folder.$$$", 80},
  };
  for (const auto& c : cases) {
    PutString(0x100, c.name);
    const Registers regs = Call(0x5B00, 0, AttrHidden | AttrSystem, 0x100);
    EXPECT_EQ(regs.Carry(), c.error != 0) << c.name;
    if (c.error != 0) {
      EXPECT_EQ(regs.ax, c.error) << c.name;
    } else {
      EXPECT_FALSE(Call(0x3E00, regs.ax).Carry()) << c.name;
    }
  }
  EXPECT_TRUE(HostExists("work/fresh.$$$"));
  EXPECT_EQ(ReadHost("work/victim.txt"), "keep me");
  EXPECT_EQ(ReadHost("work/taken.$$$"), "not ours");
  EXPECT_FALSE(HostExists("work/made.txt"));
}

// A file made hidden or system is its owner's alone; the others get what the
// umask leaves.
TEST_F(Int21Test, CreatedFilesModeFollowsItsAttributes) {
  const ClearedUmask cleared;
  struct Case {
    std::uint16_t function;
    const char* name;
    std::uint8_t attributes;
    mode_t mode;
  };
  // With the mask cleared the modes follow from the attributes: 0666 for a plain file, 0600 with
  // hidden or system, and the write bits taken away for read-only, which gives 0444 and 0400.
  const Case cases[] = {
      {0x3C00, "plain.txt", 0, 0666},
      {0x3C00, "hidden.txt", AttrHidden, 0600},
      {0x3C00, "system.txt", AttrSystem, 0600},
      {0x3C00, "readonly.txt", AttrReadOnly, 0444},
      {0x3C00, "hiddenro.txt", AttrHidden | AttrReadOnly, 0400},
      {0x5B00, "plain.$$$", 0, 0666},
      {0x5B00, "swap.$$$", AttrHidden | AttrSystem, 0600},
  };
  for (const auto& c : cases) {
    PutString(0x100, c.name);
    const Registers regs = Call(c.function, 0, c.attributes, 0x100);
    ASSERT_FALSE(regs.Carry()) << c.name;
    Call(0x3E00, regs.ax);
    struct stat info {};
    ASSERT_EQ(stat(Host(std::string("work/") + c.name).c_str(), &info), 0) << c.name;
    EXPECT_EQ(info.st_mode & 07777, c.mode) << c.name;
  }
}

TEST_F(Int21Test, ErrorsComeBackWithCarry) {
  PutString(0x100, "nodir\\x.txt");
  Registers regs = Call(0x3D00, 0, 0, 0x100);
  EXPECT_TRUE(regs.Carry());
  EXPECT_EQ(regs.ax, 3);
  PutString(0x100, "absent.txt");
  regs = Call(0x4300, 0, 0, 0x100);
  EXPECT_TRUE(regs.Carry());
  EXPECT_EQ(regs.ax, 2);
  // Function 36h reports a bad drive by FFFFh in AX. DL holds 11h = 17, and with A: as 1 that is
  // Q:.
  regs = Call(0x3600, 0, 0, 0x0011);  // Q:
  EXPECT_EQ(regs.ax, 0xFFFF);
}

TEST_F(Int21Test, FindFirstFillsTheDta) {
  MakeFile("work/first.dat", "12345");
  // Function 1Ah sets where 4Eh and 4Fh put what they find. The state of the search is kept there
  // too, so 4Fh is called without a name.
  Registers regs = Call(0x1A00, 0, 0, 0x400);  // DTA at 2000:0400
  PutString(0x100, "*.DAT");
  regs = Call(0x4E00, 0, AttrAnyFile, 0x100);
  ASSERT_FALSE(regs.Carry());
  EXPECT_EQ(PeekByte(Seg, 0x400 + DtaAttribute), AttrArchive);
  EXPECT_EQ(PeekWord(Seg, 0x400 + DtaSize), 5);
  EXPECT_STREQ(reinterpret_cast<char*>(MemoryAt(Seg, 0x400 + DtaName)), "first.dat");
  regs = Call(0x4F00);
  EXPECT_TRUE(regs.Carry());
  EXPECT_EQ(regs.ax, 18);
  regs = Call(0x2F00);
  EXPECT_EQ(regs.es, Seg);
  EXPECT_EQ(regs.bx, 0x400);
}

TEST_F(Int21Test, DriveAndDirectoryFunctions) {
  MakeDir("work/Inner");
  EXPECT_EQ(Call(0x1900).Al(), 2);  // C:
  PutString(0x100, "inner");
  EXPECT_FALSE(Call(0x3B00, 0, 0, 0x100).Carry());
  // Function 47h writes to DS:SI, which Call does not set, so the record is filled by hand.
  Registers regs;
  regs.ax = 0x4700;
  regs.dx = 0;
  regs.ds = Seg;
  regs.si = 0x500;
  Intr(0x21, regs);
  ASSERT_FALSE(regs.Carry());
  // DOS returns the directory without drive or leading backslash, so the first slash is cut off
  // before the rest is turned into capitals and backslashes.
  std::string expected = root_.substr(1) + "/work/Inner";
  for (char& ch : expected) ch = ch == '/' ? '\\' : DosUpper(ch);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(MemoryAt(Seg, 0x500))), expected);

  regs = Call(0x1B00);
  EXPECT_EQ(PeekByte(regs.ds, regs.bx), 0xF8) << "a fixed disk";
  EXPECT_EQ(Call(0x1C00, 0, 0, 0x0001).Al(), 0xFF) << "A: does not exist";
  regs = Call(0x3600, 0, 0, 0);
  EXPECT_EQ(regs.cx, 512);
  EXPECT_NE(regs.ax, 0xFFFF);
}

TEST_F(Int21Test, ParseFileNameIntoAnFcb) {
  struct Case {
    const char* text;
    std::uint8_t result;
    std::uint8_t drive;
    const char* name;  // 11 characters, blank padded
    std::uint16_t consumed;
  };
  // The blank before readme.txt is skipped but counted, giving 1 + 10 = 11. A star fills the rest
  // of its field with question marks, and a wildcard gives result 1. An unknown drive gives FFh,
  // yet the name is still parsed and the drive stored as 17 for Q:.
  const Case cases[] = {
      {" readme.txt rest", 0, 0, "README  TXT", 11},
      {"c:prog.exe", 0, 3, "PROG    EXE", 10},
      {"*.bat", 1, 0, "????????BAT", 5},
      {"a?.doc/x", 1, 0, "A?      DOC", 6},
      {"q:file", 0xFF, 17, "FILE       ", 6},
      {"", 0, 0, "           ", 0},
  };
  for (const auto& c : cases) {
    PutString(0x100, c.text);
    // Drive and name take 12 bytes; the filler reveals a blank or zero among them that the parse
    // did not write itself.
    std::memset(MemoryAt(Seg, 0x600), 0xEE, 16);
    Registers regs;
    regs.ax = 0x2901;
    regs.ds = regs.es = Seg;
    regs.si = 0x100;
    regs.di = 0x600;
    Intr(0x21, regs);
    EXPECT_EQ(regs.Al(), c.result) << c.text;
    EXPECT_EQ(PeekByte(Seg, 0x600), c.drive) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(MemoryAt(Seg, 0x601)), 11), c.name) << c.text;
    EXPECT_EQ(regs.si - 0x100, c.consumed) << c.text;
  }
}

}  // namespace
}  // namespace dosfiles_test

// DOS file handles, directory search, attributes and drive information, as
// int 21h gives them: every function returns the DOS error number (0 when it
// succeeded). The register-level forms for the int 21h dispatcher are in
// dos_int21.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos_formats.h"

namespace platform {

// Access modes of DosOpen (the low bits of AL of function 3Dh).
constexpr std::uint8_t OpenRead = 0;
constexpr std::uint8_t OpenWrite = 1;
constexpr std::uint8_t OpenReadWrite = 2;

// Seek origins of function 42h.
constexpr std::uint8_t SeekFromStart = 0;
constexpr std::uint8_t SeekFromCurrent = 1;
constexpr std::uint8_t SeekFromEnd = 2;

// Handles 0..4 are the standard devices (input, output, error, aux, printer).
constexpr int MaxHandles = 20;

// 3Ch: an existing file of that name is replaced. A new file made hidden or
// system is readable and writable by its owner only.
int DosCreate(std::string_view name, std::uint8_t attributes, std::uint16_t& handle);
// 5Bh: as 3Ch, but whatever stands under the name (a file, a directory, a
// link, a device) is left alone: 80.
int DosCreateNew(std::string_view name, std::uint8_t attributes, std::uint16_t& handle);
int DosOpen(std::string_view name, std::uint8_t mode, std::uint16_t& handle);          // 3Dh
int DosClose(std::uint16_t handle);                                                     // 3Eh
// 3Fh: done < count at the end of the file.
int DosRead(std::uint16_t handle, void* buffer, std::uint16_t count, std::uint16_t& done);
// 40h: a full disk gives done < count and no error; count 0 cuts the file at
// the current position. A device that cannot take more bytes now gives 21
// (not ready) with done the bytes it took: writes to devices never wait.
int DosWrite(std::uint16_t handle, const void* buffer, std::uint16_t count, std::uint16_t& done);
int DosDelete(std::string_view name);                                                   // 41h
// 3Ch and 3Dh for writing refuse names with * ? | < > or " (3): DOS creates no such file.
int DosSeek(std::uint16_t handle, std::uint8_t origin, std::int32_t offset, std::uint32_t& position);  // 42h
int DosGetAttributes(std::string_view name, std::uint8_t& attributes);                  // 4300h
int DosSetAttributes(std::string_view name, std::uint8_t attributes);                   // 4301h
// 43F0h, this port's own (port_functions.h): the name is a regular file,
// not a link, owned by the user, with mode 0600.
int DosGetPrivateFileMarks(std::string_view name, bool& marked);
int DosDuplicate(std::uint16_t handle, std::uint16_t& copy);                            // 45h
int DosRename(std::string_view from, std::string_view to);                              // 56h
int DosGetFileTime(std::uint16_t handle, std::uint16_t& time, std::uint16_t& date);     // 5700h
int DosSetFileTime(std::uint16_t handle, std::uint16_t time, std::uint16_t date);       // 5701h
int DosMakeDirectory(std::string_view name);                                            // 39h
int DosRemoveDirectory(std::string_view name);                                          // 3Ah

// Device information (IOCTL 4400h/4401h): character devices report bit 7
// and bit 5 for raw mode; the printer (LPT1, PRN) bit 13, output until busy,
// as DOS's printer driver does. A device in cooked mode stops a write at Ctrl-Z.
// A host file that is neither a regular file nor a directory (a FIFO, a
// device node) opens as a device: it has no attributes (2), is not deleted (5).
int DosGetDeviceInfo(std::uint16_t handle, std::uint16_t& info);
int DosSetRawMode(std::uint16_t handle, bool raw);
bool DosIsDevice(std::uint16_t handle);

// Not DOS functions; what a program polling a device's output status
// (IOCTL 4407h) needs in order to sleep meanwhile, and to take back a file.
// Waits at most timeout_ms until a device can take bytes (a file always can).
int DosWaitOutput(std::uint16_t handle, int timeout_ms);
// Deletes the regular file the handle is open on, reached as its open
// reached it (a link is followed; the link itself stays); the handle stays
// open. 5 for a device or a directory that refuses; 2 when the name no
// longer leads to that file.
int DosDeleteOpenFile(std::uint16_t handle);

// Not DOS: writes to regular files failing as a host file system makes
// them fail, so that a test can reach every write error of the program. A
// failed host write ends the DOS write short, as a full disk does.
struct DosWriteFaults {
  // No regular file grows past this size: a write stops there (ENOSPC), as
  // on a disk that is full; a file cut back has room again. -1: no limit.
  long long full_at = -1;
  // The host write of this number from now on (1: the next) fails with
  // `error` and writes nothing; later writes work again. 0: none fails.
  int failing_write = 0;
  int error = 0;
};
void SetDosWriteFaults(const DosWriteFaults& faults);

// Directory search (4Eh/4Fh). Ordinary files always match; hidden, system
// and directory entries only when the mask has their bit; a mask of 08h
// alone finds the volume label of the drive's root.
struct DosFindData {
  std::uint8_t attributes = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t size = 0;
  std::string name;

  struct Entry {
    std::uint8_t attributes;
    std::uint16_t time, date;
    std::uint32_t size;
    std::string name;
  };
  std::vector<Entry> pending;  // the matches not yet handed out
};
int DosFindFirst(std::string_view pattern, std::uint8_t attributes, DosFindData& data);  // 2, 3, 18
int DosFindNext(DosFindData& data);                                                       // 18 at the end
bool DosNameMatches(std::string_view pattern, std::string_view name);

// 36h: free space of a drive (0 = current, 1 = A: ...).
struct DosDiskFree {
  std::uint16_t sectors_per_cluster = 0;
  std::uint16_t free_clusters = 0;
  std::uint16_t bytes_per_sector = 0;
  std::uint16_t total_clusters = 0;
};
int DosGetDiskFree(int drive_code, DosDiskFree& free);
// 1Ch: media descriptor of a drive: F8h, a fixed disk, for every mapped drive.
int DosGetMediaDescriptor(int drive_code, std::uint8_t& descriptor);

// Packed DOS time and date of a host time (local time).
void PackDosTime(long long host_time, std::uint16_t& time, std::uint16_t& date);

// Closes every handle above the standard ones and forgets the attributes set
// during the run; the standard handles are opened again.
void ResetDosFiles();

}  // namespace platform

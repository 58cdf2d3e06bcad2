// The drive view: the host file system seen through DOS names.
//
// Each drive shows the host directory the settings give it (C: the host root
// unless mapped elsewhere).
// Both '\' and '/' separate; a name that does not exist as written is looked
// up case-insensitively, one component at a time; a new last component keeps
// the case it was given; blanks around a name are dropped. Device names (LPT1, PRN, NUL, CON, EMMXXXX0) are
// devices in any directory, with or without a colon or an extension.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_errors.h"

namespace platform {

enum class DosDevice : std::uint8_t { None, Nul, Con, Printer, Ems };

// A DOS name resolved to the host.
struct ResolvedName {
  int error = dos_error::None;  // 2, 3 or 15 when the name cannot be resolved
  DosDevice device = DosDevice::None;
  int drive = 0;                 // 0 = A:, 2 = C:
  std::string host;              // host path (empty for a device)
  std::string dos;               // full DOS path, as resolved (host case kept)
};

// Resolves a DOS name. The last component need not exist; every directory
// before it must (else 3).
ResolvedName ResolveDosName(std::string_view dos_name);

// Host path of a DOS name; empty when it cannot be resolved or is a device.
std::string DosToHostPath(std::string_view dos_name);
// DOS form of a host path (relative paths from the host's current directory);
// empty when no drive holds it. Case is kept.
std::string HostToDosPath(std::string_view host_path);
// A host PATH value in DOS form: entries separated by ';', each a drive path;
// an empty entry is the current directory. Entries that no drive holds are
// left out.
std::string DosPathList(const std::string& host_path_env);

// The device a name stands for (None for an ordinary file name).
DosDevice DeviceOfName(std::string_view dos_name);

// Drives. A drive number is 0 for A:, 1 for B:, 2 for C: ...
bool IsDriveMapped(int drive);
std::string DriveRoot(int drive);                // host root directory, "" when unmapped
void SetDriveRoot(char letter, std::string_view host_dir);  // "" unmaps the drive
int CurrentDrive();
int SetCurrentDrive(int drive);                  // DOS error (15 for an unmapped drive)
// Current directory of a drive without drive and leading '\' ("" at the root),
// in host case; 0 = current drive, 1 = A: ... as int 21h 47h counts.
int GetCurrentDirectory(int drive_code, std::string& directory);
// Changes the current directory of the drive the name is on (the host's too
// when that drive is current). DOS error.
int ChangeDirectory(std::string_view dos_name);

// Forgets every mapping and current directory; the next use reads the
// settings and the host's current directory again.
void ResetDriveView();

// DOS upper-casing of one character (ASCII letters only).
char DosUpper(char ch);
std::string DosUpperString(std::string_view text);
// Equal as DOS compares names: ASCII letters without regard to case.
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform

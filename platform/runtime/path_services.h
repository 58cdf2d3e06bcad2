// The run time's path and directory services: search along a path list,
// full-path expansion, directory search with its last DOS error, file times,
// the current directory and drive, today's date and free space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_formats.h"
#include "platform/runtime/pstring.h"

namespace platform {

struct DosFindData;

// name itself first (the current directory), then each ';'-separated entry
// of list with a '\' between entry and name unless the entry ends in ':' or
// '\'. The first candidate that exists and is neither a directory nor a
// volume label; '' when none.
String FSearch(std::string_view name, std::string_view list);

// name as a full DOS path: drive letter, directories from the root, "." and
// ".." worked out, letters upper-cased. The file need not exist.
String FExpand(std::string_view name);

// The same two, their results whole: FSearch and FExpand cut them to a
// string's 255 characters, and a Linux path can be longer.
std::string FSearchLong(std::string_view name, std::string_view list);
std::string FExpandLong(std::string_view name);

// This port's extension: FSearchLong without the name itself first, so that
// the current directory counts only where the list names it, as the path
// search of a Linux shell has it.
std::string FSearchOnListLong(std::string_view name, std::string_view list);

struct SearchRec {
  std::uint8_t attr = 0;
  std::uint32_t time = 0;  // packed: date in the high word, time in the low word
  std::uint32_t size = 0;
  String name;
  std::shared_ptr<DosFindData> search;  // the rest of the search, DOS's own
};
// Directory search; the outcome is left in DosError() (0, 2, 3, 18).
void FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec);
void FindNext(SearchRec& rec);
int DosError();
void SetDosError(int error);

struct DateTime {
  std::uint16_t year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0;
};
void UnpackTime(std::uint32_t packed, DateTime& when);
std::uint32_t PackTime(const DateTime& when);

// Today's date; day_of_week 0 is Sunday.
void GetDate(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day, std::uint16_t& day_of_week);

// Current directory of a drive (0 = current, 1 = A: ...) as "C:\DIR\SUB",
// upper-cased; "X:\" for a drive that does not exist.
void GetDir(int drive_code, String& directory);
// Changes the current directory; a drive letter also makes that drive
// current. Sets the pending I/O result (3 when the directory does not
// exist, 15 for a drive that does not exist).
void ChDir(std::string_view path);

// Free bytes of a drive (0 = current, 1 = A: ...), -1 for a drive that does not exist.
long long DiskFree(int drive_code);

void ResetPathServices();

}  // namespace platform

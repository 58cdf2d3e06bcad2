#include "platform/runtime/path_services.h"

#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/runtime/runtime.h"
#include "platform/settings.h"

namespace platform {
namespace {

struct PathServicesState {
  int dos_error = 0;
};

PathServicesState& State() {
  static PathServicesState state;
  return state;
}

bool IsCandidate(std::string_view name) {
  std::uint8_t attributes = 0;
  if (DosGetAttributes(name, attributes) != 0) return false;
  return (attributes & (AttrDirectory | AttrVolumeLabel)) == 0;
}

void FillRec(SearchRec& rec) {
  const DosFindData& found = *rec.search;
  rec.attr = found.attributes;
  rec.time = (static_cast<std::uint32_t>(found.date) << 16) | found.time;
  rec.size = found.size;
  rec.name = found.name;
}

}  // namespace

String FSearch(std::string_view name, std::string_view list) { return String(FSearchLong(name, list)); }

String FExpand(std::string_view name) { return String(FExpandLong(name)); }

std::string FSearchLong(std::string_view name, std::string_view list) {
  if (name.empty()) return {};
  if (IsCandidate(name)) return std::string(name);
  return FSearchOnListLong(name, list);
}

std::string FSearchOnListLong(std::string_view name, std::string_view list) {
  if (name.empty()) return {};
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    std::string candidate(list.substr(start, end - start));
    start = end + 1;
    if (candidate.empty()) continue;
    if (candidate.back() != '\\' && candidate.back() != ':') candidate += '\\';
    candidate += name;
    if (IsCandidate(candidate)) return candidate;
  }
  return {};
}

std::string FExpandLong(std::string_view name) {
  int drive = CurrentDrive();
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = DosUpper(rest[0]);
    if (letter >= 'A' && letter <= 'Z') drive = letter - 'A';
    rest.remove_prefix(2);
  }
  std::vector<std::string> parts;
  auto add_parts = [&parts](std::string_view text) {
    std::string part;
    auto flush = [&] {
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    };
    for (char ch : text) {
      if (ch == '\\' || ch == '/') {
        flush();
      } else {
        part += ch;
      }
    }
    flush();
  };
  const bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (!absolute) {
    std::string current;
    if (GetCurrentDirectory(drive + 1, current) == 0) add_parts(current);
  }
  add_parts(rest);
  std::string result(1, static_cast<char>('A' + drive));
  result += ":\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '\\';
    result += parts[i];
  }
  const bool trailing = !rest.empty() && (rest.back() == '\\' || rest.back() == '/');
  if (trailing && !parts.empty()) result += '\\';
  return DosUpperString(result);
}

void FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec) {
  rec.search = std::make_shared<DosFindData>();
  State().dos_error = DosFindFirst(path, attr, *rec.search);
  if (State().dos_error == 0) FillRec(rec);
}

void FindNext(SearchRec& rec) {
  if (!rec.search) rec.search = std::make_shared<DosFindData>();
  State().dos_error = DosFindNext(*rec.search);
  if (State().dos_error == 0) FillRec(rec);
}

int DosError() { return State().dos_error; }
void SetDosError(int error) { State().dos_error = error; }

void UnpackTime(std::uint32_t packed, DateTime& when) {
  const std::uint16_t date = static_cast<std::uint16_t>(packed >> 16);
  const std::uint16_t time = static_cast<std::uint16_t>(packed & 0xFFFF);
  when.year = static_cast<std::uint16_t>((date >> 9) + 1980);
  when.month = (date >> 5) & 0x0F;
  when.day = date & 0x1F;
  when.hour = time >> 11;
  when.min = (time >> 5) & 0x3F;
  when.sec = static_cast<std::uint16_t>((time & 0x1F) * 2);
}

std::uint32_t PackTime(const DateTime& when) {
  const std::uint32_t date = (static_cast<std::uint32_t>(when.year - 1980) << 9) | (when.month << 5) | when.day;
  const std::uint32_t time = (static_cast<std::uint32_t>(when.hour) << 11) | (when.min << 5) | (when.sec / 2);
  return (date << 16) | (time & 0xFFFF);
}

void GetDate(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day, std::uint16_t& day_of_week) {
  const MachineSettings& settings = Settings();
  std::tm local{};
  if (settings.today_year != 0) {
    local.tm_year = settings.today_year - 1900;
    local.tm_mon = settings.today_month - 1;
    local.tm_mday = settings.today_day;
    local.tm_hour = 12;
    std::mktime(&local);  // works out the day of the week
  } else {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &local);
  }
  year = static_cast<std::uint16_t>(local.tm_year + 1900);
  month = static_cast<std::uint16_t>(local.tm_mon + 1);
  day = static_cast<std::uint16_t>(local.tm_mday);
  day_of_week = static_cast<std::uint16_t>(local.tm_wday);
}

void GetDir(int drive_code, String& directory) {
  const int drive = drive_code == 0 ? CurrentDrive() : drive_code - 1;
  std::string result(1, static_cast<char>('A' + drive));
  result += ":\\";
  std::string current;
  if (GetCurrentDirectory(drive + 1, current) == 0) result += current;
  directory = DosUpperString(result);
}

void ChDir(std::string_view path) {
  if (PendingIOResult() != 0) return;
  if (path.size() >= 2 && path[1] == ':') {
    const char letter = DosUpper(path[0]);
    const int drive = letter - 'A';
    if (letter < 'A' || letter > 'Z' || !IsDriveMapped(drive)) {
      SetIOResult(dos_error::InvalidDrive);
      return;
    }
    if (path.size() == 2) {
      SetCurrentDrive(drive);
      return;
    }
    const int error = ChangeDirectory(path);
    if (error != 0) {
      SetIOResult(error);
      return;
    }
    SetCurrentDrive(drive);
    return;
  }
  if (const int error = ChangeDirectory(path)) SetIOResult(error);
}

long long DiskFree(int drive_code) {
  DosDiskFree free;
  if (DosGetDiskFree(drive_code, free) != 0) return -1;
  return static_cast<long long>(free.sectors_per_cluster) * free.bytes_per_sector * free.free_clusters;
}


void ResetPathServices() { State() = PathServicesState(); }

}  // namespace platform

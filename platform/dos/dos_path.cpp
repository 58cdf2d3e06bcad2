/*
 * Translates between DOS names and host paths through a view of drives, in which each mapped
 * letter has a host root and a current directory of its own. ResolveDosName does the main work: it
 * sorts out devices, picks the drive, applies the current directory and matches each component to
 * a host entry regardless of case. HostToDosPath goes the other way by finding the drive whose
 * root holds the path. The view is loaded from the settings on first use, and changing the drive
 * or its directory moves the host's working directory along.
 */
#include "platform/dos/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <vector>

#include "platform/settings.h"
#include "platform/split.h"

namespace platform {
namespace {

constexpr int DriveC = 2;

// An empty root means the drive isn't mapped. An empty current directory means the root of the
// drive; the strings have no drive, no leading and no trailing backslash, and keep the host's
// spelling.
struct DriveViewState {
  bool loaded = false;
  std::array<std::string, DriveCount> roots;         // absolute, no trailing '/' but "/" itself
  std::array<std::string, DriveCount> current_dirs;  // components joined by '\'
  int current_drive = DriveC;
};

DriveViewState& State() {
  // Never destroyed: files may still be used while the process ends.
  static DriveViewState* state = new DriveViewState();
  return *state;
}

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// DOS names have no blanks at either end: they are dropped, as DOS drops them.
std::string_view WithoutOuterBlanks(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Host paths are split at '/' only, because a backslash is an ordinary character in a host file
// name.
std::vector<std::string> SplitComponents(std::string_view text, bool dos_separators) {
  return SplitAt(text, [dos_separators](char ch) { return dos_separators ? IsSeparator(ch) : ch == '/'; });
}

std::string HostCwd() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

// Lexical clean-up of an absolute host path: no ".", "..", or doubled '/'.
std::string NormaliseHost(std::string_view path) {
  // A relative path is taken from the working directory. A ".." at the top is dropped, so
  // "/a/../../b" becomes "/b". Links aren't followed here.
  std::string absolute = path.empty() || path[0] != '/' ? HostCwd() + "/" + std::string(path) : std::string(path);
  std::vector<std::string> kept;
  for (auto& part : SplitComponents(absolute, false)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string result;
  for (auto& part : kept) result += "/" + part;
  return result.empty() ? "/" : result;
}

// realpath fails for a path that doesn't exist; the lexical form then stands in, so a root may be
// named before its directory is made.
std::string RealOrNormal(std::string_view path) {
  std::string normal = NormaliseHost(path);
  char buffer[PATH_MAX];
  if (realpath(normal.c_str(), buffer) != nullptr) return buffer;
  return normal;
}

// The check on the last character keeps the root "/" from giving "//name".
std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string result = dir;
  if (result.empty() || result.back() != '/') result += '/';
  result += name;
  return result;
}

// stat follows links, so a link whose target is gone counts as not existing.
bool HostExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool HostIsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of dir that matches name: as written, else the first (in byte
// order, so the choice does not depend on the directory's order) that
// matches without regard to case. Empty when none.
std::string FindEntry(const std::string& dir, const std::string& name) {
  // An exact match is taken without reading the directory, and wins over entries that differ only
  // in case.
  if (HostExists(JoinHost(dir, name))) return name;
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return {};
  std::string best;
  while (dirent* entry = readdir(stream)) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    // With both "Readme" and "README" present, "readme" finds "README", as capitals come first in
    // byte order.
    if (SameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  closedir(stream);
  return best;
}

// Index of the drive whose root holds host_path (longest root wins, C: first on a tie); -1 if none.
int DriveHolding(const std::string& host_path, std::string& rest) {
  // With C: at "/" and D: at "/home/data", the path "/home/data/a/b" belongs to D: with the rest
  // "a\b". "/home/database" stays with C:, since a root must be followed by '/' or the end. When
  // no drive holds the path, rest is left untouched.
  auto& state = State();
  int best = -1;
  std::size_t best_length = 0;
  for (int k = 0; k < DriveCount; ++k) {
    // Counts from C: upwards and wraps round to A: and B:. Only a longer root replaces the best
    // one, so the earlier drive in this order keeps a tie.
    const int drive = (k + DriveC) % DriveCount;
    const std::string& root = state.roots[drive];
    if (root.empty()) continue;
    bool holds = false;
    if (root == "/") {
      holds = true;
    } else if (host_path.compare(0, root.size(), root) == 0 &&
               (host_path.size() == root.size() || host_path[root.size()] == '/')) {
      holds = true;
    }
    if (holds && (best < 0 || root.size() > best_length)) {
      best = drive;
      best_length = root.size();
    }
  }
  if (best >= 0) {
    const std::string& root = state.roots[best];
    std::string tail = root == "/" ? host_path : host_path.substr(root.size());
    rest.clear();
    for (auto& part : SplitComponents(tail, false)) {
      if (!rest.empty()) rest += '\\';
      rest += part;
    }
  }
  return best;
}

void EnsureLoaded() {
  auto& state = State();
  if (state.loaded) return;
  // The settings are read once; a later change to them shows only after ResetDriveView.
  state.loaded = true;
  for (int drive = 0; drive < DriveCount; ++drive) {
    state.roots[drive].clear();
    state.current_dirs[drive].clear();
    const std::string& root = Settings().drives[drive];
    if (!root.empty()) state.roots[drive] = RealOrNormal(root);
  }
  // Without a setting, C: covers the whole host file system, so every host path then has a DOS
  // name.
  if (state.roots[DriveC].empty()) state.roots[DriveC] = "/";
  state.current_drive = DriveC;
  std::string rest;
  // The program starts on the drive and in the directory that hold the host's working directory;
  // if no drive does, it starts at the root of C:.
  const int drive = DriveHolding(HostCwd(), rest);
  if (drive >= 0) {
    state.current_drive = drive;
    state.current_dirs[drive] = rest;
  }
}

// Joins without matching case, which is enough for the stored current directories, as they already
// use the host's spelling.
std::string HostOfComponents(int drive, const std::vector<std::string>& parts) {
  std::string host = State().roots[drive];
  for (auto& part : parts) host = JoinHost(host, part);
  return host;
}

}  // namespace

// Only a to z change, whatever the locale; other bytes pass through and must match exactly in
// comparisons.
char DosUpper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

std::string DosUpperString(std::string_view text) {
  std::string result(text);
  for (char& ch : result) ch = DosUpper(ch);
  return result;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(a[i]) != DosUpper(b[i])) return false;
  }
  return true;
}

// A device name counts in any directory and with any extension, so "C:\TMP\nul.txt" is NUL.
DosDevice DeviceOfName(std::string_view dos_name) {
  dos_name = WithoutOuterBlanks(dos_name);
  std::size_t start = 0;
  for (std::size_t i = 0; i < dos_name.size(); ++i) {
    // A colon separates only as the second character, after a drive letter. The one in "LPT1:"
    // stays in the base name and is removed below.
    if (IsSeparator(dos_name[i]) || (i == 1 && dos_name[i] == ':')) start = i + 1;
  }
  std::string_view base = dos_name.substr(start);
  base = base.substr(0, base.find('.'));
  if (!base.empty() && base.back() == ':') base.remove_suffix(1);
  const std::string upper = DosUpperString(base);
  if (upper == "NUL") return DosDevice::Nul;
  if (upper == "CON") return DosDevice::Con;
  if (upper == "LPT1" || upper == "PRN") return DosDevice::Printer;
  if (upper == "EMMXXXX0") return DosDevice::Ems;
  return DosDevice::None;
}

// Fills in either an error, a device, or a drive with its host and DOS paths. A missing last
// component is no error, so that files can be created; a missing directory before it is. From
// C:\work with C: at "/", "..\Docs\new.txt" gives "/docs/new.txt" if the host has "docs" and no
// such file in it.
ResolvedName ResolveDosName(std::string_view dos_name) {
  EnsureLoaded();
  auto& state = State();
  ResolvedName result;
  dos_name = WithoutOuterBlanks(dos_name);
  // A NUL inside the name would end the host path early when it is passed on as a C string, and so
  // name another file.
  if (dos_name.empty() || dos_name.find('\0') != std::string_view::npos) {
    result.error = dos_error::FileNotFound;
    return result;
  }
  // Devices come before the drive check, so "Q:NUL" works even if Q: isn't mapped; the drive isn't
  // filled in for them.
  result.device = DeviceOfName(dos_name);
  if (result.device != DosDevice::None) {
    result.dos = DosUpperString(dos_name);
    return result;
  }
  std::string_view rest = dos_name;
  int drive = state.current_drive;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = DosUpper(rest[0]);
    if (letter < 'A' || letter > 'Z') {
      result.error = dos_error::InvalidDrive;
      return result;
    }
    drive = letter - 'A';
    rest.remove_prefix(2);
  }
  result.drive = drive;
  if (state.roots[drive].empty()) {
    result.error = dos_error::InvalidDrive;
    return result;
  }
  std::vector<std::string> wanted;
  // "D:name" starts from D:'s own current directory, even while another drive is current;
  // "D:\name" starts from its root.
  if (rest.empty() || !IsSeparator(rest[0])) wanted = SplitComponents(state.current_dirs[drive], true);
  for (auto& part : SplitComponents(rest, true)) {
    if (part == ".") continue;
    if (part == "..") {
      // Going above the root is an error here, whereas NormaliseHost ignores it.
      if (wanted.empty()) {
        result.error = dos_error::PathNotFound;
        return result;
      }
      wanted.pop_back();
      continue;
    }
    wanted.push_back(part);
  }
  std::string host = state.roots[drive];
  std::string dos = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const bool last = i + 1 == wanted.size();
    // Components are looked up one by one, because each directory must be found in its real
    // spelling before the next can be searched.
    std::string found = FindEntry(host, wanted[i]);
    if (found.empty()) {
      if (!last) {
        result.error = dos_error::PathNotFound;
        return result;
      }
      found = wanted[i];  // a new name keeps the case it was given
    }
    host = JoinHost(host, found);
    // Catches a file used as a directory, which the name lookup alone accepts.
    if (!last && !HostIsDirectory(host)) {
      result.error = dos_error::PathNotFound;
      return result;
    }
    dos += found;
    if (!last) dos += '\\';
  }
  result.host = host;
  result.dos = dos;
  return result;
}

// The empty result stands for errors and devices alike; callers that must tell them apart need
// ResolveDosName.
std::string DosToHostPath(std::string_view dos_name) {
  ResolvedName resolved = ResolveDosName(dos_name);
  if (resolved.error != 0 || resolved.device != DosDevice::None) return {};
  return resolved.host;
}

std::string HostToDosPath(std::string_view host_path) {
  EnsureLoaded();
  if (host_path.empty()) return {};
  std::string rest;
  // The path as written is tried first, so links inside a root keep their names. Roots are stored
  // with links resolved, so a path that reaches one through a link may be found only on the second
  // try.
  int drive = DriveHolding(NormaliseHost(host_path), rest);
  if (drive < 0) drive = DriveHolding(RealOrNormal(host_path), rest);
  if (drive < 0) return {};
  return std::string(1, static_cast<char>('A' + drive)) + ":\\" + rest;
}

std::string DosPathList(const std::string& host_path_env) {
  std::string result;
  std::size_t start = 0;
  // start may equal the size, so a trailing ':' still yields its empty last entry: "/usr/bin:"
  // lists /usr/bin and then the current directory. Entries that no drive holds are left out.
  while (!host_path_env.empty() && start <= host_path_env.size()) {
    std::size_t end = host_path_env.find(':', start);
    if (end == std::string::npos) end = host_path_env.size();
    const std::string entry = host_path_env.substr(start, end - start);
    // An empty entry is the current directory, as "." is.
    const std::string dos = HostToDosPath(entry.empty() ? "." : entry);
    if (!dos.empty()) {
      if (!result.empty()) result += ';';
      result += dos;
    }
    start = end + 1;
  }
  return result;
}

bool IsDriveMapped(int drive) {
  EnsureLoaded();
  return drive >= 0 && drive < DriveCount && !State().roots[drive].empty();
}

std::string DriveRoot(int drive) { return IsDriveMapped(drive) ? State().roots[drive] : std::string(); }

void SetDriveRoot(char letter, std::string_view host_dir) {
  // The view must be loaded first; a later first load would overwrite the root set here.
  EnsureLoaded();
  const char upper = DosUpper(letter);
  if (upper < 'A' || upper > 'Z') return;
  const int drive = upper - 'A';
  auto& state = State();
  state.roots[drive] = host_dir.empty() ? std::string() : RealOrNormal(host_dir);
  state.current_dirs[drive].clear();
  std::string rest;
  // The drive starts in the host's working directory if that lies under the new root and no other
  // drive is a better match, otherwise at its root. An empty host_dir has unmapped the drive.
  if (!state.roots[drive].empty() && DriveHolding(HostCwd(), rest) == drive) state.current_dirs[drive] = rest;
}

int CurrentDrive() {
  EnsureLoaded();
  return State().current_drive;
}

// The drive changes even when the host can't follow.
int SetCurrentDrive(int drive) {
  if (!IsDriveMapped(drive)) return dos_error::InvalidDrive;
  auto& state = State();
  state.current_drive = drive;
  // Children started later run in the program's current directory; a host
  // directory that has gone away leaves the host where it was.
  const std::string host = HostOfComponents(drive, SplitComponents(state.current_dirs[drive], true));
  [[maybe_unused]] const int ignored = chdir(host.c_str());
  return dos_error::None;
}

int GetCurrentDirectory(int drive_code, std::string& directory) {
  EnsureLoaded();
  // Drive code 0 is the current drive, 1 is A:, 2 is B:. The directory comes back without drive or
  // leading backslash, empty for the root.
  const int drive = drive_code == 0 ? State().current_drive : drive_code - 1;
  if (!IsDriveMapped(drive)) return dos_error::InvalidDrive;
  directory = State().current_dirs[drive];
  return dos_error::None;
}

int ChangeDirectory(std::string_view dos_name) {
  ResolvedName resolved = ResolveDosName(dos_name);
  // An empty name comes back as FileNotFound, which a directory call reports as PathNotFound.
  if (resolved.error != 0) return resolved.error == dos_error::FileNotFound ? dos_error::PathNotFound : resolved.error;
  if (resolved.device != DosDevice::None || !HostIsDirectory(resolved.host)) return dos_error::PathNotFound;
  auto& state = State();
  // The host moves before the view is changed, so a refusal leaves both as they were. For another
  // drive the directory is only remembered, and SetCurrentDrive applies it later.
  if (resolved.drive == state.current_drive && chdir(resolved.host.c_str()) != 0) return dos_error::AccessDenied;
  // Drops the "C:\" in front; for the root nothing remains, which is the stored form of a root.
  state.current_dirs[resolved.drive] = resolved.dos.substr(3);
  return dos_error::None;
}

// Clears the loaded flag too, so the next use reads the settings again and starts from wherever
// the host's working directory is by then.
void ResetDriveView() { State() = DriveViewState(); }

}  // namespace platform

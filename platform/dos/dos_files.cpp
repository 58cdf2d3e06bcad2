/*
 * Implements the DOS file, directory and disk services on top of host system calls, answering with
 * DOS error numbers. Names go through ResolveDosName, which yields either a host path or a DOS
 * device, and opens put the result into a fixed table of handles. Later calls look the handle up
 * and branch on its kind. One shared state holds that table, the attribute bits the host has no
 * place for, and write faults that can be set on purpose. The table fills itself with the standard
 * handles on first use, so no start call is needed.
 */
#include "platform/dos/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "platform/bios/printer_port.h"
#include "platform/settings.h"
#include "platform/terminal/terminal.h"

namespace platform {
namespace {

// Free marks an unused slot and is the default, so resetting an entry to HandleEntry() releases
// it.
enum class HandleKind : std::uint8_t { Free, File, Nul, Console, Printer, Ems };

// Entries are plain copies, so two File entries must never hold the same descriptor: DosClose
// closes the one it finds.
struct HandleEntry {
  HandleKind kind = HandleKind::Free;
  int fd = -1;            // owned for File; the host's standard descriptor for Console
  // Checked by DosRead and DosWrite before the host is asked, so a read on a write-only handle
  // fails for devices too.
  std::uint8_t mode = OpenReadWrite;
  // Raw devices get every byte; in cooked mode DosWrite stops at a Ctrl-Z.
  bool raw = false;
  std::string host;       // File: the host path it was opened as
  bool special = false;   // File: a FIFO, device node or socket, a device to DOS; never waited on
  // A terminal: what is written to it lands on a screen the presenter did
  // not draw (it may be the program's own), so its next frame repaints all.
  bool terminal = false;
};

struct DosFilesState {
  // False until the standard handles are in place; Started() looks at it on each access to the
  // table.
  bool started = false;
  std::array<HandleEntry, MaxHandles> handles;
  // Bits the host cannot keep (hidden, system, a cleared archive bit), by host path.
  std::map<std::string, std::uint8_t> kept_attributes;
  // Counted down and applied in WriteToRegularFile; devices are not affected.
  DosWriteFaults write_faults;
};

DosFilesState& State() {
  // Never destroyed: files may still be used while the process ends.
  static DosFilesState* state = new DosFilesState();
  return *state;
}

// Gives the program its five DOS standard handles. Handles 0 to 2 use the host descriptors of the
// same number, 3 (AUX in DOS) discards its output, and 4 is the printer.
void OpenStandardHandles(DosFilesState& state) {
  for (int fd = 0; fd <= 2; ++fd) {
    state.handles[fd] = {HandleKind::Console, fd, fd == 0 ? OpenRead : OpenWrite, false, {}, false, ::isatty(fd) != 0};
  }
  state.handles[3] = {HandleKind::Nul, -1, OpenReadWrite, false, {}};
  state.handles[4] = {HandleKind::Printer, -1, OpenWrite, false, {}};
  state.started = true;
}

// Handle lookups go through here rather than State(), so the standard handles exist before a slot
// is searched or handed out.
DosFilesState& Started() {
  auto& state = State();
  if (!state.started) OpenStandardHandles(state);
  return state;
}

// Answers nullptr for a number out of range as well as for a closed handle, which callers report
// as an invalid handle. The pointer leads into the table, so changes made through it last.
HandleEntry* Entry(std::uint16_t handle) {
  auto& state = Started();
  if (handle >= MaxHandles || state.handles[handle].kind == HandleKind::Free) return nullptr;
  return &state.handles[handle];
}

// Finds the lowest free slot, as DOS does: after handle 1 is closed, the next open gets 1, which
// is how programs redirect their output. The slot is not reserved, so the caller must fill it
// before asking again.
int FreeHandle(std::uint16_t& handle) {
  auto& state = Started();
  for (int k = 0; k < MaxHandles; ++k) {
    if (state.handles[k].kind == HandleKind::Free) {
      handle = static_cast<std::uint16_t>(k);
      return dos_error::None;
    }
  }
  return dos_error::TooManyOpenFiles;
}

// Permission trouble and anything else without a DOS counterpart end up as access denied.
int ErrorOfErrno(int error) {
  switch (error) {
    case ENOENT: return dos_error::FileNotFound;
    case ENOTDIR: return dos_error::PathNotFound;
    case EEXIST: return dos_error::FileExists;
    case EMFILE:
    case ENFILE: return dos_error::TooManyOpenFiles;
    case EBADF: return dos_error::InvalidHandle;
    default: return dos_error::AccessDenied;
  }
}

// Follows links, so a link counts as what it points to and a dangling one as missing.
bool HostStat(const std::string& path, struct stat& info) { return stat(path.c_str(), &info) == 0; }

// A host file that is neither a regular file nor a directory: to DOS it is a
// device, which has no attributes, cannot be deleted and may not be ready.
bool IsSpecial(const struct stat& info) { return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode); }

// Characters DOS does not allow in a name it creates.
bool HasForbiddenCharacters(std::string_view name) { return name.find_first_of("*?|<>\"") != std::string_view::npos; }

// Works out DOS attributes from the host's file type, the owner's write permission and the name,
// then lets remembered bits override the guesses.
std::uint8_t HostAttributes(const std::string& path, const struct stat& info, std::string_view name) {
  std::uint8_t attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= AttrDirectory;
  } else {
    attributes |= AttrArchive;
  }
  if ((info.st_mode & S_IWUSR) == 0) attributes |= AttrReadOnly;
  // Host dot files show as hidden; the directory entries "." and ".." do not.
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= AttrHidden;
  auto& kept = State().kept_attributes;
  if (auto it = kept.find(path); it != kept.end()) {
    // Directory and read-only still come from the host, while the remembered bits replace the
    // rest. A file ".profile" whose attributes were set to 0 is therefore neither hidden nor
    // marked for archiving any more.
    attributes = static_cast<std::uint8_t>((attributes & (AttrDirectory | AttrReadOnly)) | it->second);
  }
  return attributes;
}

std::string LastComponent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

HandleKind KindOfDevice(DosDevice device) {
  switch (device) {
    case DosDevice::Nul: return HandleKind::Nul;
    case DosDevice::Con: return HandleKind::Console;
    case DosDevice::Printer: return HandleKind::Printer;
    case DosDevice::Ems: return HandleKind::Ems;
    case DosDevice::None: break;
  }
  return HandleKind::Free;
}

int OpenDevice(DosDevice device, std::uint8_t mode, std::uint16_t& handle) {
  // With EMS switched off its device must look absent, because programs detect EMS by opening that
  // name.
  if (device == DosDevice::Ems && !Settings().ems_enabled) return dos_error::FileNotFound;
  std::uint16_t slot = 0;
  if (int error = FreeHandle(slot)) return error;
  HandleEntry entry;
  entry.kind = KindOfDevice(device);
  // Counted only after a slot was found, so a failed open leaves no printer job waiting for its
  // close.
  if (entry.kind == HandleKind::Printer) NotePrinterOpened();
  entry.mode = mode;
  if (entry.kind == HandleKind::Console) {
    // Opening CON borrows the host's standard input for reading and standard output for any other
    // mode; the entry does not own the descriptor.
    entry.fd = mode == OpenRead ? 0 : 1;
    entry.terminal = ::isatty(entry.fd) != 0;
  }
  Started().handles[slot] = entry;
  handle = slot;
  return dos_error::None;
}

// existing: what the host path is now, nullptr when it does not exist yet.
int OpenHostFile(const std::string& host, int flags, std::uint8_t mode, std::uint16_t& handle,
                 const struct stat* existing, mode_t created_mode = 0666) {
  // A slot is sought before the host is touched, so a full table can neither create nor truncate a
  // file.
  std::uint16_t slot = 0;
  if (int error = FreeHandle(slot)) return error;
  // Read and write would make the program the reader of its own FIFO, which
  // then fills for good; for writing alone, a FIFO without a reader fails at once.
  if (existing != nullptr && S_ISFIFO(existing->st_mode) && (flags & O_ACCMODE) == O_RDWR) {
    flags = (flags & ~O_ACCMODE) | O_WRONLY;
  }
  // Not blocking in the open: a named pipe without a writer would hang it.
  const int fd = open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, created_mode);
  if (fd < 0) return ErrorOfErrno(errno);
  struct stat opened;
  // Decided from the descriptor that was opened, not from the earlier look at the path, which may
  // have changed since.
  const bool special = fstat(fd, &opened) == 0 && IsSpecial(opened);
  // A device stays non-blocking: when it cannot take bytes the write says so
  // and the program goes on reading keys.
  if (!special) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // A terminal device opened by path is marked too, so writes to it also make the screen repaint.
  Started().handles[slot] = {HandleKind::File, fd, mode, false, host, special, special && ::isatty(fd) != 0};
  handle = slot;
  return dos_error::None;
}

// Unpacks a DOS date and time as local time, the reverse of PackDosTime. Date 5A21h gives 45, 1
// and 1, that is 1 January 2025, since the years count from 1980.
void TimeOfPacked(std::uint16_t time, std::uint16_t date, struct timespec& when) {
  std::tm local{};
  local.tm_year = 80 + (date >> 9);
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  // A negative value lets mktime find out whether daylight saving time applied on that date.
  local.tm_isdst = -1;
  when.tv_sec = std::mktime(&local);
  when.tv_nsec = 0;
}

// One host write to a regular file, failing as the write faults say.
ssize_t WriteToRegularFile(int fd, const std::uint8_t* bytes, std::size_t count) {
  DosWriteFaults& faults = State().write_faults;
  // A value of 3 lets two writes through and fails the third; the counter is then 0 and the fault
  // is over.
  if (faults.failing_write > 0 && --faults.failing_write == 0) {
    errno = faults.error;
    return -1;
  }
  if (faults.full_at >= 0) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    const long long room = faults.full_at - static_cast<long long>(at);
    if (room <= 0) {
      errno = ENOSPC;
      return -1;
    }
    // With full_at at 1000 and the position at 900, a write of 512 bytes is cut to 100. The next
    // one finds no room and fails with ENOSPC, just like a disk filling up.
    count = static_cast<std::size_t>(std::min<long long>(room, static_cast<long long>(count)));
  }
  return write(fd, bytes, count);
}

// A write that put nothing on the screen needs no repaint.
void NoteWrittenToTerminal(const HandleEntry& entry, std::uint16_t done) {
  if (entry.terminal && done > 0) terminal::Current().Invalidate();
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// One part of a name against one part of a pattern: '*' any run, '?' one
// character or, at the end of the part, none.
bool MatchPart(std::string_view pattern, std::string_view name) {
  // Consumes pattern and name together by recursion; a match needs both to run out at the same
  // time.
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // Tries every length for the run, from nothing up to the whole rest of the name.
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (MatchPart(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (pattern[0] == '?') {
    if (name.empty()) return pattern.find_first_not_of('?') == std::string_view::npos;
    return MatchPart(pattern.substr(1), name.substr(1));
  }
  if (name.empty() || DosUpper(pattern[0]) != DosUpper(name[0])) return false;
  return MatchPart(pattern.substr(1), name.substr(1));
}

}  // namespace

// Compares base and extension separately, split at the last dot, so "*.TXT" matches "a.b.txt" with
// the base "a.b". A name without a dot has an empty extension, which is why "*.*" also finds
// "README". A pattern without a dot is held against the whole name.
bool DosNameMatches(std::string_view pattern, std::string_view name) {
  const auto pattern_dot = pattern.rfind('.');
  if (pattern_dot == std::string_view::npos) return MatchPart(pattern, name);
  // The dots of these two entries are not extension separators, so they are compared whole.
  if (name == "." || name == "..") return MatchPart(pattern, name) || pattern == "*.*";
  const auto name_dot = name.rfind('.');
  const std::string_view name_base = name_dot == std::string_view::npos ? name : name.substr(0, name_dot);
  const std::string_view name_ext = name_dot == std::string_view::npos ? std::string_view() : name.substr(name_dot + 1);
  return MatchPart(pattern.substr(0, pattern_dot), name_base) && MatchPart(pattern.substr(pattern_dot + 1), name_ext);
}

// Packs a host time as local DOS time. 15:30:45 becomes 7BD6h; seconds are kept in steps of two,
// so it reads back as 15:30:44.
void PackDosTime(long long host_time, std::uint16_t& time, std::uint16_t& date) {
  const std::time_t when = static_cast<std::time_t>(host_time);
  std::tm local{};
  localtime_r(&when, &local);
  // The year has seven bits counted from 1980, so 2107 is the last one that fits. Only the year is
  // clamped: a date in 1975 keeps its month and day but shows 1980.
  const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
  date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

namespace {

// 3Ch replaces what stands under the name; 5Bh (exclusive) never does, not
// even through a link. A new file made hidden or system is not for other
// users (the swap file holds the whole memory image): only its owner may
// read or write it. A replaced file keeps its permissions.
int CreateFile(std::string_view name, std::uint8_t attributes, bool exclusive, std::uint16_t& handle) {
  // The host would accept these characters, but DOS programs could not name such a file again,
  // since some of them are wildcards.
  if (HasForbiddenCharacters(name)) return dos_error::PathNotFound;
  ResolvedName resolved = ResolveDosName(name);
  // For a file about to be created, a missing file is no error, so not found can only concern the
  // path and is reported that way. DosRename and the directory calls do the same.
  if (resolved.error != 0) return resolved.error == dos_error::FileNotFound ? dos_error::PathNotFound : resolved.error;
  if (resolved.device != DosDevice::None) {
    // A device name always exists: creating it opens the device, while an exclusive create fails.
    return exclusive ? dos_error::FileExists : OpenDevice(resolved.device, OpenReadWrite, handle);
  }
  // Labels and directories cannot be made through this call.
  if ((attributes & (AttrVolumeLabel | AttrDirectory)) != 0) return dos_error::AccessDenied;
  struct stat info;
  const bool exists = HostStat(resolved.host, info);
  if (!exclusive && exists) {
    // DOS keeps read-only files and directories from being replaced.
    if (S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR) == 0) return dos_error::AccessDenied;
  }
  const std::uint8_t extra = attributes & (AttrHidden | AttrSystem);
  const mode_t created_mode = extra != 0 ? 0600 : 0666;
  // O_EXCL makes the host check and create in one step, so nothing that appears after the stat
  // above can be overwritten.
  const int flags = O_RDWR | O_CREAT | (exclusive ? O_EXCL : O_TRUNC);
  if (int error = OpenHostFile(resolved.host, flags, OpenReadWrite, handle, exists ? &info : nullptr, created_mode)) {
    return error;
  }
  auto& kept = State().kept_attributes;
  // Bits remembered for an earlier file of this name must not pass to the new one.
  kept.erase(resolved.host);
  if (extra != 0) kept[resolved.host] = static_cast<std::uint8_t>(extra | AttrArchive);
  // Done through the open descriptor after the open: the file becomes read-only for later opens,
  // while this handle can still write to it, as in DOS.
  if ((attributes & AttrReadOnly) != 0) fchmod(State().handles[handle].fd, created_mode & ~mode_t{0222});
  return dos_error::None;
}

}  // namespace

int DosCreate(std::string_view name, std::uint8_t attributes, std::uint16_t& handle) {
  return CreateFile(name, attributes, false, handle);
}

int DosCreateNew(std::string_view name, std::uint8_t attributes, std::uint16_t& handle) {
  return CreateFile(name, attributes, true, handle);
}

int DosOpen(std::string_view name, std::uint8_t mode, std::uint16_t& handle) {
  // Only the access bits count; the sharing and inheritance bits above them are dropped, so 42h
  // opens as 2, read and write.
  mode &= 0x07;
  if (mode > OpenReadWrite) return dos_error::InvalidAccessCode;
  if (mode != OpenRead && HasForbiddenCharacters(name)) return dos_error::PathNotFound;
  ResolvedName resolved = ResolveDosName(name);
  if (resolved.error != 0) return resolved.error;
  if (resolved.device != DosDevice::None) return OpenDevice(resolved.device, mode, handle);
  struct stat info;
  if (!HostStat(resolved.host, info)) return dos_error::FileNotFound;
  if (S_ISDIR(info.st_mode)) return dos_error::AccessDenied;
  // The owner's write bit stands for the DOS read-only attribute, so it is honoured even where the
  // host would let this user write.
  if (mode != OpenRead && (info.st_mode & S_IWUSR) == 0) return dos_error::AccessDenied;
  const int flags = mode == OpenRead ? O_RDONLY : mode == OpenWrite ? O_WRONLY : O_RDWR;
  return OpenHostFile(resolved.host, flags, mode, handle, &info);
}

int DosClose(std::uint16_t handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  // Only File entries own their descriptor. Closing a Console handle must leave the process's own
  // standard descriptors open.
  if (entry->kind == HandleKind::File) close(entry->fd);
  // A print job on LPT1 ends with its handle.
  if (entry->kind == HandleKind::Printer) NotePrinterClosed();
  *entry = HandleEntry();
  return dos_error::None;
}

// Fills as much of count as it can; success with done below count means the end of the file, or
// one line from a console.
int DosRead(std::uint16_t handle, void* buffer, std::uint16_t count, std::uint16_t& done) {
  done = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  if (entry->mode == OpenWrite) return dos_error::AccessDenied;
  switch (entry->kind) {
    case HandleKind::File:
    case HandleKind::Console: {
      auto* bytes = static_cast<std::uint8_t*>(buffer);
      // The host may deliver less than asked, while DOS programs take a short count on a file as
      // its end, so the loop reads on.
      while (done < count) {
        const ssize_t got = read(entry->fd, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        // Bytes already read are handed over as a success first; if the device still has nothing,
        // the next call reports not ready.
        if (got < 0 && entry->special && errno == EAGAIN) return done > 0 ? dos_error::None : dos_error::NotReady;
        if (got < 0) return done > 0 ? dos_error::None : dos_error::AccessDenied;
        if (got == 0) break;
        done = static_cast<std::uint16_t>(done + got);
        if (entry->kind == HandleKind::Console) break;  // a line at a time, as DOS reads devices
      }
      return dos_error::None;
    }
    // Both devices read as if at the end of the file: success with 0 bytes.
    case HandleKind::Nul:
    case HandleKind::Ems:
      return dos_error::None;
    case HandleKind::Printer:
      return dos_error::AccessDenied;
    case HandleKind::Free:
      break;
  }
  return dos_error::InvalidHandle;
}

// done holds the bytes taken even when an error comes back, so a caller can go on after them once
// a busy device is ready again.
int DosWrite(std::uint16_t handle, const void* buffer, std::uint16_t count, std::uint16_t& done) {
  done = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  if (entry->mode == OpenRead) return dos_error::AccessDenied;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  std::uint16_t wanted = count;
  // Host device files have kind File, so this cut does not touch them.
  if (entry->kind != HandleKind::File && !entry->raw) {
    // A device in cooked mode takes the bytes up to a Ctrl-Z.
    const auto* end = std::find(bytes, bytes + count, std::uint8_t{0x1A});
    wanted = static_cast<std::uint16_t>(end - bytes);
  }
  switch (entry->kind) {
    case HandleKind::File: {
      // In DOS a write of no bytes cuts or extends the file to the current position: after a seek
      // to 100 the file is 100 bytes long.
      if (count == 0) {
        const off_t at = lseek(entry->fd, 0, SEEK_CUR);
        if (at < 0 || ftruncate(entry->fd, at) != 0) return dos_error::AccessDenied;
        return dos_error::None;
      }
      int error = dos_error::None;
      while (done < count) {
        const ssize_t put = entry->special ? write(entry->fd, bytes + done, count - done)
                                           : WriteToRegularFile(entry->fd, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        // A device that is merely full for now is told apart from one that failed; DosWaitOutput
        // can wait for the first kind.
        if (entry->special && put < 0) {
          error = errno == EAGAIN ? dos_error::NotReady : dos_error::WriteFault;
          break;
        }
        if (put <= 0) break;  // a full disk: fewer bytes, as DOS reports it
        done = static_cast<std::uint16_t>(done + put);
      }
      NoteWrittenToTerminal(*entry, done);
      return error;
    }
    case HandleKind::Console: {
      int error = dos_error::None;
      while (done < wanted) {
        const ssize_t put = write(entry->fd, bytes + done, wanted - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
          error = dos_error::WriteFault;
          break;
        }
        done = static_cast<std::uint16_t>(done + put);
      }
      NoteWrittenToTerminal(*entry, done);
      if (error != dos_error::None) return error;
      // The Ctrl-Z and what follows count as written although they are dropped. Of 10 bytes with a
      // Ctrl-Z at index 4, 4 are sent and 10 reported, so the caller sees no short write.
      if (wanted < count) done = count;
      return dos_error::None;
    }
    case HandleKind::Nul:
    case HandleKind::Ems:
      done = count;
      return dos_error::None;
    case HandleKind::Printer: {
      std::size_t through = 0;
      const PrinterWrite written = WritePrinterBytes(bytes, wanted, through);
      // Set before the errors are looked at, so a busy or failed printer still reports what got
      // through.
      done = static_cast<std::uint16_t>(through);
      if (written == PrinterWrite::Failed) return dos_error::WriteFault;
      if (written == PrinterWrite::Busy) return dos_error::NotReady;
      if (wanted < count) done = count;
      return dos_error::None;
    }
    case HandleKind::Free:
      break;
  }
  return dos_error::InvalidHandle;
}

int DosDelete(std::string_view name) {
  ResolvedName resolved = ResolveDosName(name);
  if (resolved.error != 0) return resolved.error;
  if (resolved.device != DosDevice::None) return dos_error::AccessDenied;
  struct stat info;
  if (!HostStat(resolved.host, info)) return dos_error::FileNotFound;
  // On the host, deleting depends on the directory's permissions, so the read-only attribute has
  // to be enforced here.
  if (S_ISDIR(info.st_mode) || IsSpecial(info) || (info.st_mode & S_IWUSR) == 0) return dos_error::AccessDenied;
  if (unlink(resolved.host.c_str()) != 0) return ErrorOfErrno(errno);
  // Otherwise a later file of the same name would inherit the hidden or system bit.
  State().kept_attributes.erase(resolved.host);
  return dos_error::None;
}

// Moves the file position and answers the new one counted from the start. The offset is signed, so
// -10 from the end lands ten bytes before it.
int DosSeek(std::uint16_t handle, std::uint8_t origin, std::int32_t offset, std::uint32_t& position) {
  position = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  if (origin > SeekFromEnd) return dos_error::InvalidFunction;
  // Devices have no position; the seek succeeds and answers 0.
  if (entry->kind != HandleKind::File || entry->special) return dos_error::None;
  const int whence = origin == SeekFromStart ? SEEK_SET : origin == SeekFromCurrent ? SEEK_CUR : SEEK_END;
  const off_t at = lseek(entry->fd, offset, whence);
  // The host refuses a position before the start of the file, and the old position stays.
  if (at < 0) return dos_error::InvalidFunction;
  position = static_cast<std::uint32_t>(at);
  return dos_error::None;
}

int DosGetAttributes(std::string_view name, std::uint8_t& attributes) {
  attributes = 0;
  ResolvedName resolved = ResolveDosName(name);
  if (resolved.error != 0) return resolved.error;
  if (resolved.device != DosDevice::None) return dos_error::FileNotFound;
  struct stat info;
  // Special files are answered like DOS devices, which have no attributes to report.
  if (!HostStat(resolved.host, info) || IsSpecial(info)) return dos_error::FileNotFound;
  attributes = HostAttributes(resolved.host, info, LastComponent(resolved.host));
  return dos_error::None;
}

// Tells whether the name is a regular file that belongs to the effective user and that nobody else
// has permissions on. lstat keeps a link from passing for its target.
int DosGetPrivateFileMarks(std::string_view name, bool& marked) {
  marked = false;
  ResolvedName resolved = ResolveDosName(name);
  if (resolved.error != 0) return resolved.error;
  if (resolved.device != DosDevice::None) return dos_error::FileNotFound;
  struct stat info;
  if (lstat(resolved.host.c_str(), &info) != 0) return dos_error::FileNotFound;
  // All twelve mode bits are compared, so 0600 alone passes; 0640 or an added set-user-ID bit does
  // not.
  marked = S_ISREG(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 07777) == 0600;
  return dos_error::None;
}

int DosSetAttributes(std::string_view name, std::uint8_t attributes) {
  ResolvedName resolved = ResolveDosName(name);
  if (resolved.error != 0) return resolved.error;
  if (resolved.device != DosDevice::None) return dos_error::FileNotFound;
  struct stat info;
  if (!HostStat(resolved.host, info) || IsSpecial(info)) return dos_error::FileNotFound;
  if ((attributes & (AttrVolumeLabel | AttrDirectory)) != 0) return dos_error::AccessDenied;
  if (S_ISDIR(info.st_mode)) return dos_error::AccessDenied;
  mode_t mode = info.st_mode & 07777;
  // Read-only takes the write permission from everyone, 0644 to 0444; clearing it gives it back to
  // the owner only, 0444 to 0644.
  mode = (attributes & AttrReadOnly) != 0 ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  if (chmod(resolved.host.c_str(), mode) != 0) return ErrorOfErrno(errno);
  // Stored even when it is 0, because an entry of 0 is what records a cleared archive bit.
  State().kept_attributes[resolved.host] =
      static_cast<std::uint8_t>(attributes & (AttrHidden | AttrSystem | AttrArchive));
  return dos_error::None;
}

// Both handles share one file position, as DOS duplicates do, because the host descriptors refer
// to the same open file.
int DosDuplicate(std::uint16_t handle, std::uint16_t& copy) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  std::uint16_t slot = 0;
  if (int error = FreeHandle(slot)) return error;
  HandleEntry duplicate = *entry;
  if (entry->kind == HandleKind::File) {
    // The copy needs a descriptor of its own, so that closing either handle leaves the other
    // usable.
    duplicate.fd = fcntl(entry->fd, F_DUPFD_CLOEXEC, 0);
    if (duplicate.fd < 0) return dos_error::TooManyOpenFiles;
    // DOS programs duplicate a handle and close the copy to get their data onto the disk; the sync
    // gives them that effect.
    fsync(duplicate.fd);
  }
  Started().handles[slot] = duplicate;
  copy = slot;
  return dos_error::None;
}

int DosRename(std::string_view from, std::string_view to) {
  ResolvedName source = ResolveDosName(from);
  if (source.error != 0) return source.error;
  ResolvedName target = ResolveDosName(to);
  if (target.error != 0) return target.error == dos_error::FileNotFound ? dos_error::PathNotFound : target.error;
  if (source.device != DosDevice::None || target.device != DosDevice::None) return dos_error::AccessDenied;
  struct stat info;
  if (!HostStat(source.host, info)) return dos_error::FileNotFound;
  // rename() on the host would silently replace an existing target, which DOS refuses.
  if (HostStat(target.host, info)) return dos_error::AccessDenied;
  if (rename(source.host.c_str(), target.host.c_str()) != 0) return ErrorOfErrno(errno);
  auto& kept = State().kept_attributes;
  // The remembered bits are filed by path, so they have to move along with the file.
  if (auto it = kept.find(source.host); it != kept.end()) {
    kept[target.host] = it->second;
    kept.erase(source.host);
  }
  return dos_error::None;
}

int DosGetFileTime(std::uint16_t handle, std::uint16_t& time, std::uint16_t& date) {
  time = date = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  if (entry->kind != HandleKind::File) {
    // Devices carry no file time, so the current time is given.
    PackDosTime(std::time(nullptr), time, date);
    return dos_error::None;
  }
  struct stat info;
  if (fstat(entry->fd, &info) != 0) return dos_error::InvalidHandle;
  PackDosTime(info.st_mtime, time, date);
  return dos_error::None;
}

int DosSetFileTime(std::uint16_t handle, std::uint16_t time, std::uint16_t date) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  // Setting the time of a device succeeds without doing anything.
  if (entry->kind != HandleKind::File) return dos_error::None;
  struct timespec times[2];
  TimeOfPacked(time, date, times[1]);
  // The first entry is the access time and the second the modification time; both get the same
  // value.
  times[0] = times[1];
  if (futimens(entry->fd, times) != 0) return dos_error::AccessDenied;
  return dos_error::None;
}

int DosMakeDirectory(std::string_view name) {
  ResolvedName resolved = ResolveDosName(name);
  if (resolved.error != 0) return resolved.error == dos_error::FileNotFound ? dos_error::PathNotFound : resolved.error;
  if (resolved.device != DosDevice::None) return dos_error::AccessDenied;
  // A missing parent gives path not found; a name that already exists is access denied, as DOS
  // answers.
  if (mkdir(resolved.host.c_str(), 0777) != 0) return errno == ENOENT ? dos_error::PathNotFound : dos_error::AccessDenied;
  return dos_error::None;
}

int DosRemoveDirectory(std::string_view name) {
  ResolvedName resolved = ResolveDosName(name);
  if (resolved.error != 0) return resolved.error == dos_error::FileNotFound ? dos_error::PathNotFound : resolved.error;
  if (resolved.device != DosDevice::None) return dos_error::AccessDenied;
  if (rmdir(resolved.host.c_str()) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return dos_error::PathNotFound;
    // This includes a directory that is not empty.
    return dos_error::AccessDenied;
  }
  return dos_error::None;
}

// Builds the device word of the DOS IOCTL call. Bit 7 separates devices from disk files, and the
// meaning of the low bits depends on it.
int DosGetDeviceInfo(std::uint16_t handle, std::uint16_t& info) {
  info = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  if (entry->kind == HandleKind::File && !entry->special) {
    info = 0x0002;  // drive C:, not written yet is not tracked
    return dos_error::None;
  }
  info = 0x0080 | 0x0040;  // character device, not at end of input
  if (entry->raw) info |= 0x0020;
  // Handle 0 is flagged as console input and every other console handle as console output.
  if (entry->kind == HandleKind::Console) info |= handle == 0 ? 0x0001 : 0x0002;
  if (entry->kind == HandleKind::Nul) info |= 0x0004;
  if (entry->kind == HandleKind::Printer) info |= 0x2000;  // output until busy: the printer's driver
  return dos_error::None;
}

// Sets the flag that DosGetDeviceInfo reports and that switches off the Ctrl-Z cut in DosWrite.
// Disk files have no such mode.
int DosSetRawMode(std::uint16_t handle, bool raw) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  if (entry->kind == HandleKind::File && !entry->special) return dos_error::InvalidFunction;
  entry->raw = raw;
  return dos_error::None;
}

// Host device files opened by path count as devices too; an invalid handle answers false.
bool DosIsDevice(std::uint16_t handle) {
  HandleEntry* entry = Entry(handle);
  return entry != nullptr && (entry->kind != HandleKind::File || entry->special);
}

// Lets a caller pause after a not-ready answer instead of retrying at once. The result does not
// tell whether the device became ready, so the next write has to find out. Handles that never
// report busy return immediately.
int DosWaitOutput(std::uint16_t handle, int timeout_ms) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  if (entry->kind == HandleKind::Printer) {
    WaitPrinterReady(timeout_ms);
  } else if (entry->kind == HandleKind::File && entry->special) {
    pollfd target{entry->fd, POLLOUT, 0};
    poll(&target, 1, timeout_ms);
  }
  return dos_error::None;
}

// Deletes the file behind a handle, which stays open and usable until it is closed, since the host
// keeps an unlinked file alive for its open descriptors.
int DosDeleteOpenFile(std::uint16_t handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return dos_error::InvalidHandle;
  if (entry->kind != HandleKind::File || entry->special) return dos_error::AccessDenied;
  struct stat opened;
  if (fstat(entry->fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return dos_error::AccessDenied;
  // The name as the open resolved it, links followed: the file itself goes,
  // a link that led to it stays. Only while it still is the open file.
  char real[PATH_MAX];
  if (realpath(entry->host.c_str(), real) == nullptr) return dos_error::FileNotFound;
  struct stat named;
  // Device and inode together identify a file. If another file has taken the name since the open,
  // they differ and it is left alone.
  if (lstat(real, &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
    return dos_error::FileNotFound;
  }
  if (unlink(real) != 0) return ErrorOfErrno(errno);
  State().kept_attributes.erase(entry->host);
  return dos_error::None;
}

// Collects all matches at once into data.pending and hands out the first. DosFindNext then works
// from that list alone, so changes to the directory during a search do not disturb it.
int DosFindFirst(std::string_view pattern, std::uint8_t attributes, DosFindData& data) {
  data = DosFindData();
  // Split into the directory part and the name pattern.
  std::size_t cut = 0;
  // "C:\DOCS\*.TXT" is cut after the last backslash, at 8; "C:*.TXT" is cut after the colon, at 2.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' || pattern[i] == '/' || (i == 1 && pattern[i] == ':')) cut = i + 1;
  }
  const std::string_view name_pattern = pattern.substr(cut);
  if (name_pattern.empty()) return dos_error::NoMoreFiles;
  const std::string directory = cut == 0 ? std::string(".") : std::string(pattern.substr(0, cut));
  ResolvedName dir = ResolveDosName(directory);
  if (dir.error != 0) return dir.error == dos_error::InvalidDrive ? dos_error::InvalidDrive : dos_error::PathNotFound;
  if (dir.device != DosDevice::None) return dos_error::PathNotFound;
  struct stat info;
  if (!HostStat(dir.host, info) || !S_ISDIR(info.st_mode)) return dos_error::PathNotFound;
  // A root is just drive, colon and backslash, three characters; it alone has a volume label and
  // lacks the dot entries.
  const bool at_root = dir.dos.size() == 3;

  std::vector<DosFindData::Entry> found;
  // Only a search for exactly the label attribute gives the label; combined with other bits it is
  // an ordinary search.
  if (attributes == AttrVolumeLabel) {
    if (at_root && DosNameMatches(name_pattern, "DOCREADER")) {
      std::uint16_t time = 0, date = 0;
      PackDosTime(info.st_mtime, time, date);
      found.push_back({AttrVolumeLabel, time, date, 0, "DOCREADER"});
    }
  } else if (DeviceOfName(name_pattern) != DosDevice::None && !HasWildcards(name_pattern)) {
    // Devices are found in every directory, as DOS finds them.
    std::uint16_t time = 0, date = 0;
    PackDosTime(std::time(nullptr), time, date);
    // An extension or a colon after a device name does not count, so "nul.txt" is found as "NUL"
    // and "con:" as "CON".
    std::string device_name = DosUpperString(name_pattern.substr(0, name_pattern.find('.')));
    if (!device_name.empty() && device_name.back() == ':') device_name.pop_back();
    found.push_back({0x40, time, date, 0, device_name});
  } else {
    const std::uint8_t hidden_kinds = AttrHidden | AttrSystem | AttrDirectory;
    std::vector<std::string> names;
    if (DIR* stream = opendir(dir.host.c_str())) {
      while (dirent* entry = readdir(stream)) names.emplace_back(entry->d_name);
      closedir(stream);
    }
    // readdir promises no order, so sorting makes the results repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (at_root && (name == "." || name == "..")) continue;
      if (!DosNameMatches(name_pattern, name)) continue;
      const std::string host = name == "." ? dir.host : name == ".." ? dir.host + "/.." : dir.host + "/" + name;
      struct stat entry_info;
      // Entries that vanished since the listing and links that lead nowhere are left out.
      if (!HostStat(host, entry_info)) continue;
      const std::uint8_t entry_attributes = HostAttributes(host, entry_info, name);
      // Hidden, system and directory entries appear only if the caller asked for each such bit
      // they have. With attributes 0 only ordinary files come; adding the directory bit brings
      // directories as well as files. Read-only and archive never exclude an entry.
      if ((entry_attributes & hidden_kinds & ~attributes) != 0) continue;
      std::uint16_t time = 0, date = 0;
      PackDosTime(entry_info.st_mtime, time, date);
      // The DOS size field has 32 bits, so larger files show its maximum.
      const std::uint32_t size = S_ISDIR(entry_info.st_mode)
                                     ? 0
                                     : static_cast<std::uint32_t>(std::min<long long>(entry_info.st_size, UINT32_MAX));
      found.push_back({entry_attributes, time, date, size, name});
    }
  }
  // An exact name that is missing is a missing file, while a pattern without matches is an empty
  // result.
  if (found.empty()) return HasWildcards(name_pattern) ? dos_error::NoMoreFiles : dos_error::FileNotFound;
  // DosFindNext takes entries from the back, so the list is reversed to come out in sorted order.
  std::reverse(found.begin(), found.end());
  data.pending = std::move(found);
  return DosFindNext(data);
}

// Moves the next entry into the visible fields. When none is left, the fields keep the last entry
// found.
int DosFindNext(DosFindData& data) {
  if (data.pending.empty()) return dos_error::NoMoreFiles;
  DosFindData::Entry entry = std::move(data.pending.back());
  data.pending.pop_back();
  data.attributes = entry.attributes;
  data.time = entry.time;
  data.date = entry.date;
  data.size = entry.size;
  data.name = std::move(entry.name);
  return dos_error::None;
}

int DosGetDiskFree(int drive_code, DosDiskFree& free) {
  free = DosDiskFree();
  // Code 0 means the current drive and 1 means A:, while drives are counted from 0 inside.
  const int drive = drive_code == 0 ? CurrentDrive() : drive_code - 1;
  if (!IsDriveMapped(drive)) return dos_error::InvalidDrive;
  struct statvfs info;
  if (statvfs(DriveRoot(drive).c_str(), &info) != 0) return dos_error::InvalidDrive;
  // 32 KB clusters of 512-byte sectors: 16-bit counts reach 2 GB, as DOS showed large disks.
  constexpr unsigned long long ClusterBytes = 32768;
  // f_bavail leaves out the blocks reserved for the superuser, so this is what the program can
  // really use.
  const unsigned long long available = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
  const unsigned long long total = static_cast<unsigned long long>(info.f_blocks) * info.f_frsize;
  free.sectors_per_cluster = 64;
  free.bytes_per_sector = 512;
  // 1 GB free gives 32768 clusters. Anything from 65535 clusters up shows as 65535, because a
  // larger count would wrap around in 16 bits and make a big disk look small.
  free.free_clusters = static_cast<std::uint16_t>(std::min<unsigned long long>(available / ClusterBytes, 0xFFFF));
  free.total_clusters = static_cast<std::uint16_t>(std::min<unsigned long long>(total / ClusterBytes, 0xFFFF));
  return dos_error::None;
}

int DosGetMediaDescriptor(int drive_code, std::uint8_t& descriptor) {
  descriptor = 0;
  const int drive = drive_code == 0 ? CurrentDrive() : drive_code - 1;
  if (!IsDriveMapped(drive)) return dos_error::InvalidDrive;
  // F8h is the DOS descriptor for a fixed disk; every mapped drive is presented as one.
  descriptor = 0xF8;
  return dos_error::None;
}

void SetDosWriteFaults(const DosWriteFaults& faults) { State().write_faults = faults; }

// Owned descriptors are closed before the table is overwritten, since their numbers are lost with
// it. Remembered attributes and write faults are dropped as well, and the standard handles are set
// up anew.
void ResetDosFiles() {
  auto& state = State();
  for (int k = 0; k < MaxHandles; ++k) {
    if (state.handles[k].kind == HandleKind::File) close(state.handles[k].fd);
  }
  state = DosFilesState();
  OpenStandardHandles(state);
}

}  // namespace platform

/*
 * Register-level handlers for the file, directory, drive and search calls of int 21h. A handler
 * typically takes names and buffers from emulated memory through ReadAsciiz and At, passes them to
 * the matching Dos... function, loads the result registers when that returned 0 and ends in
 * Finish, DosFail or DosSucceed. State that must outlive a call sits in one Int21State: the disk
 * transfer address and the open searches. 4Eh leaves a marker, a slot and a generation in the
 * transfer area, and 4Fh needs them there to find its search again. InstallDosFileFunctions must
 * run before the dispatcher can reach a handler here.
 */
#include "platform/dos/dos_int21.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/dos/dos_dispatch.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_memory.h"
#include "platform/memory.h"
#include "platform/port_functions.h"

namespace platform {
namespace {

// Searches kept at once. Slots are handed out in rotation, so a 17th 4Eh takes over the slot of
// the first, whose 4Fh then ends with "no more files".
constexpr int SearchSlots = 16;
constexpr std::uint8_t SearchMagic[3] = {'D', 'R', 'F'};
constexpr std::size_t MaxDosName = 128;
// Bytes moved per host call. A count of 10000 goes as 4096, 4096 and 1808.
constexpr std::uint16_t TransferChunk = 4096;

// The directory matches live here, outside emulated memory; the program's transfer area holds only
// the slot number and generation that lead back to them. generations counts the uses of each slot,
// which tells a current search from one whose slot was taken over.
struct Int21State {
  bool dta_set = false;
  FarPointer dta;
  std::array<DosFindData, SearchSlots> searches;
  std::array<std::uint16_t, SearchSlots> generations{};
  int next_slot = 0;
};

Int21State& State() {
  static Int21State state;
  return state;
}

// Worked out on each call, so until 1Ah sets an address the default follows the current program
// prefix: offset 80h in it, or a fallback area in the DOS data segment when there is no prefix.
FarPointer CurrentDta() {
  auto& state = State();
  if (state.dta_set) return state.dta;
  const std::uint16_t prefix = PrefixSegment();
  if (prefix != 0) return {prefix, 0x80};
  return {DosDataSegment, FallbackDtaOffset};
}

// The offset is added to the linear address, not to the 16-bit offset, so a buffer crossing the
// end of its segment runs on into the memory behind it. The mask wraps at the end of memory, which
// holds only while MemorySize is a power of two.
std::uint8_t* At(FarPointer base, std::uint32_t offset) {
  return MemoryAt((LinearAddress(base.segment, base.offset) + offset) & (MemorySize - 1));
}

// Reads at most MaxDosName bytes, so text with no terminating zero cannot run on; a longer name is
// cut at 128 characters without an error.
std::string ReadAsciiz(std::uint16_t segment, std::uint16_t offset) {
  std::string text;
  for (std::size_t i = 0; i < MaxDosName; ++i) {
    const std::uint8_t ch = *At({segment, offset}, static_cast<std::uint32_t>(i));
    if (ch == 0) break;
    text += static_cast<char>(ch);
  }
  return text;
}

// Ends a call from an error number, 0 meaning success. Handlers load their result registers before
// this, and only when the error is 0.
void Finish(Registers& regs, int error) {
  if (error != 0) {
    DosFail(regs, error);
  } else {
    DosSucceed(regs);
  }
}

// Stores the low byte first, one byte at a time, so the layout does not depend on the host and a
// word may straddle the wrap in At.
void PutWord(FarPointer base, std::uint32_t offset, std::uint16_t value) {
  *At(base, offset) = static_cast<std::uint8_t>(value & 0xFF);
  *At(base, offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t GetWord(FarPointer base, std::uint32_t offset) {
  return static_cast<std::uint16_t>(*At(base, offset) | (*At(base, offset + 1) << 8));
}

// Bytes 1 to 7 of the area carry the search's identity: the marker at 1, the slot at 4, the
// generation at 6. FindNextFunction checks exactly these, so both must change together.
void WriteFoundEntry(FarPointer dta, const DosFindData& found, int slot) {
  auto& state = State();
  *At(dta, 0) = static_cast<std::uint8_t>(CurrentDrive() + 1);
  for (int i = 0; i < 3; ++i) *At(dta, 1 + i) = SearchMagic[i];
  PutWord(dta, 4, static_cast<std::uint16_t>(slot));
  PutWord(dta, 6, state.generations[slot]);
  *At(dta, DtaAttribute) = found.attributes;
  PutWord(dta, DtaTime, found.time);
  PutWord(dta, DtaDate, found.date);
  // Low word first: a size of 00012345h is stored as 2345h, then 0001h.
  PutWord(dta, DtaSize, static_cast<std::uint16_t>(found.size & 0xFFFF));
  PutWord(dta, DtaSize + 2, static_cast<std::uint16_t>(found.size >> 16));
  // The field is 13 bytes: at most 12 characters (8.3 with its dot) over a zeroed field, so the
  // name always ends in a zero.
  const std::string name = found.name.substr(0, 12);
  for (std::size_t i = 0; i < 13; ++i) *At(dta, DtaName + static_cast<std::uint32_t>(i)) = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    *At(dta, DtaName + static_cast<std::uint32_t>(i)) = static_cast<std::uint8_t>(name[i]);
  }
}

void SelectDrive(Registers& regs) {  // 0Eh
  SetCurrentDrive(regs.Dl());
  // 1Ah is 26, the number of drive letters A: to Z:; it is returned whatever DL asked for.
  regs.SetAl(26);
}

void GetDrive(Registers& regs) { regs.SetAl(static_cast<std::uint8_t>(CurrentDrive())); }  // 19h

void SetDta(Registers& regs) {  // 1Ah
  State().dta_set = true;
  State().dta = {regs.ds, regs.dx};
}

void GetDta(Registers& regs) {  // 2Fh
  const FarPointer dta = CurrentDta();
  regs.es = dta.segment;
  regs.bx = dta.offset;
}

// Failure is told by AL = FFh alone, without DosFail. On success DS:BX must point at the
// descriptor, so the byte is first stored in emulated memory, in a place of its own for each
// drive; code 3 (C:) uses index 2, and code 0 the current drive.
void AllocationInfo(Registers& regs, int drive_code) {  // 1Bh, 1Ch
  std::uint8_t descriptor = 0;
  DosDiskFree free;
  if (DosGetMediaDescriptor(drive_code, descriptor) != 0 || DosGetDiskFree(drive_code, free) != 0) {
    regs.SetAl(0xFF);
    return;
  }
  const int drive = drive_code == 0 ? CurrentDrive() : drive_code - 1;
  const std::uint16_t offset = static_cast<std::uint16_t>(MediaDescriptorOffset + drive);
  PokeByte(DosDataSegment, offset, descriptor);
  regs.SetAl(static_cast<std::uint8_t>(free.sectors_per_cluster));
  regs.cx = free.bytes_per_sector;
  regs.dx = free.total_clusters;
  regs.ds = DosDataSegment;
  regs.bx = offset;
}

void DefaultAllocationInfo(Registers& regs) { AllocationInfo(regs, 0); }
void DriveAllocationInfo(Registers& regs) { AllocationInfo(regs, regs.Dl()); }

void DiskFreeFunction(Registers& regs) {  // 36h
  DosDiskFree free;
  // This function reports a bad drive as AX = FFFFh, not through Finish.
  if (DosGetDiskFree(regs.Dl(), free) != 0) {
    regs.ax = 0xFFFF;
    return;
  }
  regs.ax = free.sectors_per_cluster;
  regs.bx = free.free_clusters;
  regs.cx = free.bytes_per_sector;
  regs.dx = free.total_clusters;
}

void MakeDirectory(Registers& regs) { Finish(regs, DosMakeDirectory(ReadAsciiz(regs.ds, regs.dx))); }
void RemoveDirectory(Registers& regs) { Finish(regs, DosRemoveDirectory(ReadAsciiz(regs.ds, regs.dx))); }
void ChangeDir(Registers& regs) { Finish(regs, ChangeDirectory(ReadAsciiz(regs.ds, regs.dx))); }

void Create(Registers& regs) {  // 3Ch
  std::uint16_t handle = 0;
  const int error = DosCreate(ReadAsciiz(regs.ds, regs.dx), static_cast<std::uint8_t>(regs.cx), handle);
  if (error == 0) regs.ax = handle;
  Finish(regs, error);
}

void CreateNew(Registers& regs) {  // 5Bh
  std::uint16_t handle = 0;
  const int error = DosCreateNew(ReadAsciiz(regs.ds, regs.dx), static_cast<std::uint8_t>(regs.cx), handle);
  if (error == 0) regs.ax = handle;
  Finish(regs, error);
}

void Open(Registers& regs) {  // 3Dh
  std::uint16_t handle = 0;
  const int error = DosOpen(ReadAsciiz(regs.ds, regs.dx), regs.Al(), handle);
  if (error == 0) regs.ax = handle;
  Finish(regs, error);
}

void Close(Registers& regs) { Finish(regs, DosClose(regs.bx)); }  // 3Eh

// Copies through a host buffer because the target may wrap in emulated memory. A chunk that comes
// back short ends the loop: it is the end of the file, or a device with nothing more to give. The
// total never exceeds CX, so it fits AX.
void Read(Registers& regs) {  // 3Fh
  std::vector<std::uint8_t> buffer(TransferChunk);
  std::uint32_t total = 0;
  const std::uint32_t wanted = regs.cx;
  while (total < wanted) {
    const std::uint16_t n = static_cast<std::uint16_t>(std::min<std::uint32_t>(TransferChunk, wanted - total));
    std::uint16_t got = 0;
    const int error = DosRead(regs.bx, buffer.data(), n, got);
    if (error != 0) return DosFail(regs, error);
    for (std::uint16_t i = 0; i < got; ++i) *At({regs.ds, regs.dx}, total + i) = buffer[i];
    total += got;
    if (got < n) break;
  }
  regs.ax = static_cast<std::uint16_t>(total);
  DosSucceed(regs);
}

void Write(Registers& regs) {  // 40h
  std::vector<std::uint8_t> buffer(TransferChunk);
  std::uint32_t total = 0;
  const std::uint32_t wanted = regs.cx;
  // The loop below would never call DosWrite for a count of 0, yet that call has work to do: it
  // cuts the file at the current position.
  if (wanted == 0) {
    std::uint16_t none = 0;
    const int error = DosWrite(regs.bx, buffer.data(), 0, none);
    if (error == 0) regs.ax = 0;
    return Finish(regs, error);
  }
  while (total < wanted) {
    const std::uint16_t n = static_cast<std::uint16_t>(std::min<std::uint32_t>(TransferChunk, wanted - total));
    for (std::uint16_t i = 0; i < n; ++i) buffer[i] = *At({regs.ds, regs.dx}, total + i);
    std::uint16_t put = 0;
    const int error = DosWrite(regs.bx, buffer.data(), n, put);
    if (error != 0) return DosFail(regs, error);
    total += put;
    // A short write without an error, as on a full disk, is still a success; the program sees it
    // as AX smaller than CX.
    if (put < n) break;
  }
  regs.ax = static_cast<std::uint16_t>(total);
  DosSucceed(regs);
}

void Delete(Registers& regs) { Finish(regs, DosDelete(ReadAsciiz(regs.ds, regs.dx))); }  // 41h

void Seek(Registers& regs) {  // 42h
  // CX:DX is one signed 32-bit number: FFFFh:FFF0h is -16, which moves backwards from the current
  // position or the end. The new position comes back in DX:AX.
  const std::int32_t offset = static_cast<std::int32_t>((static_cast<std::uint32_t>(regs.cx) << 16) | regs.dx);
  std::uint32_t position = 0;
  const int error = DosSeek(regs.bx, regs.Al(), offset, position);
  if (error == 0) {
    regs.ax = static_cast<std::uint16_t>(position & 0xFFFF);
    regs.dx = static_cast<std::uint16_t>(position >> 16);
  }
  Finish(regs, error);
}

void Attributes(Registers& regs) {  // 43h
  const std::string name = ReadAsciiz(regs.ds, regs.dx);
  if (regs.Al() == 0) {
    std::uint8_t attributes = 0;
    const int error = DosGetAttributes(name, attributes);
    if (error == 0) regs.cx = attributes;
    return Finish(regs, error);
  }
  if (regs.Al() == 1) return Finish(regs, DosSetAttributes(name, static_cast<std::uint8_t>(regs.cx)));
  // Compares the whole of AX, as the constant includes the function number.
  if (regs.ax == port_function::PrivateFileMarks) {  // this port's own
    bool marked = false;
    const int error = DosGetPrivateFileMarks(name, marked);
    if (error == 0) regs.cx = marked ? 1 : 0;
    return Finish(regs, error);
  }
  NoteUnhandledFunction(0x21, regs.Ah());
  DosFail(regs, dos_error::InvalidFunction);
}

void Ioctl(Registers& regs) {  // 44h
  switch (regs.Al()) {
    case 0x00: {  // device information
      std::uint16_t info = 0;
      const int error = DosGetDeviceInfo(regs.bx, info);
      if (error == 0) regs.dx = info;
      return Finish(regs, error);
    }
    case 0x01: {  // set device information (raw mode)
      // Only devices have a raw mode, so a handle on a file is refused here before bit 5 of DX is
      // looked at.
      if (!DosIsDevice(regs.bx)) return DosFail(regs, dos_error::InvalidFunction);
      return Finish(regs, DosSetRawMode(regs.bx, (regs.dx & 0x0020) != 0));
    }
    case 0x07: {  // output status
      std::uint16_t info = 0;
      const int error = DosGetDeviceInfo(regs.bx, info);
      if (error == 0) regs.SetAl(0xFF);
      return Finish(regs, error);
    }
    default:
      NoteUnhandledFunction(0x21, regs.Ah());
      DosFail(regs, dos_error::InvalidFunction);
  }
}

void Duplicate(Registers& regs) {  // 45h
  std::uint16_t copy = 0;
  const int error = DosDuplicate(regs.bx, copy);
  if (error == 0) regs.ax = copy;
  Finish(regs, error);
}

void CurrentDirectory(Registers& regs) {  // 47h: "DIR\SUB" without drive and leading '\'
  std::string directory;
  const int error = GetCurrentDirectory(regs.Dl(), directory);
  if (error != 0) return DosFail(regs, error);
  // 63 characters and the zero fill the 64 bytes a caller provides for this function. The loop
  // runs to size() inclusive to write that zero.
  directory = DosUpperString(directory).substr(0, 63);
  for (std::size_t i = 0; i <= directory.size(); ++i) {
    *At({regs.ds, regs.si}, static_cast<std::uint32_t>(i)) =
        i < directory.size() ? static_cast<std::uint8_t>(directory[i]) : 0;
  }
  regs.ax = 0x0100;
  DosSucceed(regs);
}

void FindFirstFunction(Registers& regs) {  // 4Eh
  auto& state = State();
  const int slot = state.next_slot;
  state.next_slot = (state.next_slot + 1) % SearchSlots;
  // Raised before the search starts, so a transfer area left by the slot's previous search no
  // longer matches, even if the new one fails.
  ++state.generations[slot];
  const int error = DosFindFirst(ReadAsciiz(regs.ds, regs.dx), static_cast<std::uint8_t>(regs.cx), state.searches[slot]);
  if (error != 0) return DosFail(regs, error);
  WriteFoundEntry(CurrentDta(), state.searches[slot], slot);
  regs.ax = 0;
  DosSucceed(regs);
}

// Continues the search named in the current transfer area, so a program can run several searches
// by switching areas with 1Ah. An area without the marker, or with an outdated generation, gives
// "no more files".
void FindNextFunction(Registers& regs) {  // 4Fh
  auto& state = State();
  const FarPointer dta = CurrentDta();
  for (int i = 0; i < 3; ++i) {
    if (*At(dta, 1 + i) != SearchMagic[i]) return DosFail(regs, dos_error::NoMoreFiles);
  }
  const std::uint16_t slot = GetWord(dta, 4);
  // The slot comes from program memory, so its range must be tested before it indexes generations.
  if (slot >= SearchSlots || GetWord(dta, 6) != state.generations[slot]) {
    return DosFail(regs, dos_error::NoMoreFiles);
  }
  const int error = DosFindNext(state.searches[slot]);
  if (error != 0) return DosFail(regs, error);
  WriteFoundEntry(dta, state.searches[slot], slot);
  regs.ax = 0;
  DosSucceed(regs);
}

void Rename(Registers& regs) {  // 56h
  Finish(regs, DosRename(ReadAsciiz(regs.ds, regs.dx), ReadAsciiz(regs.es, regs.di)));
}

void FileTime(Registers& regs) {  // 57h
  if (regs.Al() == 0) {
    std::uint16_t time = 0, date = 0;
    const int error = DosGetFileTime(regs.bx, time, date);
    if (error == 0) {
      regs.cx = time;
      regs.dx = date;
    }
    return Finish(regs, error);
  }
  if (regs.Al() == 1) return Finish(regs, DosSetFileTime(regs.bx, regs.cx, regs.dx));
  NoteUnhandledFunction(0x21, regs.Ah());
  DosFail(regs, dos_error::InvalidFunction);
}

bool IsFcbSeparator(std::uint8_t ch) {
  return ch == ':' || ch == '.' || ch == ';' || ch == ',' || ch == '=' || ch == '+' || ch == ' ' || ch == '\t';
}

// Ends a name or extension field. Values below 20h include the terminating zero, so parsing stops
// at the end of the text; '*' and '?' are not in the list, as they belong to the field.
bool IsFcbTerminator(std::uint8_t ch) {
  return ch < 0x20 || ch == ' ' || ch == '\t' || ch == '.' || ch == '"' || ch == '/' || ch == '\\' || ch == '[' ||
         ch == ']' || ch == ':' || ch == '|' || ch == '<' || ch == '>' || ch == '+' || ch == '=' || ch == ';' ||
         ch == ',';
}

// Fills one blank-padded FCB field from the text at si; true when it holds a wildcard.
bool ParseFcbField(Registers& regs, FarPointer fcb, std::uint32_t at, std::uint32_t width, bool keep) {
  bool wild = false;
  std::uint32_t used = 0;
  bool any = false;
  for (;;) {
    const std::uint8_t ch = *At({regs.ds, regs.si}, 0);
    if (IsFcbTerminator(ch)) break;
    any = true;
    ++regs.si;
    // Surplus characters are consumed but dropped: LONGFILENAME fills an 8-wide field with
    // LONGFILE, and SI still ends behind the whole word.
    if (used >= width) continue;
    if (ch == '*') {
      wild = true;
      while (used < width) *At(fcb, at + used++) = '?';
      continue;
    }
    if (ch == '?') wild = true;
    *At(fcb, at + used++) = static_cast<std::uint8_t>(DosUpper(static_cast<char>(ch)));
  }
  // With keep set, an empty field leaves what the FCB already held instead of blanks.
  if (!any && keep) return false;
  while (used < width) *At(fcb, at + used++) = ' ';
  return wild;
}

void ParseFileName(Registers& regs) {  // 29h
  const std::uint8_t options = regs.Al();
  const FarPointer fcb{regs.es, regs.di};
  if ((options & 0x01) != 0) {
    while (IsFcbSeparator(*At({regs.ds, regs.si}, 0))) ++regs.si;
  } else {
    while (*At({regs.ds, regs.si}, 0) == ' ' || *At({regs.ds, regs.si}, 0) == '\t') ++regs.si;
  }
  std::uint8_t result = 0;
  const std::uint8_t first = *At({regs.ds, regs.si}, 0);
  if (first != 0 && *At({regs.ds, regs.si}, 1) == ':') {
    const char letter = DosUpper(static_cast<char>(first));
    const int drive = letter - 'A';
    *At(fcb, 0) = static_cast<std::uint8_t>(drive + 1);
    // An unknown drive only marks the result; the name is still parsed and SI still moves on.
    if (letter < 'A' || letter > 'Z' || !IsDriveMapped(drive)) result = 0xFF;
    regs.si = static_cast<std::uint16_t>(regs.si + 2);
  } else if ((options & 0x02) == 0) {
    *At(fcb, 0) = 0;
  }
  bool wild = ParseFcbField(regs, fcb, 1, 8, (options & 0x04) != 0);
  if (*At({regs.ds, regs.si}, 0) == '.') {
    ++regs.si;
    // The call stands left of || so that the extension is parsed even when the name already held a
    // wildcard. keep is false because a dot, even with nothing after it, sets the extension to
    // blanks.
    wild = ParseFcbField(regs, fcb, 9, 3, false) || wild;
  } else if ((options & 0x08) == 0) {
    for (std::uint32_t i = 0; i < 3; ++i) *At(fcb, 9 + i) = ' ';
  }
  // FFh for a bad drive outranks 1 for a wildcard.
  if (result != 0xFF && wild) result = 1;
  regs.SetAl(result);
}

}  // namespace

// The handlers are local to this source, so a new one has no effect until it is entered here under
// its AH number.
void InstallDosFileFunctions() {
  SetDosFunction(0x0E, SelectDrive);
  SetDosFunction(0x19, GetDrive);
  SetDosFunction(0x1A, SetDta);
  SetDosFunction(0x1B, DefaultAllocationInfo);
  SetDosFunction(0x1C, DriveAllocationInfo);
  SetDosFunction(0x29, ParseFileName);
  SetDosFunction(0x2F, GetDta);
  SetDosFunction(0x36, DiskFreeFunction);
  SetDosFunction(0x39, MakeDirectory);
  SetDosFunction(0x3A, RemoveDirectory);
  SetDosFunction(0x3B, ChangeDir);
  SetDosFunction(0x3C, Create);
  SetDosFunction(0x3D, Open);
  SetDosFunction(0x3E, Close);
  SetDosFunction(0x3F, Read);
  SetDosFunction(0x40, Write);
  SetDosFunction(0x41, Delete);
  SetDosFunction(0x42, Seek);
  SetDosFunction(0x43, Attributes);
  SetDosFunction(0x44, Ioctl);
  SetDosFunction(0x45, Duplicate);
  SetDosFunction(0x47, CurrentDirectory);
  SetDosFunction(0x4E, FindFirstFunction);
  SetDosFunction(0x4F, FindNextFunction);
  SetDosFunction(0x56, Rename);
  SetDosFunction(0x57, FileTime);
  SetDosFunction(0x5B, CreateNew);
}

// Drops all searches and the address set by 1Ah, so the default transfer area applies again. The
// installed handlers stay.
void ResetDosFileFunctions() { State() = Int21State(); }

}  // namespace platform

/*
 * Frees the program's memory for a child program by copying the load image to EMS or to a swap
 * file, and puts it back when the child ends. InitSwap picks and reserves the store, RunSwapped
 * saves the image, shrinks the program's block, executes the child, regrows the block and
 * restores, and ShutdownSwap releases the store; they must be called in that order. What DOS needs
 * to read during the run lies at fixed offsets in the resident block, outside the swapped area.
 * Once the block has been shrunk, a failure to regrow or restore it ends the process.
 */
#include "launcher/swap_core.h"

#include <cstdlib>
#include <cstring>

#include "platform/cpu.h"
#include "platform/dos_errors.h"
#include "platform/dos_formats.h"
#include "platform/runtime/runtime.h"

namespace launcher {

namespace {

using platform::FarPointer;
using platform::Registers;

// DOS formats of the resident block, at ResidentSwapSegment. The program
// path takes the rest of the block: a Linux path is longer than DOS's 63
// characters, and load-and-execute here reads its name whole.
constexpr std::uint16_t Seg = platform::ResidentSwapSegment;
constexpr std::uint16_t EmsDeviceName = 0x000;  // 9 bytes
constexpr std::uint16_t CommandTail = 0x050;    // 128 bytes
constexpr std::uint16_t Fcb1 = 0x0D0;           // 16 bytes
constexpr std::uint16_t Fcb2 = 0x0E0;           // 16 bytes
constexpr std::uint16_t ExecBlock = 0x0F0;      // 14 bytes
constexpr std::uint16_t SwapFileName = 0x100;   // the name's characters and a NUL, 82 bytes
constexpr std::uint16_t SwapFileHeader = 0x160; // SwapFileHeaderBytes
constexpr std::uint16_t ProgramPath = 0x200;    // to the end of the block, with its NUL
constexpr std::size_t ResidentBlockBytes = 0x1000;
// One byte is kept for the NUL: 1000h - 200h - 1 leaves 3583 characters.
constexpr std::size_t ProgramPathLimit = ResidentBlockBytes - ProgramPath - 1;
// The 128-byte tail field also holds a length byte in front and a carriage return behind.
constexpr std::size_t TailLimit = 126;
// Segment step from one file piece to the next, 32768 bytes. It must cover the same amount as
// SwapPieceBytes, or pieces would overlap or leave gaps; the EMS step below is tied to
// EmsPageBytes in the same way, at 16384.
constexpr std::uint16_t FilePieceParagraphs = 0x800;
constexpr std::uint16_t EmsPieceParagraphs = 0x400;

struct SwapCoreModule {
  SwapCoreState state;
  ResidentSwapBlock resident;
};

SwapCoreModule& Module() {
  static SwapCoreModule module;
  return module;
}
SwapCoreState& State() { return Module().state; }
ResidentSwapBlock& Resident() { return Module().resident; }

// StoreReady is derived from the two in-use flags, so this has to follow a change to either.
void NoteStore() { State().StoreReady = State().EmsInUse || State().SwapFileInUse; }

Registers Dos(std::uint16_t ax) {
  Registers regs;
  regs.ax = ax;
  return regs;
}
void CallDos(Registers& regs) { platform::Intr(0x21, regs); }
void CallEms(Registers& regs) { platform::Intr(0x67, regs); }

// EMS answers with its status in AH, zero for success. For function 44h, bx is the logical page
// and al the physical page of the frame.
bool EmsCall(std::uint8_t function, std::uint16_t handle, std::uint16_t bx = 0, std::uint8_t al = 0) {
  Registers regs;
  regs.SetAh(function);
  regs.SetAl(al);
  regs.dx = handle;
  regs.bx = bx;
  CallEms(regs);
  return regs.Ah() == 0;
}

[[noreturn]] void EndProcess(std::uint8_t code) {
  Registers regs = Dos(static_cast<std::uint16_t>(0x4C00 | code));
  CallDos(regs);
  std::_Exit(code);  // 4Ch does not come back; should it, the process ends all the same
}

// FNV-1a over the area: a store that comes back different is caught.
std::uint64_t CheckArea(FarPointer start, std::uint32_t bytes) {
  const std::uint8_t* at = platform::MemoryAt(start);
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (std::uint32_t i = 0; i < bytes; ++i) hash = (hash ^ at[i]) * 0x100000001B3ull;
  return hash;
}

// Advances the segment and leaves the offset alone, so an area larger than 64 KB never overflows
// the offset: piece 2 of 1010:0000 at 800h paragraphs a piece is 2010:0000.
FarPointer Piece(FarPointer start, std::uint32_t index, std::uint16_t paragraphs_a_piece) {
  return FarPointer{static_cast<std::uint16_t>(start.segment + index * paragraphs_a_piece), start.offset};
}

// To the image, behind the header.
bool SeekSwapFileImage(std::uint16_t handle) {
  Registers regs = Dos(0x4200);
  regs.bx = handle;
  regs.dx = SwapFileHeaderBytes;
  CallDos(regs);
  return !regs.Carry();
}

// Reads or writes one piece; false on an error or a short transfer.
bool TransferPiece(std::uint8_t function, std::uint16_t handle, FarPointer at, std::uint32_t count) {
  Registers regs;
  regs.SetAh(function);
  regs.bx = handle;
  regs.cx = static_cast<std::uint16_t>(count);
  regs.ds = at.segment;
  regs.dx = at.offset;
  CallDos(regs);
  // DOS reports a full disk or the end of the file as a smaller count with carry clear, so carry
  // alone is not enough.
  return !regs.Carry() && regs.ax >= count;
}

// Uses up BytesLeft, which RunSwapped sets beforehand. The seek is needed because FillSwapFile
// left the file position at the end.
bool SaveToFile(FarPointer start) {
  ResidentSwapBlock& r = Resident();
  if (!SeekSwapFileImage(r.FileHandleCopy)) return false;
  for (std::uint32_t piece = 0; r.BytesLeft > 0; ++piece) {
    const std::uint32_t n = r.BytesLeft < SwapPieceBytes ? r.BytesLeft : SwapPieceBytes;
    r.BytesLeft -= n;
    if (!TransferPiece(0x40, r.FileHandleCopy, Piece(start, piece, FilePieceParagraphs), n)) return false;
  }
  r.SwappedToEms = false;
  // A duplicate closed brings the directory entry up to date.
  Registers regs = Dos(0x4500);
  regs.bx = r.FileHandleCopy;
  CallDos(regs);
  if (!regs.Carry()) {
    const std::uint16_t copy = regs.ax;
    regs = Dos(0x3E00);
    regs.bx = copy;
    CallDos(regs);
  }
  return true;
}

// Function 47h saves the page mapping and 48h puts it back, on the failing way out too, so that
// another user of the page frame finds its own pages again. Each logical page is mapped to
// physical page 0 before the copy, so the frame's first 16 KB serve as the window for the whole
// area.
bool SaveToEms(FarPointer start) {
  ResidentSwapBlock& r = Resident();
  EmsCall(0x47, r.EmsHandleCopy);
  for (std::uint16_t page = 0; r.BytesLeft > 0; ++page) {
    if (!EmsCall(0x44, r.EmsHandleCopy, page, 0)) {
      EmsCall(0x48, r.EmsHandleCopy);
      return false;
    }
    const std::uint32_t n = r.BytesLeft < EmsPageBytes ? r.BytesLeft : EmsPageBytes;
    r.BytesLeft -= n;
    std::memcpy(platform::MemoryAt(r.EmsFrameCopy, 0), platform::MemoryAt(Piece(start, page, EmsPieceParagraphs)), n);
  }
  EmsCall(0x48, r.EmsHandleCopy);
  // Set only after a complete save; RunSwapped chooses the way back by it.
  r.SwappedToEms = true;
  return true;
}

// Writes the new file's header and the area as it is now, to the file's
// end, so that the space is the swap file's before anything is swapped out;
// false when the file cannot take it all.
bool FillSwapFile(FarPointer start, std::uint32_t bytes) {
  // Works from the module state, since the resident copies are not filled until RunSwapped. It
  // relies on CreateSwapFile having built the header in the resident block and left the new file
  // at position 0.
  const std::uint16_t handle = State().SwapFileHandle;
  if (!TransferPiece(0x40, handle, FarPointer{Seg, SwapFileHeader}, SwapFileHeaderBytes)) return false;
  for (std::uint32_t piece = 0; bytes > 0; ++piece) {
    const std::uint32_t n = bytes < SwapPieceBytes ? bytes : SwapPieceBytes;
    bytes -= n;
    if (!TransferPiece(0x40, handle, Piece(start, piece, FilePieceParagraphs), n)) return false;
  }
  return true;
}

// Must walk the same pieces as SaveToFile. There is no error return: the child may have
// overwritten the area, so there is no program left to go back to.
void RestoreFromFile(FarPointer start) {
  ResidentSwapBlock& r = Resident();
  if (!SeekSwapFileImage(r.FileHandleCopy)) EndProcess(ExitFileRestoreFailed);
  for (std::uint32_t piece = 0; r.BytesLeft > 0; ++piece) {
    const std::uint32_t n = r.BytesLeft < SwapPieceBytes ? r.BytesLeft : SwapPieceBytes;
    r.BytesLeft -= n;
    if (!TransferPiece(0x3F, r.FileHandleCopy, Piece(start, piece, FilePieceParagraphs), n)) {
      EndProcess(ExitFileRestoreFailed);
    }
  }
}

void RestoreFromEms(FarPointer start) {
  ResidentSwapBlock& r = Resident();
  EmsCall(0x47, r.EmsHandleCopy);
  for (std::uint16_t page = 0; r.BytesLeft > 0; ++page) {
    // The page must be mapped before the copy; otherwise the frame would show some other page's
    // bytes.
    if (!EmsCall(0x44, r.EmsHandleCopy, page, 0)) EndProcess(ExitEmsRestoreFailed);
    const std::uint32_t n = r.BytesLeft < EmsPageBytes ? r.BytesLeft : EmsPageBytes;
    r.BytesLeft -= n;
    std::memcpy(platform::MemoryAt(Piece(start, page, EmsPieceParagraphs)), platform::MemoryAt(r.EmsFrameCopy, 0), n);
  }
  EmsCall(0x48, r.EmsHandleCopy);
}

// Adds no terminator and checks no length: the caller clears the field first where it needs a NUL,
// and keeps the text within it.
void PutBytes(std::uint16_t offset, std::string_view text) {
  if (!text.empty()) std::memcpy(platform::MemoryAt(Seg, offset), text.data(), text.size());
}

// A far pointer is stored offset first, then segment; the targets are all in the resident block.
void PutFar(std::uint16_t offset, std::uint16_t target) {
  platform::PokeWord(Seg, offset, target);
  platform::PokeWord(Seg, static_cast<std::uint16_t>(offset + 2), Seg);
}

// 2901h from DS:SI into the FCB at fcb; answers where the parse stopped.
std::uint16_t ParseIntoFcb(std::uint16_t from, std::uint16_t fcb) {
  Registers regs = Dos(0x2901);
  regs.ds = Seg;
  regs.si = from;
  regs.es = Seg;
  regs.di = fcb;
  CallDos(regs);
  return regs.si;
}

// Needs the command tail and PspCopy in place. The 32 bytes cleared are both FCBs, which lie next
// to each other; the child gets this program's own environment segment.
void FillExecBlock() {
  std::memset(platform::MemoryAt(Seg, Fcb1), 0, 32);
  std::memset(platform::MemoryAt(Seg, ExecBlock), 0, platform::ExecBlockBytes);
  platform::PokeWord(Seg, ExecBlock + platform::ExecEnvironment,
                     platform::PeekWord(Resident().PspCopy, platform::PrefixEnvironment));
  PutFar(ExecBlock + platform::ExecTail, CommandTail);
  // Starts behind the tail's length byte; the second parse goes on where the first one stopped, so
  // the two FCBs get the first two arguments.
  const std::uint16_t stopped = ParseIntoFcb(CommandTail + 1, Fcb1);
  ParseIntoFcb(stopped, Fcb2);
  PutFar(ExecBlock + platform::ExecFcb1, Fcb1);
  PutFar(ExecBlock + platform::ExecFcb2, Fcb2);
}

// Resizes the program's block (4Ah); false when DOS refuses.
bool ResizeProgramBlock(std::uint16_t paragraphs) {
  Registers regs = Dos(0x4A00);
  regs.es = Resident().PspCopy;
  regs.bx = paragraphs;
  CallDos(regs);
  return !regs.Carry();
}

}  // namespace

SwapCoreState& SwapCore() { return State(); }
const ResidentSwapBlock& ResidentBlock() { return Resident(); }

// Only forgets the state and releases nothing, so a live store has to go through ShutdownSwap
// first or its handle is lost.
void ResetSwapCore() {
  Module() = SwapCoreModule{};
  std::memset(platform::MemoryAt(Seg, 0), 0, ResidentBlockBytes);
  PutBytes(EmsDeviceName, std::string_view("EMMXXXX0\0", 9));
}

// The load image follows the program segment prefix.
FarPointer SwapAreaStart() {
  const std::uint16_t prefix = platform::PrefixSeg();
  // Without a prefix the null pointer makes both InitSwap and RunSwapped decline.
  if (prefix == 0) return FarPointer{};
  return FarPointer{static_cast<std::uint16_t>(prefix + platform::PrefixParagraphs), 0};
}

// To be called once per start: a second call would save ExitSwapUnit as its own successor in the
// exit chain.
void InstallSwapExit() {
  State().SavedExitProc = platform::GetExitProc();
  platform::SetExitProc(&ExitSwapUnit);
  PutBytes(EmsDeviceName, std::string_view("EMMXXXX0\0", 9));
}

void ExitSwapUnit() {
  // The earlier exit procedure is put back first, so the chain goes on past this one.
  platform::SetExitProc(State().SavedExitProc);
  ShutdownSwap();
}

// Compares linear addresses, segment * 16 + offset: from 1010:0000 to 2000:0010 is 20010h -
// 10100h, or 65296 bytes. The result is negative when a lies below b.
std::int32_t GetPointerDistance(FarPointer a, FarPointer b) {
  const auto linear = [](FarPointer p) { return std::int32_t{p.segment} * 16 + p.offset; };
  return linear(a) - linear(b);
}

// Created only where no file of that name is: the name may belong to the
// live swap file of another reader, or to a file that is no swap file at all.
bool CreateSwapFile() {
  // Function 5Bh fails if the name exists, where 3Ch would empty the file. The name starts one
  // byte into its field, behind the length byte.
  Registers regs = Dos(0x5B00);
  regs.cx = 0x06;  // hidden, system
  regs.ds = Seg;
  regs.dx = SwapFileName + 1;
  CallDos(regs);
  State().SwapFileHandle = regs.ax;
  if (regs.Carry()) return false;
  std::memset(platform::MemoryAt(Seg, SwapFileHeader), 0, SwapFileHeaderBytes);
  PutBytes(SwapFileHeader, std::string_view(SwapFileMagic, SwapFileMagicBytes));
  // The size goes in as low word, then high word: 100000 is stored as 86A0h and 1. The header is
  // only prepared in memory here; FillSwapFile writes it.
  platform::PokeWord(Seg, SwapFileHeader + 8, static_cast<std::uint16_t>(State().SwapSize & 0xFFFF));
  platform::PokeWord(Seg, SwapFileHeader + 10, static_cast<std::uint16_t>(State().SwapSize >> 16));
  return true;
}

// The handle is closed first, then the hidden and system attributes from CreateSwapFile are
// cleared, then the file is deleted.
void DeleteSwapFile() {
  Registers regs = Dos(0x3E00);
  regs.bx = State().SwapFileHandle;
  CallDos(regs);
  regs = Dos(0x4301);
  regs.cx = 0;
  regs.ds = Seg;
  regs.dx = SwapFileName + 1;
  CallDos(regs);
  regs = Dos(0x4100);
  regs.ds = Seg;
  regs.dx = SwapFileName + 1;
  CallDos(regs);
}

// The EMS driver shows itself as a character device that can be opened by name; the handle is
// closed again at once so that none is used up.
bool IsEmsDriverPresent() {
  PutBytes(EmsDeviceName, std::string_view("EMMXXXX0\0", 9));
  Registers regs = Dos(0x3D02);
  regs.ds = Seg;
  regs.dx = EmsDeviceName;
  CallDos(regs);
  if (regs.Carry()) return false;
  const std::uint16_t handle = regs.ax;
  regs = Dos(0x3E00);
  regs.bx = handle;
  CallDos(regs);
  return true;
}

std::uint16_t GetEmsPageFrame() {
  Registers regs;
  regs.SetAh(0x41);
  CallEms(regs);
  // Zero stands for failure, which InitSwap takes as EMS being unusable.
  return regs.Ah() == 0 ? regs.bx : 0;
}

std::uint16_t AllocateEmsPages(std::uint16_t pages) {
  Registers regs;
  regs.SetAh(0x43);
  regs.bx = pages;
  regs.dx = NoEmsHandle;
  CallEms(regs);
  return regs.Ah() == 0 ? regs.dx : NoEmsHandle;
}

void FreeEmsHandle(std::uint16_t handle) { EmsCall(0x45, handle); }

char GetCurrentDriveLetter() {
  Registers regs = Dos(0x1900);
  CallDos(regs);
  return static_cast<char>('A' + regs.Al());
}

// Drive 1 is A. The product is sectors per cluster, bytes per sector and free clusters. From 2 GB
// up the signed result is negative, so the caller tests for -1 first and then converts back to
// unsigned: 3000000000 travels as -1294967296.
std::int32_t GetDriveFreeBytes(std::uint8_t drive) {
  Registers regs = Dos(0x3600);
  regs.SetDl(drive);
  CallDos(regs);
  if (regs.ax == 0xFFFF) return -1;
  const std::uint32_t bytes = std::uint32_t{regs.ax} * regs.cx * regs.bx;
  return static_cast<std::int32_t>(bytes);
}

bool InitSwap(FarPointer area_end, const platform::String& swap_file_name) {
  SwapCoreState& s = State();
  // One store at a time: a second InitSwap would lose the handle of the first.
  if (s.EmsInUse || s.SwapFileInUse) return false;
  const FarPointer start = SwapAreaStart();
  s.SwapSize = start.IsNull() ? 0 : GetPointerDistance(area_end, start);
  if (s.SwapSize <= 0) return false;

  if (s.UseEms && IsEmsDriverPresent()) {
    // Rounded up to whole pages: 40000 bytes need 3 pages of 16384.
    const std::uint32_t pages = (static_cast<std::uint32_t>(s.SwapSize) + EmsPageBytes - 1) / EmsPageBytes;
    s.EmsHandle = AllocateEmsPages(static_cast<std::uint16_t>(pages));
    if (s.EmsHandle != NoEmsHandle) {
      s.EmsInUse = true;
      s.EmsFrameSeg = GetEmsPageFrame();
      if (s.EmsFrameSeg != 0) {
        NoteStore();
        return true;
      }
      // Pages without a frame cannot be reached, so they are given back and the swap file is tried
      // instead.
      FreeEmsHandle(s.EmsHandle);
      s.EmsInUse = false;
    }
  }

  if (swap_file_name.Empty()) return false;
  s.SwapFileName = swap_file_name.View();
  s.SwapFileName += '\0';
  std::memset(platform::MemoryAt(Seg, SwapFileName), 0, SwapFileNameCapacity + 2);
  // The field holds a length byte, then the name with its NUL; the length counts that NUL as well.
  platform::PokeByte(Seg, SwapFileName, s.SwapFileName.Length());
  PutBytes(SwapFileName + 1, s.SwapFileName.View());

  char letter = GetCurrentDriveLetter();
  const std::string_view name = swap_file_name.View();
  // A drive in the name wins over the current one: "d:\" gives D, passed to DOS as drive 4.
  if (name.find(':') == 1) letter = (name[0] >= 'a' && name[0] <= 'z') ? static_cast<char>(name[0] - 32) : name[0];
  const std::int32_t free = GetDriveFreeBytes(static_cast<std::uint8_t>(letter - 'A' + 1));
  // The free space is tested first, so no file is created on a drive that is too small or not
  // valid.
  s.SwapFileInUse = free != -1 && static_cast<std::uint32_t>(free) > static_cast<std::uint32_t>(s.SwapSize) &&
                    CreateSwapFile();
  // The free-space figure does not allow for the header and is only an estimate; writing the whole
  // file is the real test, and a partly written one is deleted.
  if (s.SwapFileInUse && !FillSwapFile(start, static_cast<std::uint32_t>(s.SwapSize))) {
    DeleteSwapFile();
    s.SwapFileInUse = false;
  }
  NoteStore();
  return s.SwapFileInUse;
}

// Returns 0 when the child was started and DOS's error code when it was not; the preset 1 comes
// back if the swap itself could not be done. The store's values are copied to the resident block
// first, since the steps after the save work from those copies.
std::uint16_t RunSwapped(std::string_view program_path, const platform::String& parameters) {
  SwapCoreState& s = State();
  ResidentSwapBlock& r = Resident();
  r.RunResult = 1;
  r.SwapSizeCopy = static_cast<std::uint32_t>(s.SwapSize);
  r.EmsHandleCopy = s.EmsHandle;
  r.EmsFrameCopy = s.EmsFrameSeg;
  r.FileHandleCopy = s.SwapFileHandle;
  r.PspCopy = platform::PrefixSeg();
  r.BytesLeft = r.SwapSizeCopy;
  const FarPointer start = SwapAreaStart();
  if (start.IsNull() || r.SwapSizeCopy == 0) return r.RunResult;
  // A path the field cannot hold whole is not cut into another one.
  if (program_path.size() > ProgramPathLimit) return r.RunResult = platform::dos_error::PathNotFound;

  // Taken before the save and compared after the restore; nothing may change the area between this
  // line and the end of the save.
  r.AreaCheck = CheckArea(start, r.SwapSizeCopy);
  bool saved = false;
  if (s.EmsInUse) {
    saved = SaveToEms(start);
  } else if (s.SwapFileInUse) {
    saved = SaveToFile(start);
  }
  if (!saved) return r.RunResult;

  // The memory control block lies one paragraph below the prefix, with the block's size in
  // paragraphs at offset 3. It is needed to regrow to exactly the old size.
  r.BlockParas = platform::PeekWord(static_cast<std::uint16_t>(r.PspCopy - 1), 3);
  std::memset(platform::MemoryAt(Seg, ProgramPath), 0, ProgramPathLimit + 1);
  PutBytes(ProgramPath, program_path);
  const std::string_view tail = parameters.View().substr(0, TailLimit);
  std::memset(platform::MemoryAt(Seg, CommandTail), 0, 128);
  platform::PokeByte(Seg, CommandTail, static_cast<std::uint8_t>(tail.size()));
  PutBytes(CommandTail + 1, tail);
  // The carriage return ends the tail but is not counted: for " /q" the length is 3 and the 0Dh
  // stands at offset 054h.
  platform::PokeByte(Seg, static_cast<std::uint16_t>(CommandTail + 1 + tail.size()), 0x0D);

  // From here on only the resident block is ours: the stack moves to it.
  platform::MaskInterrupts();
  platform::UnmaskInterrupts();
  // Paragraphs to keep, from the prefix up to the swapped area, with a partial paragraph rounded
  // up. As the area starts right behind the prefix, only the prefix stays allocated.
  const std::uint16_t stub = static_cast<std::uint16_t>(start.segment + (start.offset + 15) / 16 - r.PspCopy);
  // A refusal here is harmless to the image: the area has not been given up, so nothing needs
  // restoring.
  if (!ResizeProgramBlock(stub)) return r.RunResult;

  FillExecBlock();
  Registers regs = Dos(0x4B00);
  regs.ds = Seg;
  regs.dx = ProgramPath;
  regs.es = Seg;
  regs.bx = ExecBlock;
  CallDos(regs);
  r.RunResult = regs.Carry() ? regs.ax : 0;

  platform::MaskInterrupts();
  platform::UnmaskInterrupts();
  // The memory must belong to the program again before the image is written back over it.
  if (!ResizeProgramBlock(r.BlockParas)) EndProcess(ExitRegrowFailed);
  // The save counted BytesLeft down to zero, so the restore needs it set anew.
  r.BytesLeft = r.SwapSizeCopy;
  if (r.SwappedToEms) {
    RestoreFromEms(start);
  } else {
    RestoreFromFile(start);
  }
  if (CheckArea(start, r.SwapSizeCopy) != r.AreaCheck) {
    EndProcess(r.SwappedToEms ? ExitEmsRestoreFailed : ExitFileRestoreFailed);
  }
  platform::MaskInterrupts();
  platform::UnmaskInterrupts();
  return r.RunResult;
}

// Does nothing when no store is live, so ExitSwapUnit may call it after an ordinary shutdown. EMS
// and file are never both in use, because InitSwap gives up EMS before it turns to the file.
void ShutdownSwap() {
  SwapCoreState& s = State();
  if (s.EmsInUse) {
    FreeEmsHandle(s.EmsHandle);
    s.EmsInUse = false;
  } else if (s.SwapFileInUse) {
    DeleteSwapFile();
    s.SwapFileInUse = false;
  }
  NoteStore();
}

}  // namespace launcher

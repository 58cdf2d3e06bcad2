/*
 * Keeps conventional memory as a chain of arena headers stored in the emulated memory itself, and
 * carves the program's blocks out of it. The load image is set first; SetUpProgramMemory then
 * resets the chain, allocates the environment and the program block, fills both and notes where
 * each image piece went. The register handlers only unpack and repack registers around
 * DosAllocate, DosFree and DosResize. One state object holds the pieces, their addresses, the
 * program's layout and the owner stamped on new blocks. Freed neighbours are joined later, by
 * allocation and resizing, not by the free itself.
 */
#include "platform/dos/dos_memory.h"

#include <algorithm>
#include <cstring>

#include "platform/cpu.h"
#include "platform/dos/dos_dispatch.h"
#include "platform/dos_errors.h"

namespace platform {
namespace {

constexpr std::size_t EnvironmentLimit = 32 * 1024;
// With the count byte before it and the carriage return after it, a full tail takes 128 bytes, the
// upper half of the 256-byte prefix.
constexpr std::size_t CommandTailLimit = 126;

// piece_addresses runs parallel to pieces, but only once SetUpProgramMemory has placed them; until
// then it is empty.
struct DosMemoryState {
  std::vector<ImagePiece> pieces;
  std::vector<FarPointer> piece_addresses;
  ProgramMemory program;
  std::uint16_t current_owner = ArenaSystem;  // the PSP of the running program
};

DosMemoryState& State() {
  static DosMemoryState state;
  return state;
}

// Rounds up: 0 bytes need 0 paragraphs, 16 need 1, 17 need 2. The result holds for at most 1048560
// bytes, which is FFFFh paragraphs.
std::uint16_t Paragraphs(std::size_t bytes) { return static_cast<std::uint16_t>((bytes + 15) / 16); }

// A header is one paragraph: signature at byte 0, owner word at 1, size word at 3. The size counts
// the block alone, without its header.
std::uint8_t Signature(std::uint16_t header) { return PeekByte(header, 0); }
std::uint16_t Owner(std::uint16_t header) { return PeekWord(header, 1); }
std::uint16_t Size(std::uint16_t header) { return PeekWord(header, 3); }

// Bytes 5 to 15 are left alone, so the program name that NameBlock puts at byte 8 survives a
// rewrite.
void WriteHeader(std::uint16_t header, std::uint8_t signature, std::uint16_t owner, std::uint16_t size) {
  PokeByte(header, 0, signature);
  PokeWord(header, 1, owner);
  PokeWord(header, 3, size);
}

bool IsHeader(std::uint16_t header) {
  const std::uint8_t s = Signature(header);
  return s == ArenaMiddle || s == ArenaLast;
}

// The sum wraps at 16 bits, which is why the chain walks that follow it compare the result with
// the header they came from.
std::uint16_t Next(std::uint16_t header) { return static_cast<std::uint16_t>(header + 1 + Size(header)); }

// Joins the free blocks that follow a free block; false when the chain is broken.
bool MergeFollowingFree(std::uint16_t header) {
  while (Signature(header) == ArenaMiddle) {
    const std::uint16_t next = Next(header);
    if (!IsHeader(next)) return false;
    if (Owner(next) != ArenaFree) break;
    // The swallowed header becomes usable space, so free blocks of 10 and 5 paragraphs join into
    // 16. Taking over the signature keeps the chain's end marked when the last block is swallowed.
    WriteHeader(header, Signature(next), Owner(header), static_cast<std::uint16_t>(Size(header) + 1 + Size(next)));
  }
  return true;
}

// Cuts a block to size paragraphs; the rest becomes a free block after it.
void Split(std::uint16_t header, std::uint16_t size) {
  // Cutting 100 paragraphs to 40 leaves 59 free, since the new header costs one; cutting 41 to 40
  // leaves a free block of size 0. The remainder inherits the old signature, because it now stands
  // where the block used to end.
  const std::uint16_t old_size = Size(header);
  if (old_size <= size) return;
  const std::uint16_t rest = static_cast<std::uint16_t>(header + 1 + size);
  const std::uint8_t signature = Signature(header);
  WriteHeader(rest, signature, ArenaFree, static_cast<std::uint16_t>(old_size - size - 1));
  WriteHeader(header, ArenaMiddle, Owner(header), size);
  // When an owned block shrinks, the block after it may already be free, so the remainder is
  // joined with it at once.
  MergeFollowingFree(rest);
}

// The header of block segment, if the chain holds it.
bool FindBlock(std::uint16_t segment, std::uint16_t& found, int& error) {
  // Only the exact start of a block matches; a segment somewhere inside one ends in InvalidBlock.
  std::uint16_t header = FirstArenaSegment;
  for (;;) {
    if (!IsHeader(header)) {
      error = dos_error::ArenaDestroyed;
      return false;
    }
    if (header + 1 == segment) {
      found = header;
      return true;
    }
    if (Signature(header) == ArenaLast || Next(header) <= header) break;
    header = Next(header);
  }
  error = dos_error::InvalidBlock;
  return false;
}

void PutBytes(std::uint16_t segment, std::uint16_t offset, std::string_view text) {
  std::memcpy(MemoryAt(segment, offset), text.data(), text.size());
}

std::string BuildEnvironment(std::string_view program_path, const std::vector<std::string>& environment) {
  std::string block;
  // The space for the tail is reserved up front, so the entries can't crowd out the program path.
  // One entry "A=1" with the path "C:\X" makes 4 + 3 + 5 = 12 bytes.
  const std::size_t tail = 3 + program_path.size() + 1;  // end byte, count word, path
  for (const std::string& entry : environment) {
    if (entry.empty()) continue;
    // An entry that doesn't fit is left out whole, and shorter ones after it may still go in.
    if (block.size() + entry.size() + 1 + tail > EnvironmentLimit) continue;
    block += entry;
    block += '\0';
  }
  if (block.empty()) block += '\0';  // an empty environment still ends with two NULs
  block += '\0';
  block += '\x01';
  block += '\0';
  block += program_path;
  block += '\0';
  return block;
}

void WritePrefix(const ProgramMemory& program, std::string_view parameters) {
  const std::uint16_t psp = program.prefix;
  // Fields not written below rely on this clearing to read as zero.
  std::memset(MemoryAt(psp, 0), 0, 256);
  PokeByte(psp, 0x00, 0xCD);  // int 20h
  PokeByte(psp, 0x01, 0x20);
  PokeWord(psp, PrefixTopOfMemory, TopOfMemory);
  PokeWord(psp, 0x16, psp);  // its own parent, as the first program
  static constexpr std::uint8_t Handles[20] = {1, 1, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(MemoryAt(psp, 0x18), Handles, sizeof Handles);
  PokeWord(psp, PrefixEnvironment, program.environment);
  // Size and far address of the handle table copied to 18h above; these must change together with
  // the table's length or place.
  PokeWord(psp, 0x32, 20);
  PokeWord(psp, 0x34, 0x18);
  PokeWord(psp, 0x36, psp);
  PokeByte(psp, 0x50, 0xCD);  // int 21h, retf
  PokeByte(psp, 0x51, 0x21);
  PokeByte(psp, 0x52, 0xCB);
  // The drive bytes before the names, at 5Ch and 6Ch, stay 0 from the clearing above. The 11
  // blanks are the 8 + 3 characters of a name.
  std::memset(MemoryAt(psp, 0x5D), ' ', 11);  // two empty file control blocks
  std::memset(MemoryAt(psp, 0x6D), ' ', 11);
  const std::string_view tail = parameters.substr(0, CommandTailLimit);
  PokeByte(psp, PrefixCommandTail, static_cast<std::uint8_t>(tail.size()));
  PutBytes(psp, PrefixCommandTail + 1, tail);
  // The carriage return isn't counted: the parameters " X" are stored as 2, blank, X, 0Dh, and
  // empty ones as 0, 0Dh.
  PokeByte(psp, static_cast<std::uint16_t>(PrefixCommandTail + 1 + tail.size()), 0x0D);
}

// Stores the bare file name in bytes 8 to 15 of the header, so "C:\BIN\prog.exe" becomes PROG
// padded with NULs. A name of eight or more letters fills the field and has no terminator.
void NameBlock(std::uint16_t header, std::string_view program_path) {
  std::string_view name = program_path;
  const std::size_t slash = name.find_last_of("\\/:");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  std::memset(MemoryAt(header, 8), 0, 8);
  for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
    char ch = name[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    PokeByte(header, static_cast<std::uint16_t>(8 + i), static_cast<std::uint8_t>(ch));
  }
}

void AllocateFunction(Registers& regs) {
  std::uint16_t segment = 0, largest = 0;
  const int error = DosAllocate(regs.bx, segment, largest);
  if (error == 0) {
    regs.ax = segment;
    DosSucceed(regs);
  } else {
    // A program can ask for FFFFh paragraphs just to fail and read the largest free size from BX.
    regs.bx = largest;
    DosFail(regs, error);
  }
}

void FreeFunction(Registers& regs) {
  const int error = DosFree(regs.es);
  if (error == 0) {
    DosSucceed(regs);
  } else {
    DosFail(regs, error);
  }
}

void ResizeFunction(Registers& regs) {
  std::uint16_t largest = 0;
  const int error = DosResize(regs.es, regs.bx, largest);
  if (error == 0) {
    DosSucceed(regs);
  } else {
    regs.bx = largest;
    DosFail(regs, error);
  }
}

// BX is 0 as long as no program has been set up.
void GetPrefixFunction(Registers& regs) { regs.bx = State().program.prefix; }

}  // namespace

void SetLoadImage(const std::vector<ImagePiece>& pieces) {
  State().pieces = pieces;
  State().piece_addresses.clear();
}

FarPointer LoadImagePiece(std::size_t index) {
  const auto& addresses = State().piece_addresses;
  return index < addresses.size() ? addresses[index] : FarPointer{};
}

// Counts the pieces placed in memory, not those handed to SetLoadImage, so it is 0 until the setup
// has run.
std::size_t LoadImagePieceCount() { return State().piece_addresses.size(); }

// On failure entries still holds the headers read before the break. Requiring each header to lie
// above the last one guarantees that the walk ends.
bool WalkArena(std::vector<ArenaEntry>& entries) {
  entries.clear();
  std::uint16_t header = FirstArenaSegment;
  for (;;) {
    if (!IsHeader(header)) return false;
    entries.push_back(ArenaEntry{header, Signature(header), Owner(header), Size(header)});
    if (Signature(header) == ArenaLast) return true;
    const std::uint16_t next = Next(header);
    if (next <= header) return false;
    header = next;
  }
}

// First fit from low memory upwards. A request for 0 paragraphs succeeds on the first free block
// and yields a block of size 0.
int DosAllocate(std::uint16_t paragraphs, std::uint16_t& segment, std::uint16_t& largest) {
  largest = 0;
  std::uint16_t header = FirstArenaSegment;
  for (;;) {
    if (!IsHeader(header)) return dos_error::ArenaDestroyed;
    if (Owner(header) == ArenaFree) {
      // Joining before measuring lets neighbours that were freed one by one serve a request that
      // none of them could hold alone.
      if (!MergeFollowingFree(header)) return dos_error::ArenaDestroyed;
      const std::uint16_t size = Size(header);
      if (size >= paragraphs) {
        Split(header, paragraphs);
        // Split keeps the owner it finds, here free, so the block is claimed only after the cut.
        PokeWord(header, 1, State().current_owner);
        segment = static_cast<std::uint16_t>(header + 1);
        return 0;
      }
      largest = std::max(largest, size);
    }
    if (Signature(header) == ArenaLast) return dos_error::NotEnoughMemory;
    const std::uint16_t next = Next(header);
    if (next <= header) return dos_error::ArenaDestroyed;
    header = next;
  }
}

// Marks the block free without looking at its owner. Freeing it again also succeeds while its
// header is still in the chain.
int DosFree(std::uint16_t segment) {
  std::uint16_t header = 0;
  int error = 0;
  if (!FindBlock(segment, header, error)) return error;
  PokeWord(header, 1, ArenaFree);
  return 0;
}

// The block never moves. Growth is measured first and written only if it suffices, so a refused
// request leaves the chain as it was.
int DosResize(std::uint16_t segment, std::uint16_t paragraphs, std::uint16_t& largest) {
  std::uint16_t header = 0;
  int error = 0;
  largest = 0;
  if (!FindBlock(segment, header, error)) return error;
  const std::uint16_t size = Size(header);
  if (paragraphs <= size) {
    Split(header, paragraphs);
    return 0;
  }
  // Room above: the free blocks that follow, joined.
  std::uint32_t room = size;
  std::uint16_t next = Next(header);
  std::uint8_t last_signature = Signature(header);
  while (last_signature == ArenaMiddle) {
    if (!IsHeader(next)) return dos_error::ArenaDestroyed;
    if (Owner(next) != ArenaFree) break;
    // Each free block adds its header too: 10 paragraphs followed by free blocks of 5 and 20 give
    // 10 + 6 + 21 = 37.
    room += 1 + Size(next);
    last_signature = Signature(next);
    next = Next(next);
  }
  if (room < paragraphs) {
    largest = static_cast<std::uint16_t>(std::min<std::uint32_t>(room, 0xFFFF));
    return dos_error::NotEnoughMemory;
  }
  // Takes in all the room at first, with the signature of the last block absorbed; Split then
  // gives back what wasn't asked for.
  WriteHeader(header, last_signature, Owner(header), static_cast<std::uint16_t>(room));
  Split(header, paragraphs);
  return 0;
}

bool SetUpProgramMemory(std::string_view program_path, std::string_view parameters,
                        const std::vector<std::string>& environment) {
  DosMemoryState& s = State();
  // Starting from one free block puts the environment lowest and the program right above it. A
  // failure further down leaves the arena empty and no program recorded.
  ResetDosMemory();
  const std::string environment_block = BuildEnvironment(program_path, environment);
  std::uint32_t image_paragraphs = 0;
  for (const ImagePiece& piece : s.pieces) image_paragraphs += Paragraphs(piece.size);
  const std::uint32_t block_paragraphs = PrefixParagraphs + image_paragraphs + ExtraParagraphs;
  if (block_paragraphs > 0xFFFF) return false;

  std::uint16_t environment_segment = 0, prefix = 0, largest = 0;
  if (DosAllocate(Paragraphs(environment_block.size()), environment_segment, largest) != 0) return false;
  if (DosAllocate(static_cast<std::uint16_t>(block_paragraphs), prefix, largest) != 0) {
    ResetDosMemory();
    return false;
  }
  // Both blocks were allocated under the system owner, as the prefix segment wasn't known yet.
  // They now pass to the program, as will its later allocations.
  PokeWord(static_cast<std::uint16_t>(environment_segment - 1), 1, prefix);
  PokeWord(static_cast<std::uint16_t>(prefix - 1), 1, prefix);
  NameBlock(static_cast<std::uint16_t>(prefix - 1), program_path);
  s.current_owner = prefix;

  ProgramMemory& program = s.program;
  program.environment = environment_segment;
  program.prefix = prefix;
  program.paragraphs = static_cast<std::uint16_t>(block_paragraphs);
  program.image = static_cast<std::uint16_t>(prefix + PrefixParagraphs);
  program.data = static_cast<std::uint16_t>(program.image + image_paragraphs);
  // Heap and stack are measured down from the end of the block. Of the 1213 extra paragraphs the
  // heap takes 250 and the stack 375, which leaves 588 (9408 bytes) for data.
  program.heap = static_cast<std::uint16_t>(prefix + block_paragraphs - Paragraphs(HeapBytes));
  program.stack = static_cast<std::uint16_t>(program.heap - Paragraphs(StackBytes));

  std::memset(MemoryAt(environment_segment, 0), 0, Paragraphs(environment_block.size()) * 16u);
  PutBytes(environment_segment, 0, environment_block);
  WritePrefix(program, parameters);
  // Clears data, stack and heap in one go, up to the end of the block.
  std::memset(MemoryAt(program.data, 0), 0, static_cast<std::size_t>(prefix + block_paragraphs - program.data) * 16);

  s.piece_addresses.clear();
  std::uint16_t at = program.image;
  for (const ImagePiece& piece : s.pieces) {
    std::uint8_t* target = MemoryAt(at, 0);
    if (piece.size != 0) std::memcpy(target, piece.data, piece.size);
    // Pads to the paragraph boundary: a piece of 20 bytes takes 2 paragraphs, the last 12 bytes
    // zero. An empty piece takes none and shares its address with the next one.
    std::memset(target + piece.size, 0, Paragraphs(piece.size) * 16u - piece.size);
    s.piece_addresses.push_back(FarPointer{at, 0});
    at = static_cast<std::uint16_t>(at + Paragraphs(piece.size));
  }
  return true;
}

const ProgramMemory& GetProgramMemory() { return State().program; }
std::uint16_t PrefixSegment() { return State().program.prefix; }

// The load image pieces are kept, so the program's memory can be built again. Only the first
// header is written, with size 97FFh (A000h - 0800h - 1); other memory keeps its contents.
void ResetDosMemory() {
  DosMemoryState& s = State();
  s.program = ProgramMemory{};
  s.piece_addresses.clear();
  s.current_owner = ArenaSystem;
  WriteHeader(FirstArenaSegment, ArenaLast, ArenaFree,
              static_cast<std::uint16_t>(TopOfMemory - FirstArenaSegment - 1));
}

void InstallDosMemoryFunctions() {
  SetDosFunction(0x48, AllocateFunction);
  SetDosFunction(0x49, FreeFunction);
  SetDosFunction(0x4A, ResizeFunction);
  SetDosFunction(0x51, GetPrefixFunction);
  SetDosFunction(0x62, GetPrefixFunction);
}

}  // namespace platform

// The swap core: prepares a store for the program's memory (EMS pages or a
// hidden swap file), runs a child with the program swapped out and shrunk
// to its resident stub, brings the program back, and releases the store
// (also from the exit chain).
//
// The swapped area runs from the first paragraph of the load image to the
// end pointer given to InitSwap (the heap top): the document, the data, the
// stack and the heap blocks in use. What stays is the program segment
// prefix. The resident block, whose DOS formats the calls point to, lies in
// the memory the program keeps below the arena (ResidentSwapSegment), so
// the child cannot reach it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/memory.h"
#include "platform/runtime/pstring.h"

namespace launcher {

constexpr std::uint32_t SwapPieceBytes = 32768;
constexpr std::uint32_t EmsPageBytes = 16384;
constexpr std::uint16_t NoEmsHandle = 0xFFFF;
constexpr std::size_t SwapFileNameCapacity = 80;

// The swap file: a header of its own, then the raw image of the swapped
// area. The header tells this system's swap files from any other file of
// that name: the magic, the area's size (32-bit, low byte first), 4 zeros.
constexpr std::uint16_t SwapFileHeaderBytes = 16;
inline constexpr char SwapFileMagic[] = "QZSWAP\x1A";  // with its NUL, 8 bytes
constexpr std::size_t SwapFileMagicBytes = sizeof SwapFileMagic;

// Exit codes when the program cannot be brought back.
constexpr std::uint8_t ExitEmsRestoreFailed = 253;
constexpr std::uint8_t ExitFileRestoreFailed = 254;
constexpr std::uint8_t ExitRegrowFailed = 255;

struct SwapCoreState {
  bool UseEms = true;  // EMS may be used before the swap file
  std::int32_t SwapSize = 0;
  bool EmsInUse = false;
  bool SwapFileInUse = false;
  bool StoreReady = false;  // EmsInUse or SwapFileInUse
  std::uint16_t EmsHandle = 0;
  std::uint16_t EmsFrameSeg = 0;
  std::uint16_t SwapFileHandle = 0;  // after a failed create: the DOS error
  platform::PString<SwapFileNameCapacity> SwapFileName;  // the name and a NUL
  void (*SavedExitProc)() = nullptr;
};

// What RunSwapped keeps outside the swapped area while the child runs.
struct ResidentSwapBlock {
  bool SwappedToEms = false;
  std::uint32_t SwapSizeCopy = 0;
  std::uint16_t EmsHandleCopy = 0;
  std::uint16_t EmsFrameCopy = 0;
  std::uint16_t FileHandleCopy = 0;
  std::uint16_t PspCopy = 0;
  std::uint16_t RunResult = 0;
  std::uint32_t BytesLeft = 0;
  std::uint16_t BlockParas = 0;
  std::uint64_t AreaCheck = 0;  // of the area as it was saved
};

SwapCoreState& SwapCore();
const ResidentSwapBlock& ResidentBlock();
void ResetSwapCore();

// Where the swapped area begins (the load image); null without a program.
platform::FarPointer SwapAreaStart();

// Puts ExitSwapUnit at the head of the run time's exit chain.
void InstallSwapExit();
// Exit procedure: puts the saved one back, then releases the store.
void ExitSwapUnit();

// A swap file is written to its end when it is made: one that cannot be
// (a file size limit, a quota, a disk that fills) is erased again and no
// store is prepared, as when the drive is too small from the start.
bool InitSwap(platform::FarPointer area_end, const platform::String& swap_file_name);
// The program path is carried whole (up to the resident block's end) by
// load-and-execute; a longer one runs nothing: 3, path not found.
std::uint16_t RunSwapped(std::string_view program_path, const platform::String& parameters);
void ShutdownSwap();

std::int32_t GetPointerDistance(platform::FarPointer a, platform::FarPointer b);
// DOS create-new (5Bh), hidden and system; false (the error in
// SwapFileHandle) when anything of that name exists already. Its header is
// made ready in the resident block.
bool CreateSwapFile();
void DeleteSwapFile();
bool IsEmsDriverPresent();
std::uint16_t GetEmsPageFrame();
std::uint16_t AllocateEmsPages(std::uint16_t pages);
void FreeEmsHandle(std::uint16_t handle);
char GetCurrentDriveLetter();
// Free bytes of drive (1 = A:), -1 for an invalid drive.
std::int32_t GetDriveFreeBytes(std::uint8_t drive);

}  // namespace launcher

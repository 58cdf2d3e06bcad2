// The program's DOS memory as DOS lays it out: a chain of arena headers
// through conventional memory, the environment block, the program segment
// prefix, the load image (the linked-in document), zeroed data, stack and
// heap; and the DOS memory services (allocate 48h, free 49h, resize 4Ah).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_formats.h"
#include "platform/memory.h"

namespace platform {

constexpr std::uint16_t FirstArenaSegment = 0x0800;
constexpr std::uint16_t TopOfMemory = 0xA000;  // 640 KB
constexpr std::uint16_t ExtraParagraphs = 1213;  // data, stack and heap above the image
constexpr std::uint16_t StackBytes = 6000;
constexpr std::uint16_t HeapBytes = 4000;

// Arena header fields (the paragraph below every block).
constexpr std::uint8_t ArenaMiddle = 'M';
constexpr std::uint8_t ArenaLast = 'Z';
constexpr std::uint16_t ArenaFree = 0;
constexpr std::uint16_t ArenaSystem = 0x0008;

// The byte ranges of the load image; each is placed at a paragraph boundary.
// Called before StartRunTime, which builds the memory.
void SetLoadImage(const std::vector<ImagePiece>& pieces);
FarPointer LoadImagePiece(std::size_t index);  // null when there is no such piece
std::size_t LoadImagePieceCount();

struct ProgramMemory {
  std::uint16_t environment = 0;  // segment of the environment block
  std::uint16_t prefix = 0;       // segment of the program segment prefix
  std::uint16_t image = 0;        // first paragraph of the load image
  std::uint16_t data = 0;         // zeroed data
  std::uint16_t stack = 0;        // StackBytes
  std::uint16_t heap = 0;         // HeapBytes, up to the end of the block
  std::uint16_t paragraphs = 0;   // size of the program's block
};

// Builds the program's memory from the load image; false (memory unchanged
// beyond the arena) when the block does not fit.
bool SetUpProgramMemory(std::string_view program_path, std::string_view parameters,
                        const std::vector<std::string>& environment);
const ProgramMemory& GetProgramMemory();
std::uint16_t PrefixSegment();

// DOS memory services; each returns the DOS error (0, 7 arena destroyed,
// 8 not enough memory with the largest possible size, 9 invalid block).
int DosAllocate(std::uint16_t paragraphs, std::uint16_t& segment, std::uint16_t& largest);
int DosFree(std::uint16_t segment);
int DosResize(std::uint16_t segment, std::uint16_t paragraphs, std::uint16_t& largest);

// Arena headers in chain order, for tests and the launcher.
struct ArenaEntry {
  std::uint16_t header = 0;  // segment of the header; the block is header + 1
  std::uint8_t signature = 0;
  std::uint16_t owner = 0;
  std::uint16_t paragraphs = 0;
};
// False when the chain is broken.
bool WalkArena(std::vector<ArenaEntry>& entries);

// Empties conventional memory into one free block and forgets the program.
void ResetDosMemory();
// Plugs 48h, 49h, 4Ah, 51h and 62h into the DOS dispatcher.
void InstallDosMemoryFunctions();

}  // namespace platform

// The real-mode address space: 1 MiB of bytes reached by segment:offset.
// Text video memory (B000h, B800h) and the program's DOS memory block live here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr std::uint32_t MemorySize = 0x100000;
constexpr std::uint16_t MonoVideoSegment = 0xB000;
constexpr std::uint16_t ColourVideoSegment = 0xB800;
// Memory below DOS's first arena that the program keeps for itself: the
// resident block of its swap core, and the run time's Exec buffers.
constexpr std::uint16_t ResidentSwapSegment = 0x0600;  // 4 KB
constexpr std::uint16_t RunTimeExecSegment = 0x0700;   // 4 KB

struct FarPointer {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  bool IsNull() const { return segment == 0 && offset == 0; }
  bool operator==(const FarPointer&) const = default;
};

// A byte range of the program's load image (its linked data), placed by
// the loader at a paragraph boundary.
struct ImagePiece {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Linear address of segment:offset; wraps at 1 MiB as with the A20 line off.
constexpr std::uint32_t LinearAddress(std::uint16_t segment, std::uint16_t offset) {
  return ((static_cast<std::uint32_t>(segment) << 4) + offset) & (MemorySize - 1);
}

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset);
void PokeByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset);
void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

// Direct access for block moves; the caller keeps within MemorySize.
std::uint8_t* MemoryAt(std::uint32_t linear);
inline std::uint8_t* MemoryAt(std::uint16_t segment, std::uint16_t offset) {
  return MemoryAt(LinearAddress(segment, offset));
}
inline std::uint8_t* MemoryAt(FarPointer pointer) { return MemoryAt(pointer.segment, pointer.offset); }

// Clears the whole address space (tests and machine start).
void ResetMemory();

}  // namespace platform

/*
 * Keeps the PC's memory in one static array and gives byte, word and pointer access to it, with
 * addresses wrapped to the array's size.
 */
#include "platform/memory.h"

#include <cstring>

namespace platform {
namespace {

// Zero-initialised static storage: no constructor runs at load time.
alignas(16) std::uint8_t address_space[MemorySize];

}  // namespace

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset) {
  return address_space[LinearAddress(segment, offset)];
}

void PokeByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  address_space[LinearAddress(segment, offset)] = value;
}

// Low byte first: 34h then 12h reads as 1234h. The cast keeps the second offset in 16 bits, so a
// word at offset FFFFh takes its high byte from offset 0 of the same segment.
std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset) {
  const std::uint8_t low = PeekByte(segment, offset);
  const std::uint8_t high = PeekByte(segment, static_cast<std::uint16_t>(offset + 1));
  return static_cast<std::uint16_t>(low | (high << 8));
}

void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  PokeByte(segment, offset, static_cast<std::uint8_t>(value & 0xFF));
  PokeByte(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

std::uint8_t* MemoryAt(std::uint32_t linear) { return &address_space[linear & (MemorySize - 1)]; }

void ResetMemory() { std::memset(address_space, 0, sizeof address_space); }

}  // namespace platform

/*
 * Hands out blocks by first fit from a table of free ranges that lies outside the heap memory
 * itself. No block size is recorded, so the caller has to pass the allocated size again on
 * release. ResetHeap sets the origin and makes the heap one free range; after that HeapAllocate
 * cuts blocks from the low end of a range and HeapRelease merges them back. Ranges are held as
 * offsets in whole granules, and PointerAt turns them into far pointers.
 */
#include "platform/runtime/heap.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr std::size_t MaxFreeRanges = 1024;

struct FreeRange {
  std::uint32_t start = 0;  // byte offset from the heap origin
  std::uint32_t size = 0;
};

struct HeapState {
  std::uint16_t segment = 0;
  std::uint32_t bytes = 0;
  std::array<FreeRange, MaxFreeRanges> free{};  // sorted by start, never adjacent
  std::size_t free_count = 0;
};

HeapState& State() {
  static HeapState state;
  return state;
}

// Done in 32 bits, so rounding up a size near 65535 does not wrap to a small one.
std::uint32_t RoundUp(std::uint32_t size) { return (size + HeapGranule - 1) / HeapGranule * HeapGranule; }

FarPointer PointerAt(std::uint32_t offset) {
  const std::uint32_t linear = static_cast<std::uint32_t>(State().segment) * 16 + offset;
  // The offset is always 0 to 15: segment 2000h with offset 123h gives 2012:0003.
  return FarPointer{static_cast<std::uint16_t>(linear >> 4), static_cast<std::uint16_t>(linear & 15)};
}

void EraseRange(std::size_t index) {
  HeapState& s = State();
  std::copy(s.free.begin() + index + 1, s.free.begin() + s.free_count, s.free.begin() + index);
  --s.free_count;
}

}  // namespace

void ResetHeap(std::uint16_t segment, std::uint16_t bytes) {
  HeapState& s = State();
  s.segment = segment;
  // Rounded down: a tail shorter than a granule is not used.
  s.bytes = bytes / HeapGranule * HeapGranule;
  s.free_count = 0;
  if (s.bytes != 0) s.free[s.free_count++] = FreeRange{0, s.bytes};
}

bool HeapAllocate(std::uint16_t size, FarPointer& block) {
  HeapState& s = State();
  block = FarPointer{};
  // Succeeds with a default pointer; HeapRelease in turn accepts size 0 without looking at the
  // pointer.
  if (size == 0) return true;
  const std::uint32_t needed = RoundUp(size);
  for (std::size_t i = 0; i < s.free_count; ++i) {
    FreeRange& range = s.free[i];
    if (range.size < needed) continue;
    block = PointerAt(range.start);
    range.start += needed;
    range.size -= needed;
    if (range.size == 0) EraseRange(i);
    return true;
  }
  return false;
}

bool HeapRelease(FarPointer block, std::uint16_t size) {
  HeapState& s = State();
  if (size == 0) return true;
  const std::uint32_t origin = static_cast<std::uint32_t>(s.segment) * 16;
  // Compared as linear addresses, so another segment and offset pair for the same byte is accepted
  // too.
  const std::uint32_t linear = static_cast<std::uint32_t>(block.segment) * 16 + block.offset;
  const std::uint32_t length = RoundUp(size);
  // The test against the origin comes first, because the unsigned subtraction after it would wrap
  // for a lower address.
  if (linear < origin || (linear - origin) % HeapGranule != 0 || linear - origin + length > s.bytes) return false;
  const std::uint32_t start = linear - origin;
  const std::uint32_t end = start + length;
  // The block must not overlap any free range.
  std::size_t index = 0;
  while (index < s.free_count && s.free[index].start < start) ++index;
  // The table is sorted and its ranges are apart, so checking the two neighbours is enough. A
  // block released twice is refused here.
  if (index > 0 && s.free[index - 1].start + s.free[index - 1].size > start) return false;
  if (index < s.free_count && s.free[index].start < end) return false;
  const bool joins_before = index > 0 && s.free[index - 1].start + s.free[index - 1].size == start;
  const bool joins_after = index < s.free_count && s.free[index].start == end;
  // With 0 to 100h and 200h to 300h free, releasing 100h to 200h leaves one range, 0 to 300h, and
  // one entry fewer.
  if (joins_before && joins_after) {
    s.free[index - 1].size += length + s.free[index].size;
    EraseRange(index);
  } else if (joins_before) {
    s.free[index - 1].size += length;
  } else if (joins_after) {
    s.free[index].start = start;
    s.free[index].size += length;
  } else {
    // Only a block that touches no free range needs a new entry; with the table full it is refused
    // and stays allocated.
    if (s.free_count == MaxFreeRanges) return false;
    std::copy_backward(s.free.begin() + index, s.free.begin() + s.free_count, s.free.begin() + s.free_count + 1);
    s.free[index] = FreeRange{start, length};
    ++s.free_count;
  }
  return true;
}


// The address from which everything up to the heap's end is free, or the end itself when the last
// block is in use.
FarPointer HeapPointer() {
  const HeapState& s = State();
  if (s.free_count > 0) {
    const FreeRange& last = s.free[s.free_count - 1];
    if (last.start + last.size == s.bytes) return PointerAt(last.start);
  }
  return PointerAt(s.bytes);
}


std::uint32_t HeapAvailable() {
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < State().free_count; ++i) total += State().free[i].size;
  return total;
}

// Touching ranges are merged on release, so a single range is the largest block, and a request up
// to this size succeeds.
std::uint32_t HeapLargestBlock() {
  std::uint32_t largest = 0;
  for (std::size_t i = 0; i < State().free_count; ++i) largest = std::max(largest, State().free[i].size);
  return largest;
}

}  // namespace platform

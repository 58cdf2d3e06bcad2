// The run time's heap: blocks in 8-byte units inside the heap area of the
// program's DOS block, first fit, freed blocks joined with their neighbours.
#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace platform {

constexpr std::uint16_t HeapGranule = 8;

void ResetHeap(std::uint16_t segment, std::uint16_t bytes);  // bytes: a multiple of 8
// False when no free block is large enough; size 0 gives a null pointer.
bool HeapAllocate(std::uint16_t size, FarPointer& block);
// False when the block is not one that HeapAllocate gave out with that size.
bool HeapRelease(FarPointer block, std::uint16_t size);

FarPointer HeapPointer();  // end of the highest block in use (the heap top)
std::uint32_t HeapAvailable();       // all free bytes
std::uint32_t HeapLargestBlock();    // the largest free block

}  // namespace platform

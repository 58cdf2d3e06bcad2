// The file, directory and drive functions of int 21h, in registers, plugged
// into the DOS dispatcher: 0Eh, 19h, 1Ah, 1Bh, 1Ch, 29h, 2Fh, 36h, 39h-43h,
// 44h (00h, 01h, 07h), 45h, 47h, 4Eh, 4Fh, 56h, 57h.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace platform {

// DOS's own data below the first arena: the media descriptor bytes that 1Bh
// and 1Ch point to (one per drive), and the DTA used before a program sets one
// when there is no program segment prefix.
constexpr std::uint16_t DosDataSegment = 0x0070;
constexpr std::uint16_t MediaDescriptorOffset = 0x0000;
constexpr std::uint16_t FallbackDtaOffset = 0x0040;

// Layout of a find-first DTA.
constexpr std::uint16_t DtaAttribute = 0x15;
constexpr std::uint16_t DtaTime = 0x16;
constexpr std::uint16_t DtaDate = 0x18;
constexpr std::uint16_t DtaSize = 0x1A;
constexpr std::uint16_t DtaName = 0x1E;

void InstallDosFileFunctions();
void ResetDosFileFunctions();  // forgets the DTA and the searches under way

}  // namespace platform

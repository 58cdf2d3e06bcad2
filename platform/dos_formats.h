// The formats that DOS calls take and give, as the program and DOS both
// know them: file attribute bits, the program segment prefix and the
// load-and-execute parameter block.
#pragma once

#include <cstdint>

namespace platform {

// File attribute bits.
constexpr std::uint8_t AttrReadOnly = 0x01;
constexpr std::uint8_t AttrHidden = 0x02;
constexpr std::uint8_t AttrSystem = 0x04;
constexpr std::uint8_t AttrVolumeLabel = 0x08;
constexpr std::uint8_t AttrDirectory = 0x10;
constexpr std::uint8_t AttrArchive = 0x20;
constexpr std::uint8_t AttrAnyFile = 0x3F;

// The program segment prefix: 256 bytes; the load image follows it.
constexpr std::uint16_t PrefixParagraphs = 16;
constexpr std::uint16_t PrefixTopOfMemory = 0x02;
constexpr std::uint16_t PrefixEnvironment = 0x2C;
constexpr std::uint16_t PrefixCommandTail = 0x80;

// Load-and-execute parameter block (4B00h, ES:BX).
constexpr std::uint16_t ExecEnvironment = 0;  // word
constexpr std::uint16_t ExecTail = 2;         // far pointer
constexpr std::uint16_t ExecFcb1 = 6;         // far pointer
constexpr std::uint16_t ExecFcb2 = 10;        // far pointer
constexpr std::uint16_t ExecBlockBytes = 14;

}  // namespace platform

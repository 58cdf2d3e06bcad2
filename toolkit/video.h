// Direct video: display detection, attribute bytes and the three cell
// writers that store straight into text video memory (snow-free on a CGA).
#pragma once

#include <cstdint>

#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/runtime/pstring.h"

namespace toolkit {

// DisplayCode values (GetDisplayCode).
inline constexpr std::uint8_t DisplayNone = 0;
inline constexpr std::uint8_t DisplayMono = 1;
inline constexpr std::uint8_t DisplayCga = 2;
inline constexpr std::uint8_t DisplayMcgaMono = 3;
inline constexpr std::uint8_t DisplayMcgaColour = 4;
inline constexpr std::uint8_t DisplayEgaMono = 5;
inline constexpr std::uint8_t DisplayEgaColour = 6;
inline constexpr std::uint8_t DisplayVgaMono = 7;
inline constexpr std::uint8_t DisplayVgaColour = 8;

inline constexpr std::uint16_t RowBytes = 160;  // 80 cells of (character, attribute)

// Set once by InitVideoSegment, read-only afterwards.
struct VideoState {
  std::uint16_t VideoSegment = platform::ColourVideoSegment;
  std::uint16_t TargetSegment = platform::ColourVideoSegment;
  std::uint16_t TargetOffset = 0;
  bool SnowCheck = false;
};

const VideoState& Video();
inline std::uint16_t VideoSegment() { return Video().VideoSegment; }
inline std::uint16_t TargetSegment() { return Video().TargetSegment; }
inline std::uint16_t TargetOffset() { return Video().TargetOffset; }
inline bool SnowCheck() { return Video().SnowCheck; }
void ResetVideoState();

void InitVideoUnit();
void InitVideoSegment();

std::uint8_t GetBiosVideoMode();
bool IsEgaVgaPresent();
std::uint8_t GetDisplayCode();
bool IsColourDisplay();

std::uint8_t MakeAttr(std::uint8_t fore, std::uint8_t back);

platform::FarPointer GetCellAddress(std::uint8_t x, std::uint8_t y);
void WriteAttrStr(std::uint8_t x, std::uint8_t y, std::uint8_t attr, const platform::String& s);
void WriteCharsOnly(std::uint8_t x, std::uint8_t y, const platform::String& s);
void FillAttrRun(std::uint8_t x, std::uint8_t y, std::uint8_t attr, std::uint16_t count);

inline constexpr std::uint16_t CgaStatusPort = 0x3DA;
inline constexpr std::uint8_t StatusVerticalRetrace = 0x08;
inline constexpr std::uint8_t StatusDisplayBlanked = 0x01;

// Makes one video-memory access at the start of a display retrace, with
// interrupts masked only around the wait and the access. The waits have no
// time limit, as on the hardware.
template <typename Access>
void SnowFreeAccess(Access&& access) {
  platform::MaskInterrupts();
  for (;;) {
    const std::uint8_t status = platform::PortIn(CgaStatusPort);
    if ((status & StatusVerticalRetrace) != 0) break;
    // A horizontal retrace already under way may end mid-access: let it pass.
    if ((status & StatusDisplayBlanked) != 0) continue;
    while ((platform::PortIn(CgaStatusPort) & StatusDisplayBlanked) == 0) {
    }
    break;
  }
  access();
  platform::UnmaskInterrupts();
}

}  // namespace toolkit

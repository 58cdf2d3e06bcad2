/*
 * Finds out which display is fitted through BIOS calls and stores characters and attributes
 * straight into text video memory. InitVideoSegment settles the segment and the snow flag in one
 * shared state, GetCellAddress turns a position into an address from that state, and the writers
 * step on from there two bytes per cell. Initialise before writing: until then the state holds the
 * colour segment with no snow wait.
 */
#include "toolkit/video.h"

#include <cstddef>


namespace toolkit {
namespace {

constexpr std::uint8_t VideoBios = 0x10;
constexpr std::uint8_t EquipmentBios = 0x11;

VideoState& State() {
  static VideoState state;
  return state;
}

// Display combination code (BL of int 10h/1A00h) to DisplayCode; unnamed codes are CGA.
constexpr std::uint8_t MapDisplayCombination(std::uint8_t code) {
  switch (code) {
    case 0x00: return DisplayNone;
    case 0x01: return DisplayMono;
    case 0x04: return DisplayEgaColour;
    case 0x05: return DisplayEgaMono;
    case 0x07: return DisplayVgaMono;
    case 0x08: return DisplayVgaColour;
    case 0x0A: return DisplayMcgaColour;
    case 0x0B: return DisplayMcgaMono;
    case 0x0C: return DisplayMcgaColour;
    default: return DisplayCga;
  }
}

// Wraps one cell access at a time, so on a snowy adapter interrupts are masked per cell and not
// for a whole string.
template <typename Access>
void AccessCell(Access&& access) {
  if (State().SnowCheck) {
    SnowFreeAccess(access);
  } else {
    access();
  }
}

}  // namespace

const VideoState& Video() { return State(); }

void ResetVideoState() { State() = VideoState{}; }

void InitVideoUnit() { InitVideoSegment(); }

void InitVideoSegment() {
  VideoState& s = State();
  if (GetBiosVideoMode() == 7) {
    s.VideoSegment = platform::MonoVideoSegment;
    s.SnowCheck = false;
  } else {
    s.VideoSegment = platform::ColourVideoSegment;
    // Only a colour mode on an adapter that answers none of the EGA/VGA probes pays for the
    // retrace wait.
    s.SnowCheck = !IsEgaVgaPresent();
  }
  s.TargetSegment = s.VideoSegment;
  s.TargetOffset = 0;
}

std::uint8_t GetBiosVideoMode() {
  platform::Registers regs;
  regs.SetAh(0x0F);
  platform::Intr(VideoBios, regs);
  return regs.Al();
}

// Three probes, each for a function that older adapters lack; the first one answered settles it.
bool IsEgaVgaPresent() {
  platform::Registers regs;
  regs.ax = 0x1C00;
  regs.cx = 0x0007;
  platform::Intr(VideoBios, regs);
  // A BIOS that supports the function returns its number in AL; otherwise AL does not come back as
  // 1Ch.
  if (regs.Al() == 0x1C) return true;

  regs = {};
  regs.ax = 0x1200;
  regs.SetBl(0x32);
  platform::Intr(VideoBios, regs);
  if (regs.Al() == 0x12) return true;

  regs = {};
  regs.SetAh(0x12);
  regs.SetBl(0x10);
  regs.cx = 0xFFFF;
  platform::Intr(VideoBios, regs);
  // CX was preset to FFFFh, so any change means that an EGA BIOS answered.
  return regs.cx != 0xFFFF;
}

std::uint8_t GetDisplayCode() {
  platform::Registers regs;
  regs.ax = 0x1A00;
  platform::Intr(VideoBios, regs);
  if (regs.Al() == 0x1A) return MapDisplayCombination(regs.Bl());

  regs = {};
  regs.SetAh(0x12);
  regs.bx = 0x0010;
  platform::Intr(VideoBios, regs);
  // BL still holding 10h means no EGA BIOS answered, so the equipment word decides: bits 4 and 5
  // both set stand for a monochrome start mode.
  if (regs.bx == 0x0010) {
    regs = {};
    platform::Intr(EquipmentBios, regs);
    const bool mono_at_start = ((regs.ax >> 4) & 0x03) == 0x03;
    return mono_at_start ? DisplayMono : DisplayCga;
  }
  return regs.Bh() == 0 ? DisplayEgaColour : DisplayEgaMono;
}

bool IsColourDisplay() {
  switch (GetDisplayCode()) {
    case DisplayMono:
    case DisplayMcgaMono:
    case DisplayEgaMono:
    case DisplayVgaMono:
      return false;
    default:
      // Mode 2 is 80-column text without colour burst, so it counts as not colour even on a colour
      // adapter.
      return GetBiosVideoMode() != 2;
  }
}

std::uint8_t MakeAttr(std::uint8_t fore, std::uint8_t back) {
  // Back 1 and fore 0Eh give 1Eh. Keep fore within 0..15, or its high bits mix into the
  // background.
  return static_cast<std::uint8_t>((back << 4) | fore);
}

platform::FarPointer GetCellAddress(std::uint8_t x, std::uint8_t y) {
  // Positions count from 1: x 3, y 2 gives 160 + 4 = 164, plus the target offset.
  const auto offset = static_cast<std::uint16_t>((y - 1) * RowBytes + (x - 1) * 2 + State().TargetOffset);
  return platform::FarPointer{State().TargetSegment, offset};
}

void WriteAttrStr(std::uint8_t x, std::uint8_t y, std::uint8_t attr, const platform::String& s) {
  if (s.Empty()) return;
  platform::FarPointer cell = GetCellAddress(x, y);
  for (std::size_t i = 0; i < s.Length(); ++i) {
    // The attribute goes in the high byte, which lands at the odd address after the character.
    const auto word = static_cast<std::uint16_t>((attr << 8) | s[i]);
    AccessCell([&] { platform::PokeWord(cell.segment, cell.offset, word); });
    cell.offset = static_cast<std::uint16_t>(cell.offset + 2);
  }
}

void WriteCharsOnly(std::uint8_t x, std::uint8_t y, const platform::String& s) {
  if (s.Empty()) return;
  platform::FarPointer cell = GetCellAddress(x, y);
  for (std::size_t i = 0; i < s.Length(); ++i) {
    const std::uint8_t ch = s[i];
    AccessCell([&] { platform::PokeByte(cell.segment, cell.offset, ch); });
    cell.offset = static_cast<std::uint16_t>(cell.offset + 2);
  }
}

void FillAttrRun(std::uint8_t x, std::uint8_t y, std::uint8_t attr, std::uint16_t count) {
  if (count == 0) return;
  platform::FarPointer cell = GetCellAddress(x, y);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint16_t attr_offset = static_cast<std::uint16_t>(cell.offset + 1);
    AccessCell([&] { platform::PokeByte(cell.segment, attr_offset, attr); });
    cell.offset = static_cast<std::uint16_t>(cell.offset + 2);
  }
}

}  // namespace toolkit

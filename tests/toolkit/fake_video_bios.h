// A video BIOS test double: answers the display probes as told, keeps a
// cursor, and records every call it gets.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cpu.h"

namespace toolkit_test {

struct FakeVideoBios {
  std::uint8_t mode = 3;
  bool answers_vga_probe = false;        // 1C00h
  bool answers_vga_mcga_probe = false;   // 1200h, BL = 32h
  bool answers_ega_info = false;         // 12h, BL = 10h
  std::uint8_t ega_bh = 0;               // 0: colour addressing
  bool answers_display_combination = false;  // 1A00h
  std::uint8_t display_combination = 0x08;
  std::uint16_t equipment = 0x0020;      // bits 4-5: 10b, 80x25 colour
  std::uint8_t active_page = 0;
  std::uint8_t cursor_row = 0, cursor_column = 0;
  std::uint8_t cursor_page_set = 0xFF;   // BH of the last 02h call
  std::uint16_t cursor_shape = 0x0607;
  std::vector<platform::Registers> calls;  // registers as each call came in
  std::vector<std::uint8_t> port_writes_3d8;

  int CountCalls(std::uint8_t ah) const {
    int n = 0;
    for (const auto& r : calls) n += r.Ah() == ah ? 1 : 0;
    return n;
  }
  int ProbeCount() const { return CountCalls(0x1C) + CountCalls(0x12); }
};

FakeVideoBios& Bios();
// Fresh double on interrupts 10h and 11h and port 3D8h; other vectors cleared.
void InstallFakeVideoBios();

// Presets for the adapters.
void AsVga(FakeVideoBios& bios);
void AsMcga(FakeVideoBios& bios);
void AsEga(FakeVideoBios& bios);
void AsCga(FakeVideoBios& bios);
void AsMonoAdapter(FakeVideoBios& bios);

}  // namespace toolkit_test

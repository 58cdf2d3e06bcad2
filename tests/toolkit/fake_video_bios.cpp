/*
 * Stands in for the BIOS video and equipment interrupts, so that detection code can run against a
 * chosen adapter. InstallFakeVideoBios resets the one shared record and hooks the handlers. A
 * preset such as AsEga then switches on probe answers, and the handlers consult that record on
 * every call. Installing has to come first, because it wipes whatever a preset has set.
 */
#include "tests/toolkit/fake_video_bios.h"

namespace toolkit_test {
namespace {

void VideoService(platform::Registers& r) {
  FakeVideoBios& b = Bios();
  // Recorded before the switch changes r, so the log holds the request and CountCalls can match on
  // its AH.
  b.calls.push_back(r);
  switch (r.Ah()) {
    case 0x0F:
      r.SetAl(b.mode);
      r.SetAh(80);
      r.SetBh(b.active_page);
      break;
    case 0x01:
      b.cursor_shape = r.cx;
      break;
    case 0x02:
      b.cursor_page_set = r.Bh();
      b.cursor_row = r.Dh();
      b.cursor_column = r.Dl();
      break;
    case 0x03:
      r.SetDh(b.cursor_row);
      r.SetDl(b.cursor_column);
      r.cx = b.cursor_shape;
      break;
    case 0x1C:
      // Without the flag AL stays as the caller set it, which is how a BIOS lacking the function
      // looks to the probe.
      if (b.answers_vga_probe) r.SetAl(0x1C);
      break;
    case 0x12:
      if (r.Bl() == 0x32 && b.answers_vga_mcga_probe) r.SetAl(0x12);
      if (r.Bl() == 0x10 && b.answers_ega_info) {
        r.SetBh(b.ega_bh);
        r.SetBl(0x03);
        r.cx = 0x0009;
      }
      break;
    case 0x1A:
      if (r.Al() == 0x00 && b.answers_display_combination) {
        r.SetAl(0x1A);
        r.SetBl(b.display_combination);
        r.SetBh(0);
      }
      break;
    default:
      break;
  }
}

void EquipmentService(platform::Registers& r) { r.ax = Bios().equipment; }

void ModePortWrite(std::uint16_t, std::uint8_t value) { Bios().port_writes_3d8.push_back(value); }

}  // namespace

FakeVideoBios& Bios() {
  static FakeVideoBios bios;
  return bios;
}

void InstallFakeVideoBios() {
  Bios() = FakeVideoBios{};
  platform::ClearInterruptHandlers();
  platform::ClearPortHandlers();
  platform::ResetInterruptMask();
  platform::SetInterruptHandler(0x10, VideoService);
  platform::SetInterruptHandler(0x11, EquipmentService);
  platform::SetPortHandlers(0x3D8, nullptr, ModePortWrite);
}

void AsVga(FakeVideoBios& b) {
  b.answers_vga_probe = b.answers_vga_mcga_probe = b.answers_ega_info = true;
  b.answers_display_combination = true;
  b.display_combination = 0x08;
}

void AsMcga(FakeVideoBios& b) {
  b.answers_vga_mcga_probe = true;
  b.answers_display_combination = true;
  b.display_combination = 0x0C;
}

void AsEga(FakeVideoBios& b) {
  b.answers_ega_info = true;
  b.ega_bh = 0;
}

// Sets no probe flag: after a fresh install they are all false, leaving the equipment word to tell
// this adapter.
void AsCga(FakeVideoBios& b) { b.equipment = 0x0020; }

void AsMonoAdapter(FakeVideoBios& b) {
  b.mode = 7;
  b.equipment = 0x0030;
}

}  // namespace toolkit_test

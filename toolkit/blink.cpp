/*
 * Switches blinking on or off in the way each adapter class needs: a CGA through its mode control
 * port, an EGA or VGA through the video BIOS.
 */
#include "toolkit/blink.h"

#include "platform/cpu.h"

namespace toolkit {
namespace {

// AdapterMono matches neither branch, so its blink is left alone.
void SetBlink(std::uint8_t adapter_class, bool on) {
  if (adapter_class == AdapterCga) {
    platform::PortOut(CgaModeControlPort, on ? CgaModeBlinkOn : CgaModeBlinkOff);
  } else if (adapter_class == AdapterEgaVga) {
    platform::Registers regs;
    regs.ax = 0x1003;
    regs.SetBl(on ? 0x01 : 0x00);
    platform::Intr(0x10, regs);
  }
}

}  // namespace

void DisableBlink(std::uint8_t adapter_class) { SetBlink(adapter_class, false); }

void EnableBlink(std::uint8_t adapter_class) { SetBlink(adapter_class, true); }

}  // namespace toolkit

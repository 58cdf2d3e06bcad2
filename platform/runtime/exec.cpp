#include "platform/runtime/exec.h"

#include <cstring>

#include "platform/cpu.h"
#include "platform/dos/dos_exec.h"
#include "platform/dos/dos_memory.h"
#include "platform/memory.h"
#include "platform/runtime/path_services.h"

namespace platform {
namespace {

constexpr std::size_t kTailLimit = 126;

}  // namespace

int ExecProgram(std::string_view path, std::string_view parameters) {
  constexpr std::uint16_t kSeg = kRunTimeExecSegment;
  constexpr std::uint16_t kPath = 0x000, kTail = 0x080, kFcb1 = 0x100, kFcb2 = 0x110, kBlock = 0x120;
  std::memset(MemoryAt(kSeg, 0), 0, 0x200);
  const std::string_view program = path.substr(0, 79);
  std::memcpy(MemoryAt(kSeg, kPath), program.data(), program.size());
  const std::string_view text = parameters.substr(0, kTailLimit);
  PokeByte(kSeg, kTail, static_cast<std::uint8_t>(text.size()));
  std::memcpy(MemoryAt(kSeg, kTail + 1), text.data(), text.size());
  PokeByte(kSeg, static_cast<std::uint16_t>(kTail + 1 + text.size()), 0x0D);

  Registers regs;
  regs.ax = 0x2901;
  regs.ds = kSeg;
  regs.si = kTail + 1;
  regs.es = kSeg;
  regs.di = kFcb1;
  Intr(0x21, regs);
  regs.ax = 0x2901;
  regs.es = kSeg;
  regs.di = kFcb2;
  Intr(0x21, regs);

  PokeWord(kSeg, kBlock + kExecEnvironment, PeekWord(PrefixSegment(), kPrefixEnvironment));
  PokeWord(kSeg, kBlock + kExecTail, kTail);
  PokeWord(kSeg, kBlock + kExecTail + 2, kSeg);
  PokeWord(kSeg, kBlock + kExecFcb1, kFcb1);
  PokeWord(kSeg, kBlock + kExecFcb1 + 2, kSeg);
  PokeWord(kSeg, kBlock + kExecFcb2, kFcb2);
  PokeWord(kSeg, kBlock + kExecFcb2 + 2, kSeg);

  regs = Registers{};
  regs.ax = 0x4B00;
  regs.ds = kSeg;
  regs.dx = kPath;
  regs.es = kSeg;
  regs.bx = kBlock;
  Intr(0x21, regs);
  const int error = regs.Carry() ? regs.ax : 0;
  SetDosError(error);
  return error;
}

}  // namespace platform

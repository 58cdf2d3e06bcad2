#include "platform/runtime/exec.h"

#include <cstring>

#include "platform/cpu.h"
#include "platform/dos_errors.h"
#include "platform/dos_formats.h"
#include "platform/memory.h"
#include "platform/runtime/path_services.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

// The buffers at RunTimeExecSegment. The program path takes the rest of
// them: DOS's 79 characters are short for a Linux tree, and
// load-and-execute here reads its name whole.
constexpr std::uint16_t Seg = RunTimeExecSegment;
constexpr std::uint16_t Tail = 0x080, Fcb1 = 0x100, Fcb2 = 0x110, Block = 0x120, Path = 0x200;
constexpr std::size_t BufferBytes = 0x1000;
constexpr std::size_t ProgramPathLimit = BufferBytes - Path - 1;
constexpr std::size_t TailLimit = 126;

}  // namespace

int ExecProgram(std::string_view path, std::string_view parameters) {
  // A path the buffer cannot hold whole is not cut into another one.
  if (path.size() > ProgramPathLimit) {
    SetDosError(dos_error::PathNotFound);
    return dos_error::PathNotFound;
  }
  std::memset(MemoryAt(Seg, 0), 0, BufferBytes);
  std::memcpy(MemoryAt(Seg, Path), path.data(), path.size());
  const std::string_view text = parameters.substr(0, TailLimit);
  PokeByte(Seg, Tail, static_cast<std::uint8_t>(text.size()));
  std::memcpy(MemoryAt(Seg, Tail + 1), text.data(), text.size());
  PokeByte(Seg, static_cast<std::uint16_t>(Tail + 1 + text.size()), 0x0D);

  Registers regs;
  regs.ax = 0x2901;
  regs.ds = Seg;
  regs.si = Tail + 1;
  regs.es = Seg;
  regs.di = Fcb1;
  Intr(0x21, regs);
  regs.ax = 0x2901;
  regs.es = Seg;
  regs.di = Fcb2;
  Intr(0x21, regs);

  PokeWord(Seg, Block + ExecEnvironment, PeekWord(PrefixSeg(), PrefixEnvironment));
  PokeWord(Seg, Block + ExecTail, Tail);
  PokeWord(Seg, Block + ExecTail + 2, Seg);
  PokeWord(Seg, Block + ExecFcb1, Fcb1);
  PokeWord(Seg, Block + ExecFcb1 + 2, Seg);
  PokeWord(Seg, Block + ExecFcb2, Fcb2);
  PokeWord(Seg, Block + ExecFcb2 + 2, Seg);

  regs = Registers{};
  regs.ax = 0x4B00;
  regs.ds = Seg;
  regs.dx = Path;
  regs.es = Seg;
  regs.bx = Block;
  Intr(0x21, regs);
  const int error = regs.Carry() ? regs.ax : 0;
  SetDosError(error);
  return error;
}

}  // namespace platform

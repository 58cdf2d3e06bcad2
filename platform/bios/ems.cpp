/*
 * Answers interrupt 67h calls by moving 16 KB pages between each handle's host buffer and the
 * four-page frame in emulated memory. The frame is a copy, not a window: program writes reach the
 * handle's buffer only when Show replaces that physical page. One static state holds the handles,
 * the current map and the test faults, and every call leaves its status in AH. InstallEms must run
 * before pages can be allocated, because it sets the page total.
 */
#include "platform/bios/ems.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/settings.h"

namespace platform {
namespace {

constexpr int MaxHandles = 255;  // handle 0 belongs to the operating system
// Cannot collide with a real page: Allocate takes its count from the 16-bit BX, so the highest
// logical page is 65534.
constexpr std::uint16_t Unmapped = 0xFFFF;

// A negative handle marks a physical page that shows nothing; page then has no meaning.
struct Mapping {
  int handle = -1;
  std::uint16_t page = 0;
};
using PageMap = std::array<Mapping, EmsPhysicalPages>;

struct Handle {
  bool open = false;
  std::vector<std::uint8_t> bytes;  // pages x 16 KB
  // While set, Deallocate refuses this handle; only RestorePageMap clears it.
  bool context_saved = false;
  PageMap context{};
  int Pages() const { return static_cast<int>(bytes.size() / EmsPageBytes); }
};

struct EmsState {
  int total_pages = 0;
  std::array<Handle, MaxHandles> handles{};
  PageMap map{};
  EmsFaults faults;
  // Counts successful maps, unmaps included, for comparison with maps_before_failure.
  int maps_done = 0;
};

EmsState& State() {
  static EmsState state;
  return state;
}

// One page spans 16384 / 16 = 400h paragraphs, so physical page 1 starts at segment E400h and page
// 3 at EC00h.
std::uint8_t* FrameAt(int physical) {
  return MemoryAt(static_cast<std::uint16_t>(EmsPageFrameSegment + physical * (EmsPageBytes / 16)), 0);
}

int AllocatedPages() {
  int pages = 0;
  for (const Handle& h : State().handles) {
    if (h.open) pages += h.Pages();
  }
  return pages;
}

// Accepts 1 to 254 and returns null for handle 0, larger numbers and closed handles.
Handle* OpenHandle(std::uint16_t handle) {
  if (handle == 0 || handle >= MaxHandles) return nullptr;
  Handle& h = State().handles[handle];
  return h.open ? &h : nullptr;
}

// The frame holds the live copy of a mapped page: it goes back to the
// handle's pages before the physical page shows another one.
void WriteBack(int physical) {
  const Mapping& m = State().map[physical];
  if (m.handle < 0) return;
  Handle& h = State().handles[m.handle];
  if (h.open) std::memcpy(h.bytes.data() + std::size_t{m.page} * EmsPageBytes, FrameAt(physical), EmsPageBytes);
}

// Writing back comes first because both the old mapping and the frame bytes are about to be
// overwritten. An empty mapping leaves the old bytes in the frame.
void Show(int physical, const Mapping& mapping) {
  WriteBack(physical);
  State().map[physical] = mapping;
  if (mapping.handle < 0) return;
  const Handle& h = State().handles[mapping.handle];
  std::memcpy(FrameAt(physical), h.bytes.data() + std::size_t{mapping.page} * EmsPageBytes, EmsPageBytes);
}

void Answer(Registers& regs, std::uint8_t status) { regs.SetAh(status); }

void GetStatus(Registers& regs) { Answer(regs, ems_status::Ok); }

void GetPageFrame(Registers& regs) {
  if (State().faults.no_page_frame) return Answer(regs, ems_status::SoftwareFault);
  regs.bx = EmsPageFrameSegment;
  Answer(regs, ems_status::Ok);
}

void GetPageCounts(Registers& regs) {
  regs.bx = static_cast<std::uint16_t>(State().total_pages - AllocatedPages());
  regs.dx = static_cast<std::uint16_t>(State().total_pages);
  Answer(regs, ems_status::Ok);
}

// The total is tested before the free count, so the status tells the two apart: with 64 pages and
// 40 in use, asking for 70 gives MoreThanTotal and asking for 30 gives MoreThanFree. The lowest
// closed handle is taken, its pages are zeroed, and DX changes only on success.
void Allocate(Registers& regs) {
  EmsState& s = State();
  const int pages = regs.bx;
  if (pages == 0) return Answer(regs, ems_status::ZeroPages);
  if (pages > s.total_pages) return Answer(regs, ems_status::MoreThanTotal);
  if (s.faults.refuse_allocation || pages > s.total_pages - AllocatedPages()) {
    return Answer(regs, ems_status::MoreThanFree);
  }
  for (int handle = 1; handle < MaxHandles; ++handle) {
    Handle& h = s.handles[handle];
    if (h.open) continue;
    h = Handle{};
    h.open = true;
    h.bytes.assign(std::size_t(pages) * EmsPageBytes, 0);
    regs.dx = static_cast<std::uint16_t>(handle);
    return Answer(regs, ems_status::Ok);
  }
  Answer(regs, ems_status::NoMoreHandles);
}

void Map(Registers& regs) {
  EmsState& s = State();
  Handle* h = OpenHandle(regs.dx);
  if (h == nullptr) return Answer(regs, ems_status::InvalidHandle);
  const int physical = regs.Al();
  if (physical >= EmsPhysicalPages) return Answer(regs, ems_status::PhysicalPageOutOfRange);
  // With a limit of 2, two maps succeed and later ones fail. This test precedes the logical page
  // check, so a bad page then also reports SoftwareFault.
  if (s.faults.maps_before_failure >= 0 && s.maps_done >= s.faults.maps_before_failure) {
    return Answer(regs, ems_status::SoftwareFault);
  }
  if (regs.bx != Unmapped && regs.bx >= h->Pages()) return Answer(regs, ems_status::LogicalPageOutOfRange);
  ++s.maps_done;
  Show(physical, regs.bx == Unmapped ? Mapping{} : Mapping{regs.dx, regs.bx});
  Answer(regs, ems_status::Ok);
}

void Deallocate(Registers& regs) {
  EmsState& s = State();
  Handle* h = OpenHandle(regs.dx);
  if (h == nullptr) return Answer(regs, ems_status::InvalidHandle);
  if (h->context_saved) return Answer(regs, ems_status::MapContextSaved);
  // Handle numbers are reused, so a mapping left here would later copy old frame bytes into the
  // pages of a new owner.
  for (Mapping& m : s.map) {
    if (m.handle == regs.dx) m = Mapping{};  // the pages go; nothing to write back
  }
  *h = Handle{};
  Answer(regs, ems_status::Ok);
}

void GetVersion(Registers& regs) {
  regs.SetAl(0x32);
  Answer(regs, ems_status::Ok);
}

// Saves which pages are mapped, not their contents, and holds one context per handle.
void SavePageMap(Registers& regs) {
  Handle* h = OpenHandle(regs.dx);
  if (h == nullptr) return Answer(regs, ems_status::InvalidHandle);
  if (h->context_saved) return Answer(regs, ems_status::ContextAlreadySaved);
  h->context = State().map;
  h->context_saved = true;
  Answer(regs, ems_status::Ok);
}

void RestorePageMap(Registers& regs) {
  Handle* h = OpenHandle(regs.dx);
  if (h == nullptr) return Answer(regs, ems_status::InvalidHandle);
  if (!h->context_saved) return Answer(regs, ems_status::NoSavedContext);
  for (int physical = 0; physical < EmsPhysicalPages; ++physical) {
    Mapping wanted = h->context[physical];
    // A handle closed since the save has no pages to copy from, so its physical page becomes
    // unmapped.
    if (wanted.handle >= 0 && OpenHandle(static_cast<std::uint16_t>(wanted.handle)) == nullptr) wanted = Mapping{};
    Show(physical, wanted);
  }
  // The context is used up: a second restore gives NoSavedContext, and the handle can be
  // deallocated again.
  h->context_saved = false;
  Answer(regs, ems_status::Ok);
}

void GetHandleCount(Registers& regs) {
  regs.bx = static_cast<std::uint16_t>(EmsOpenHandles() + 1);  // the operating system's handle too
  Answer(regs, ems_status::Ok);
}

void EmsInterrupt(Registers& regs) {
  // AH carries the function number in and the status out, so it is read before a handler
  // overwrites it.
  switch (regs.Ah()) {
    case 0x40: return GetStatus(regs);
    case 0x41: return GetPageFrame(regs);
    case 0x42: return GetPageCounts(regs);
    case 0x43: return Allocate(regs);
    case 0x44: return Map(regs);
    case 0x45: return Deallocate(regs);
    case 0x46: return GetVersion(regs);
    case 0x47: return SavePageMap(regs);
    case 0x48: return RestorePageMap(regs);
    case 0x4B: return GetHandleCount(regs);
    default:
      NoteUnhandledFunction(0x67, regs.Ah());
      return Answer(regs, ems_status::UnknownFunction);
  }
}

}  // namespace

EmsFaults& EmsTestFaults() { return State().faults; }

int EmsHandlePages(std::uint16_t handle) {
  const Handle* h = OpenHandle(handle);
  return h ? h->Pages() : -1;
}

int EmsFreePages() { return State().total_pages - AllocatedPages(); }

int EmsOpenHandles() {
  int open = 0;
  for (const Handle& h : State().handles) open += h.open ? 1 : 0;
  return open;
}

void InstallEms() {
  if (!Settings().ems_enabled) return;
  // A partial page is dropped: 100 KB gives 6 pages.
  State().total_pages = Settings().ems_kilobytes / 16;
  SetInterruptHandler(0x67, EmsInterrupt);
}

// The page total drops to 0 as well, so allocations fail until InstallEms sets it again.
void ResetEms() { State() = EmsState{}; }

}  // namespace platform

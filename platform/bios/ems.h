// The LIM expanded-memory driver (interrupt 67h): 16 KB logical pages held
// in host memory, reached through a page frame of four physical pages inside
// the 1 MiB space. The driver's device (EMMXXXX0) opens only while EMS is
// enabled in the machine's settings.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint16_t EmsPageFrameSegment = 0xE000;
constexpr std::uint16_t EmsPageBytes = 16384;
constexpr std::uint8_t EmsPhysicalPages = 4;

// Status codes in AH.
namespace ems_status {
constexpr std::uint8_t Ok = 0x00;
constexpr std::uint8_t SoftwareFault = 0x80;
constexpr std::uint8_t InvalidHandle = 0x83;
constexpr std::uint8_t UnknownFunction = 0x84;
constexpr std::uint8_t NoMoreHandles = 0x85;
constexpr std::uint8_t MapContextSaved = 0x86;
constexpr std::uint8_t MoreThanTotal = 0x87;
constexpr std::uint8_t MoreThanFree = 0x88;
constexpr std::uint8_t ZeroPages = 0x89;
constexpr std::uint8_t LogicalPageOutOfRange = 0x8A;
constexpr std::uint8_t PhysicalPageOutOfRange = 0x8B;
constexpr std::uint8_t ContextAlreadySaved = 0x8D;
constexpr std::uint8_t NoSavedContext = 0x8E;
}  // namespace ems_status

// Faults a test can put into the driver.
struct EmsFaults {
  bool no_page_frame = false;     // 41h fails
  bool refuse_allocation = false; // 43h fails with "more than free"
  int maps_before_failure = -1;   // 44h calls that succeed before every later one fails; -1: none fail
};
EmsFaults& EmsTestFaults();

// Pages allocated to a handle, -1 when the handle is not open.
int EmsHandlePages(std::uint16_t handle);
int EmsFreePages();
int EmsOpenHandles();

// Installs interrupt 67h with Settings().ems_kilobytes of pages when EMS is
// enabled; without EMS the vector stays unanswered.
void InstallEms();
// Frees every handle and clears the faults.
void ResetEms();

}  // namespace platform

// The LIM expanded-memory driver (interrupt 67h): 16 KB logical pages held
// in host memory, reached through a page frame of four physical pages inside
// the 1 MiB space. The driver's device (EMMXXXX0) opens only while EMS is
// enabled in the machine's settings.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint16_t kEmsPageFrameSegment = 0xE000;
constexpr std::uint16_t kEmsPageBytes = 16384;
constexpr std::uint8_t kEmsPhysicalPages = 4;

// Status codes in AH.
namespace ems_status {
constexpr std::uint8_t kOk = 0x00;
constexpr std::uint8_t kSoftwareFault = 0x80;
constexpr std::uint8_t kInvalidHandle = 0x83;
constexpr std::uint8_t kUnknownFunction = 0x84;
constexpr std::uint8_t kNoMoreHandles = 0x85;
constexpr std::uint8_t kMapContextSaved = 0x86;
constexpr std::uint8_t kMoreThanTotal = 0x87;
constexpr std::uint8_t kMoreThanFree = 0x88;
constexpr std::uint8_t kZeroPages = 0x89;
constexpr std::uint8_t kLogicalPageOutOfRange = 0x8A;
constexpr std::uint8_t kPhysicalPageOutOfRange = 0x8B;
constexpr std::uint8_t kContextAlreadySaved = 0x8D;
constexpr std::uint8_t kNoSavedContext = 0x8E;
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

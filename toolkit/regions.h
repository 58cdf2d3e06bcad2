// Screen regions: cursor position and shape, rectangle copies out of video
// memory and back, and the stack of saved windows.
#pragma once

#include <array>
#include <cstdint>

#include "platform/memory.h"

namespace toolkit {

inline constexpr std::uint8_t MaxWindows = 10;

// SavedWindow, a heap block in DOS memory: field offsets in their order.
inline constexpr std::uint16_t SavedCellsField = 0;  // far pointer: offset word, then segment word
inline constexpr std::uint16_t SavedX1Field = 4;
inline constexpr std::uint16_t SavedY1Field = 5;
inline constexpr std::uint16_t SavedX2Field = 6;
inline constexpr std::uint16_t SavedY2Field = 7;
inline constexpr std::uint16_t SavedCursorXField = 8;
inline constexpr std::uint16_t SavedCursorYField = 9;
inline constexpr std::uint16_t SavedCursorStartField = 10;
inline constexpr std::uint16_t SavedCursorEndField = 11;
inline constexpr std::uint16_t SavedWindowSize = 12;

// Host view of one SavedWindow record.
struct SavedWindow {
  platform::FarPointer SavedCells;
  std::uint8_t SavedX1 = 0, SavedY1 = 0, SavedX2 = 0, SavedY2 = 0;
  std::uint8_t SavedCursorX = 0, SavedCursorY = 0;
  std::uint8_t SavedCursorStart = 0, SavedCursorEnd = 0;
};
SavedWindow ReadSavedWindow(platform::FarPointer record);

struct RegionsState {
  std::array<platform::FarPointer, MaxWindows> WindowStack{};  // slot k-1 holds window k
  std::uint8_t WindowCount = 0;
  std::uint8_t ShadowFore = 3;
  std::uint8_t ShadowBack = 0;
  std::uint8_t NormalCursorStart = 6;
};

const RegionsState& Regions();
inline std::uint8_t WindowCount() { return Regions().WindowCount; }
inline const std::array<platform::FarPointer, MaxWindows>& WindowStack() { return Regions().WindowStack; }
inline std::uint8_t ShadowFore() { return Regions().ShadowFore; }
inline std::uint8_t ShadowBack() { return Regions().ShadowBack; }
inline std::uint8_t NormalCursorStart() { return Regions().NormalCursorStart; }
// Forgets the window stack without touching the heap (tests).
void ResetRegionsState();

void InitRegionsUnit();

// Cursor shape through the video BIOS; (0, 0) hides the cursor.
void SetCursorShape(std::uint8_t top, std::uint8_t bottom);
void ShowCursor();
void HideCursor();

// Console cursor, relative to the console window.
void MoveCursor(std::uint8_t x, std::uint8_t y);
std::uint8_t GetCursorX();
std::uint8_t GetCursorY();

// BIOS cursor of the active page, 1-based and screen-absolute.
void GetCursorState(std::uint8_t& x, std::uint8_t& y, std::uint8_t& top, std::uint8_t& bottom);
void SetCursorPos(std::uint8_t x, std::uint8_t y);

// Cell buffers hold (character, attribute) byte pairs, row after row.
void SaveRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t* buf);
void RestoreRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, const std::uint8_t* buf);
void CopyFromScreen(platform::FarPointer src, std::uint8_t* dst, std::uint16_t count);
void CopyToScreen(const std::uint8_t* src, platform::FarPointer dst, std::uint16_t count);

void FillBoxWithChar(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t fore,
                     std::uint8_t back, char ch);
char GetScreenChar(std::uint8_t x, std::uint8_t y);
void ReadScreenCell(std::uint8_t x, std::uint8_t y, std::uint8_t& attr, char& ch);

// Window styles 5..9 are the frame styles 0..4 with a shadow.
void OpenWindow(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t fore,
                std::int16_t back, std::int16_t style);
void PushRegion(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t fore,
                std::int16_t back, std::int16_t style);
void CloseWindow();

}  // namespace toolkit

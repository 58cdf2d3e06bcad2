// The title and status rows, and the dialogs that use the status row:
// messages, line input and yes/no questions.
#pragma once

#include <cstdint>

#include "platform/runtime/pstring.h"

namespace frame {

constexpr std::uint8_t DialogCancelled = 27;

struct DialogState {
  std::uint8_t DialogKey = 0;  // outcome of the last dialog that can be cancelled: 27 cancelled
  std::uint8_t ReplyKey = 0;   // the key the last question read
};

DialogState& Dialogs();
void ResetDialogState();

inline std::uint8_t DialogKey() { return Dialogs().DialogKey; }
inline void SetDialogKey(std::uint8_t key) { Dialogs().DialogKey = key; }
inline std::uint8_t ReplyKey() { return Dialogs().ReplyKey; }
inline void SetReplyKey(std::uint8_t key) { Dialogs().ReplyKey = key; }

// Both frame rows from scratch, then ShowStatus.
void DrawFrameRows();
// Last line on screen, percentage and section name.
void ShowStatus();
// Section title Index centred on the title row between left and right.
void ShowSectionName(std::uint16_t index, std::uint8_t left, std::uint8_t right);

// part / whole x 100 rounded in the run time's 6-byte real arithmetic;
// whole must be at least 1.
std::uint16_t GetPercentage(std::uint16_t part, std::uint16_t whole);

// "  " + msg + ".  Press any key.  " on the status row, a key, the rows repainted.
void ShowBottomMessage(const platform::String& msg);
// Edits one line on the status row; DialogKey := the key that ended it.
// Esc gives the default back.
platform::String InputLine(const platform::String& prompt, const platform::String& default_text);
// Y/N question; answer is the offered and the returned answer. Cannot be cancelled.
void AskYesNo(const platform::String& question, bool& answer);

// Writes s at the console cursor in ConsoleAttr by direct video; the cursor moves behind it.
void WriteAtCursor(const platform::String& s);
// Writes s in attr centred between columns left and right of row; not cut.
void WriteCentredAttr(std::uint8_t left, std::uint8_t right, std::uint8_t row, std::uint8_t attr,
                      const platform::String& s);
// value right-aligned in width characters; a wider number comes whole.
platform::String FormatNumber(std::uint16_t value, std::int16_t width);
// ConsoleAttr := DefaultAttr.
void ResetTextAttr();

}  // namespace frame

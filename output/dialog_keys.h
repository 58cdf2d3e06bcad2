// Key reading shared by the output questions.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/keys.h"

namespace output {

inline constexpr std::uint8_t KeyEnter = toolkit::KeyEnter;
inline constexpr std::uint8_t KeyEsc = toolkit::KeyEsc;

// Between the lines of an output run: is a key waiting? Keys already in
// the buffer are seen at once; the terminal is asked at most every few
// milliseconds, because its key test starts to wait for input after many
// empty tests in a row, which would stall a long run.
bool IsKeyWaitingBetweenLines();
void ResetKeyPoll();

// Waits for Enter, Esc or one of letters, upper-cased; extended keys are
// passed over even when their scan code equals a letter (Right is 'M').
std::uint8_t ReadAnswerKey(std::string_view letters);

}  // namespace output

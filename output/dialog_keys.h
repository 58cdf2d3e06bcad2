// Key reading shared by the output questions.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/keys.h"

namespace output {

inline constexpr std::uint8_t KeyEnter = toolkit::KeyEnter;
inline constexpr std::uint8_t KeyEsc = toolkit::KeyEsc;

// Between the lines of an output run: is a key waiting? Keys already in
// the buffer are seen at once; the keyboard BIOS's key test looks at the
// terminal only every few milliseconds, so a long run is not held up.
bool IsKeyWaitingBetweenLines();

// Waits for Enter, Esc or one of letters, upper-cased; extended keys are
// passed over even when their scan code equals a letter (Right is 'M').
std::uint8_t ReadAnswerKey(std::string_view letters);

}  // namespace output

/*
 * Reads keys and runs a one-line edit field on the console. WaitKey returns one byte and records
 * in the shared KeysState whether it is a scan code, so callers check ExtendedKey before they
 * interpret it. EditLine builds a LineEditor for a single edit, which loops over WaitKey, changes
 * text and screen together and ends on Enter, Esc, Up or Down. PromptLine adds the prompt, the
 * colours and a final redraw around it.
 */
#include "toolkit/keys.h"

#include <cstring>
#include <string_view>

#include "platform/cpu.h"
#include "platform/runtime/console.h"
#include "platform/scan_codes.h"
#include "toolkit/video.h"

namespace toolkit {
namespace {

constexpr std::uint8_t VideoBios = 0x10;
constexpr std::uint8_t DosIdle = 0x28;
constexpr std::uint8_t PromptForeground = 0x0F;
constexpr std::uint8_t MonoFieldAttr = 0x70;
constexpr std::uint8_t ColourFieldAttr = 0x1F;

KeysState& State() {
  static KeysState state;
  return state;
}

// Writes from the cursor on, in chunks. A zero or negative count writes nothing, so callers may
// pass a plain difference of lengths.
void WriteBlanks(int count) {
  static constexpr char Blanks[] = "                                ";
  constexpr int Chunk = static_cast<int>(sizeof Blanks - 1);
  for (; count > 0; count -= Chunk) {
    platform::ConsoleWrite(std::string_view(Blanks, static_cast<std::size_t>(count < Chunk ? count : Chunk)));
  }
}

void GotoColumn(int column) {
  platform::ConsoleGotoXY(static_cast<std::uint8_t>(column), platform::ConsoleWhereY());
}

// One edit in progress; the cursor column on screen is x + pos - 1.
class LineEditor {
 public:
  LineEditor(std::int16_t x, std::int16_t max_len, const platform::String& initial)
      : x_(x), max_len_(max_len), initial_(initial), text_(initial) {}

  platform::String Run(std::int16_t y, std::uint8_t& key) {
    WriteConsoleAt(static_cast<std::uint8_t>(x_), static_cast<std::uint8_t>(y), text_);
    SetUnderlineCursor();
    pos_ = text_.Length() + 1;
    for (;;) {
      const std::uint8_t k = WaitKey();
      const bool extended = ExtendedKey();
      // A scan code can equal a printable character, as Up is 0x48 like 'H', so the flag is tested
      // before the character range.
      const bool typed = !extended && EditCharSet.Contains(k);
      // Typing as the very first key replaces the offered text, while a first key such as Left or
      // Ins keeps it for editing.
      if (first_key_ && typed) DropOffer();
      first_key_ = false;
      if (typed) {
        TypeChar(k);
      } else if (!extended) {
        if (k == KeyEnter) return End(k, key);
        if (k == KeyEsc) {
          RestoreOffer();
          return End(k, key);
        }
        if (k == KeyBackspace && pos_ > 1) {
          // DeleteAtPos puts the cursor back where it was, so the column moves left afterwards to
          // match the lowered pos_.
          --pos_;
          DeleteAtPos();
          GotoColumn(platform::ConsoleWhereX() - 1);
        }
      } else {
        if (k == platform::scan::Up || k == platform::scan::Down) return End(k, key);
        EditKey(k);
      }
    }
  }

 private:
  platform::String End(std::uint8_t k, std::uint8_t& key) {
    key = k;
    return text_;
  }

  void DropOffer() {
    text_ = platform::String();
    pos_ = 1;
    GotoColumn(x_);
    WriteBlanks(max_len_);
    GotoColumn(x_);
  }

  void RestoreOffer() {
    text_ = initial_;
    WriteConsoleAt(static_cast<std::uint8_t>(x_), platform::ConsoleWhereY(), text_);
    WriteBlanks(max_len_ - text_.Length());
  }

  void TypeChar(std::uint8_t k) {
    // An offer that fills the field leaves pos_ at max_len_ + 1 until the cursor is moved, and
    // typing there is refused.
    if (pos_ > max_len_) return;
    if (InsertMode()) {
      InsertTypedChar(k);
      return;
    }
    if (pos_ == text_.Length() + 1) {
      text_.Append(k);
    } else {
      text_.SetAt(static_cast<std::size_t>(pos_), k);
    }
    const char ch = static_cast<char>(k);
    platform::ConsoleWrite(std::string_view(&ch, 1));
    // In the last cell the cursor steps back after the write, so further typing overwrites that
    // cell instead of leaving the field.
    if (pos_ == max_len_) {
      GotoColumn(platform::ConsoleWhereX() - 1);
    } else {
      ++pos_;
    }
  }

  // Splits the text before pos_ and redraws it whole: in a field of 10, C typed at position 3 of
  // ABD gives ABCD and pos_ 4. A full field takes no more characters.
  void InsertTypedChar(std::uint8_t k) {
    if (text_.Length() >= max_len_) return;
    const int column = platform::ConsoleWhereX();
    platform::String inserted(text_.View().substr(0, static_cast<std::size_t>(pos_ - 1)));
    inserted.Append(k);
    inserted.Append(text_.View().substr(static_cast<std::size_t>(pos_ - 1)));
    text_ = inserted;
    WriteConsoleAt(static_cast<std::uint8_t>(x_), platform::ConsoleWhereY(), text_);
    if (pos_ == max_len_) {
      GotoColumn(column);
    } else {
      ++pos_;
      GotoColumn(column + 1);
    }
  }

  // Removes the character at pos_ and keeps the cursor column. For ABC with pos_ 2 it writes AC
  // plus a blank, which covers the old last character. Past the end of the text nothing is
  // removed.
  void DeleteAtPos() {
    const int column = platform::ConsoleWhereX();
    if (pos_ <= text_.Length()) {
      platform::String rest(text_.View().substr(0, static_cast<std::size_t>(pos_ - 1)));
      rest.Append(text_.View().substr(static_cast<std::size_t>(pos_)));
      text_ = rest;
    }
    platform::String shown(text_);
    shown.Append(' ');
    WriteConsoleAt(static_cast<std::uint8_t>(x_), platform::ConsoleWhereY(), shown);
    GotoColumn(column);
  }

  void EditKey(std::uint8_t scan) {
    const int length = text_.Length();
    switch (scan) {
      case platform::scan::Del:
        DeleteAtPos();
        break;
      case platform::scan::Ins:
        // The mode lives in the shared state, so it carries over to later edits.
        SetInsertMode(!InsertMode());
        break;
      case platform::scan::Left:
        if (pos_ != 1) {
          GotoColumn(platform::ConsoleWhereX() - 1);
          --pos_;
        }
        break;
      case platform::scan::Right:
        if (pos_ < max_len_ && pos_ < length + 1) {
          GotoColumn(platform::ConsoleWhereX() + 1);
          ++pos_;
        }
        break;
      case platform::scan::Home:
        GotoColumn(x_);
        pos_ = 1;
        break;
      case platform::scan::End:
        // A full field has no free cell after the text, so the cursor then rests on the last
        // character.
        if (length < max_len_) {
          GotoColumn(x_ + length);
          pos_ = length + 1;
        } else {
          GotoColumn(x_ + length - 1);
          pos_ = length;
        }
        break;
      default:
        break;
    }
  }

  const int x_;
  const int max_len_;
  const platform::String initial_;
  platform::String text_;
  int pos_ = 1;
  bool first_key_ = true;
};

}  // namespace

const KeysState& Keys() { return State(); }

void SetExtendedKey(bool extended) { State().ExtendedKey = extended; }

void SetInsertMode(bool insert) { State().InsertMode = insert; }

void ResetKeysState() { State() = KeysState{}; }

void InitKeysUnit() { DetectMonoMode(); }

void DetectMonoMode() {
  // BIOS mode 7 is monochrome text. The flag is set first because SetConsoleSnowCheck reads it.
  State().IsMonoMode = GetBiosVideoMode() == 7;
  SetConsoleSnowCheck();
}

void SetConsoleSnowCheck() { platform::SetConsoleSnowCheck(!IsMonoMode() && !IsEgaVgaPresent()); }

// Calls the DOS idle interrupt before each poll, which gives resident programs a chance to run. A
// first byte of 0 announces an extended key, whose scan code is the second read.
std::uint8_t WaitKey() {
  for (;;) {
    platform::Registers regs;
    platform::Intr(DosIdle, regs);
    if (platform::ConsoleKeyPressed()) break;
  }
  const std::uint8_t key = platform::ConsoleReadKey();
  if (key != 0) {
    State().ExtendedKey = false;
    return key;
  }
  State().ExtendedKey = true;
  return platform::ConsoleReadKey();
}

platform::String UpperCase(const platform::String& s) {
  platform::String result(s);
  // Find upper-cases every line it scans, so eight bytes go at a time: a byte
  // whose low seven bits lie in a..z and whose top bit is clear loses bit 5.
  constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  constexpr std::uint64_t HighBits = 0x80 * Ones;
  char* chars = result.Data();
  const std::size_t length = result.Length();
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, chars + i, 8);
    // With the top bits masked off, a byte sum is at most 0x9E, so no carry reaches the next byte.
    // 'a' gives 0x61 + 0x1F = 0x80 and sets the top bit; 'z' gives 0x7A + 5 = 0x7F and stays
    // below, while '{' reaches 0x80.
    const std::uint64_t low_seven = word & ~HighBits;
    const std::uint64_t at_least_a = low_seven + (0x80 - 'a') * Ones;
    const std::uint64_t beyond_z = low_seven + (0x80 - 'z' - 1) * Ones;
    const std::uint64_t lower = at_least_a & ~beyond_z & ~word & HighBits;
    // 0x80 shifted right by 2 is 0x20, so 0x61 becomes 0x41.
    word ^= lower >> 2;
    std::memcpy(chars + i, &word, 8);
  }
  for (; i < length; ++i) {
    const auto ch = static_cast<std::uint8_t>(chars[i]);
    if (ch >= 'a' && ch <= 'z') chars[i] = static_cast<char>(ch - 0x20);
  }
  return result;
}

void SetUnderlineCursor() {
  platform::Registers regs;
  regs.SetAh(0x01);
  regs.SetCh(IsMonoMode() ? 12 : 6);
  regs.SetCl(IsMonoMode() ? 13 : 7);
  platform::Intr(VideoBios, regs);
}

void WriteConsoleAt(std::uint8_t x, std::uint8_t y, const platform::String& s) {
  platform::ConsoleGotoXY(x, y);
  platform::ConsoleWrite(s);
}

platform::String EditLine(std::int16_t x, std::int16_t y, std::int16_t max_len, const platform::String& initial,
                          std::uint8_t& key) {
  LineEditor editor(x, max_len, initial);
  return editor.Run(y, key);
}

void PromptLine(std::uint8_t x, std::uint8_t y, std::uint8_t max_len, const platform::String& prompt,
                platform::String& answer, std::uint8_t& key) {
  platform::ConsoleGotoXY(x, y);
  const std::uint8_t caller_attr = platform::ConsoleAttr();
  // Keeps the caller's background bits, drops blink and sets a bright white foreground: 0x17
  // becomes 0x1F.
  platform::SetConsoleAttr(static_cast<std::uint8_t>((caller_attr & 0x70) | PromptForeground));
  platform::ConsoleWrite(prompt);
  platform::SetConsoleAttr(IsMonoMode() ? MonoFieldAttr : ColourFieldAttr);
  WriteBlanks(max_len);

  // The field starts right after the prompt. Esc returns the offer, so answer then keeps its
  // value.
  answer = EditLine(static_cast<std::int16_t>(x + prompt.Length()), y, max_len, answer, key);

  platform::SetConsoleAttr(caller_attr);
  WriteConsoleAt(x, y, prompt + answer);
  WriteBlanks(max_len - answer.Length());
}

}  // namespace toolkit

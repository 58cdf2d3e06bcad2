/*
 * Renders screens against the frame of the mode in use, own or normal, and appends the bytes to a
 * buffer instead of a terminal.
 */
#include "platform/terminal/recorder.h"

namespace platform::terminal {
namespace {

// A long test keeps recording; only the newest bytes are of interest.
constexpr std::size_t SentLimit = std::size_t{8} << 20;

}  // namespace

bool Recorder::Open() {
  if (open_) return true;
  open_ = true;
  ++opens_;
  frame_ = Frame{};
  frame_.cursor = CursorStyle::Hidden;  // as the enter sequence leaves it
  scrolls_.clear();
  // Must precede the enter sequence, which may switch to the alternate screen: cells drawn in line
  // mode lie on the normal one.
  Record(EraseLineModeDrawing(line_frame_, Options(true)));
  Record(EnterSequence(caps_));
  return true;
}

void Recorder::Close() {
  if (open_) Record(RestoreSequence(caps_));
  open_ = false;
  frame_.valid = false;
  line_frame_.valid = false;
}

RenderOptions Recorder::Options(bool line_mode) const { return OptionsFor(columns_, rows_, caps_, line_mode); }

void Recorder::Present(const ScreenState& screen) {
  // After Close the first screen only sets the base in line_frame_: no bytes, no frame counted.
  const std::string bytes = RenderScreenInUse(open_, frame_, line_frame_, scrolls_, screen, columns_, rows_, caps_);
  if (bytes.empty()) return;
  ++frames_;
  Record(bytes);
}

void Recorder::NoteScroll(int top, int bottom, int count) {
  // An invalid frame is redrawn whole, so a scroll would have nothing to move.
  if (open_ && frame_.valid && count != 0) scrolls_.push_back(ScrollNote{top, bottom, count});
}

void Recorder::Invalidate() {
  frame_.valid = false;
  scrolls_.clear();
}

void Recorder::WriteLineMode(std::string_view utf8) {
  if (!open_) Record(std::string(utf8));
}

WaitResult Recorder::WaitForInput(int, std::vector<PcKey>&) {
  ++waits_;
  return WaitResult::NoInput;
}

void Recorder::Reset() { *this = Recorder{}; }

void Recorder::Record(const std::string& bytes) {
  // Drops everything held, not just the oldest part: with 8,388,600 bytes held, 10 more leave only
  // those 10.
  if (sent_.size() + bytes.size() > SentLimit) sent_.clear();
  sent_ += bytes;
}

Recorder& HeadlessTerminal() {
  static Recorder recorder;
  return recorder;
}

}  // namespace platform::terminal

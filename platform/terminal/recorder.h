// A terminal without a user: it keeps the bytes the presenter would send to
// a terminal of the size and capabilities it is given, has no input (a wait
// for a key finds none), and never sleeps. The machine of the tests.
#pragma once

#include <string>

#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal.h"

namespace platform::terminal {

class Recorder final : public Terminal {
 public:
  bool Open() override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  int Columns() override { return columns_; }
  int Rows() override { return rows_; }
  const Capabilities& Caps() const override { return caps_; }
  void Present(const ScreenState& screen) override;
  void NoteScroll(int top, int bottom, int count) override;
  void Invalidate() override;
  void Bell() override { ++bells_; }
  void WriteLineMode(std::string_view utf8) override;
  WaitResult WaitForInput(int timeout_ms, std::vector<PcKey>& keys) override;
  void Pause(int milliseconds) override { paused_ms_ += milliseconds; }
  void HandToChild() override {}
  void TakeBackFromChild() override {}
  void Shutdown() override { Close(); }

  // A fresh recorder: 80x25, the xterm record, closed, nothing recorded.
  void Reset();
  void SetCapabilities(const Capabilities& caps) { caps_ = caps; }

  // Every byte sent since the last ClearSent, frames and line text alike.
  const std::string& Sent() const { return sent_; }
  void ClearSent() { sent_.clear(); }
  int Frames() const { return frames_; }      // Presents that sent bytes
  int Waits() const { return waits_; }
  int Bells() const { return bells_; }  // the machine's one count of bells
  int Opens() const { return opens_; }
  long PausedMilliseconds() const { return paused_ms_; }  // and of pauses

 private:
  void Record(const std::string& bytes);
  RenderOptions Options(bool line_mode) const;

  int columns_ = 80;
  int rows_ = 25;
  Capabilities caps_ = XtermCapabilities();
  bool open_ = false;
  Frame frame_;
  Frame line_frame_;
  std::vector<ScrollNote> scrolls_;
  std::string sent_;
  int frames_ = 0;
  int waits_ = 0;
  int bells_ = 0;
  int opens_ = 0;
  long paused_ms_ = 0;
};

Recorder& HeadlessTerminal();

}  // namespace platform::terminal

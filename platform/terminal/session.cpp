#include "platform/terminal/session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process/signals.h"
#include "platform/settings.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminfo.h"

namespace platform::terminal {
namespace {

constexpr int MinColumns = 80;
constexpr int MinRows = 25;
// More scrolls than this between two frames: a repaint is cheaper.
constexpr std::size_t MaxPendingScrolls = 64;
constexpr std::size_t SequenceCapacity = 96;
// Once the program is asked to end (or has crashed), a terminal that takes
// no more output is given this long, in all, before what it has not taken
// is dropped: the end is never held up by it.
constexpr long long WritePatienceMs = 300;

struct SessionState {
  bool open = false;
  bool checked = false;         // the first Open looked at the terminal
  bool stdin_tty = false;
  bool stdout_tty = false;
  bool have_saved_settings = false;
  termios saved_settings{};     // the user's terminal as it was found
  bool raw_for_line_wait = false;
  Capabilities caps;
  bool caps_read = false;
  TerminfoEntry terminfo;       // read once, for the record and the key decoder
  bool caps_known = false;
  int columns = MinColumns;
  int rows = MinRows;
  Frame frame;                  // the program's screen
  Frame line_frame;             // the normal screen while the program does not own it
  std::vector<ScrollNote> scrolls;
  KeyDecoder decoder;
  int escape_delay_ms = 25;
  bool input_at_end = false;
  OpenError last_error = OpenError::None;
  bool resized = false;
  bool repaint = false;
  // The terminal opened again for our writes alone, without blocking; -1:
  // standard output is written.
  int output = -1;
  bool crashed = false;
  long long give_up_at = -1;    // writes give up from then on
  // Written by the crash cleanup: plain data only.
  char restore_bytes[SequenceCapacity] = {};
  std::size_t restore_length = 0;
  char enter_bytes[SequenceCapacity] = {};
  std::size_t enter_length = 0;
};

SessionState& State() {
  static SessionState state;
  return state;
}

long long NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// A non-blocking write end of its own: O_NONBLOCK on standard output would
// be set for the shell too, which shares it.
int OpenOutput() {
  const char* name = ::ttyname(STDOUT_FILENO);
  return name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
}

// Async-signal-safe. The terminal may take bytes slowly or not at all (a
// stalled connection): the write waits for it, and for any signal, and
// once the program is asked to end it waits no longer than the patience.
void WriteAll(const char* data, std::size_t length) {
  SessionState& s = State();
  const int fd = s.output >= 0 ? s.output : STDOUT_FILENO;
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno != EINTR && errno != EAGAIN) return;
    int timeout = -1;
    if (process::PendingEndSignal() != 0 || s.crashed) {
      const long long now = NowMs();
      if (s.give_up_at < 0) s.give_up_at = now + WritePatienceMs;
      if (now >= s.give_up_at) return;
      timeout = static_cast<int>(s.give_up_at - now);
    }
    if (written < 0 && errno == EINTR) continue;
    pollfd watched[2] = {{fd, POLLOUT, 0}, {process::WakeDescriptor(), POLLIN, 0}};
    if (::poll(watched, 2, timeout) > 0 && (watched[1].revents & POLLIN) != 0) process::DrainWake();
  }
}

void WriteAll(const std::string& bytes) { WriteAll(bytes.data(), bytes.size()); }

bool QuerySize(int& columns, int& rows) {
  winsize size{};
  for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns = size.ws_col;
      rows = size.ws_row;
      return true;
    }
  }
  return false;
}

termios RawSettings(const termios& from) {
  termios raw = from;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the presenter's CR LF goes out as it is
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool SaveSettings(SessionState& s) {
  if (s.have_saved_settings) return true;
  if (::tcgetattr(STDIN_FILENO, &s.saved_settings) != 0) return false;
  s.have_saved_settings = true;
  return true;
}

// Async-signal-safe: writes and tcsetattr only. The settings apply at once
// (what was written is already processed), so a terminal that takes no
// output cannot hold the restore up.
void RestoreTerminal() {
  SessionState& s = State();
  if (s.open) {
    s.open = false;
    WriteAll(s.restore_bytes, s.restore_length);
  }
  if (s.have_saved_settings) ::tcsetattr(STDIN_FILENO, TCSANOW, &s.saved_settings);
  s.raw_for_line_wait = false;
}

// The terminal taken again after a stop.
void TakeTerminalAgain() {
  SessionState& s = State();
  const termios raw = RawSettings(s.saved_settings);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  WriteAll(s.enter_bytes, s.enter_length);
  s.open = true;
  s.repaint = true;
}

// A crash: the terminal back before the process dies. It may be in the
// background (a child has the terminal): SIGTTOU would stop it instead.
void RestoreAfterCrash() {
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
  State().crashed = true;
  RestoreTerminal();
}

// The signals the terminal acts on, taken between frames and waits, never
// in the middle of a write: a stop gives the terminal back while the
// program is stopped; a continue after any stop, also one the program
// could not prepare for (SIGSTOP), takes it again, as the terminal may have
// been put back into cooked mode meanwhile; a resize repaints.
void ServiceSignals(SessionState& s) {
  if (process::TakeResized()) s.resized = true;
  if (process::TakeStopRequest()) {
    const bool was_open = s.open;
    RestoreTerminal();
    process::StopProcess();
    if (was_open) TakeTerminalAgain();
  }
  if (process::TakeContinued() && s.open) TakeTerminalAgain();
}

int ConsoleModifiers() {
  char state = 6;  // TIOCLINUX subcode: shift state
  if (::ioctl(STDIN_FILENO, TIOCLINUX, &state) != 0) return 0;
  int modifiers = 0;
  if (state & (1 << 0)) modifiers |= ModShift;
  if (state & (1 << 2)) modifiers |= ModCtrl;
  if (state & (1 << 3)) modifiers |= ModAlt;
  return modifiers;
}

void CopySequence(const std::string& bytes, char* to, std::size_t& length) {
  length = std::min(bytes.size(), SequenceCapacity);
  std::memcpy(to, bytes.data(), length);
}

// The first look at the terminal: what it is, what it can do, its size.
OpenError CheckTerminal(SessionState& s) {
  s.stdin_tty = ::isatty(STDIN_FILENO) != 0;
  s.stdout_tty = ::isatty(STDOUT_FILENO) != 0;
  if (!s.stdin_tty || !s.stdout_tty) return OpenError::NotATerminal;
  IsTerminalTypeKnown();
  if (!s.caps.cursor_addressing) return OpenError::NoCursorAddressing;
  if (!QuerySize(s.columns, s.rows)) return OpenError::SizeUnknown;
  if (s.columns < MinColumns || s.rows < std::max(MinRows, Settings().rows)) return OpenError::TooSmall;
  KeyDecoderOptions options;
  if (s.caps.console_modifiers) options.query_console_modifiers = ConsoleModifiers;
  s.decoder = KeyDecoder(options);
  SeedFromTerminfo(s.decoder, s.terminfo);
  s.escape_delay_ms = Settings().escape_delay_ms;
  CopySequence(RestoreSequence(s.caps), s.restore_bytes, s.restore_length);
  CopySequence(EnterSequence(s.caps), s.enter_bytes, s.enter_length);
  s.output = OpenOutput();
  return OpenError::None;
}

// The input has ended or failed: the program is asked to end, as by SIGHUP.
void NoteInputEnd(SessionState& s) {
  s.input_at_end = true;
  process::NoteEndRequest(SIGHUP);
}

// Reads what is there; false when the input has ended.
bool ReadInput(SessionState& s, std::vector<PcKey>& keys) {
  char buffer[4096];
  const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (got > 0) {
    s.decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), keys);
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  NoteInputEnd(s);
  return false;
}

// Keys read while the too-small notice hides the screen would act unseen:
// they are dropped. A terminal made large enough meanwhile shows the screen
// again at the next frame, so its keys count.
bool NoticeHidesScreen(const SessionState& s) {
  if (!s.open || !s.frame.notice_shown) return false;
  int columns = 0;
  int rows = 0;
  if (!s.resized || !QuerySize(columns, rows)) return true;
  return columns < MinColumns || rows < s.frame.rows;
}

RenderOptions OptionsOf(const SessionState& s, bool line_mode) { return OptionsFor(s.columns, s.rows, s.caps, line_mode); }

class UserTerminalImpl final : public Terminal {
 public:
  bool Open() override {
    SessionState& s = State();
    if (s.open) return true;
    if (!s.checked) {
      s.last_error = CheckTerminal(s);
      if (s.last_error != OpenError::None) return false;
      s.checked = true;
    }
    if (!SaveSettings(s)) {
      s.last_error = OpenError::NotATerminal;
      return false;
    }
    process::InstallSignalHandlers();
    process::SetCrashCleanup(RestoreAfterCrash);
    // Input typed before (or left by a child program) is dropped.
    const termios raw = RawSettings(s.saved_settings);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    s.raw_for_line_wait = false;
    process::DropInterrupts(false);
    // Made too small while the screen was handed back: the program goes on,
    // and the presenter shows its notice until the terminal is large enough.
    QuerySize(s.columns, s.rows);
    s.resized = false;
    s.frame = Frame{};
    s.frame.cursor = CursorStyle::Hidden;  // as the enter sequence leaves it
    s.scrolls.clear();
    std::vector<PcKey> dropped;
    s.decoder.Flush(dropped);
    s.input_at_end = false;
    WriteAll(EraseLineModeDrawing(s.line_frame, OptionsOf(s, true)));
    WriteAll(s.enter_bytes, s.enter_length);
    s.open = true;
    return true;
  }

  void Close() override {
    SessionState& s = State();
    RestoreTerminal();
    s.frame.valid = false;
    s.line_frame.valid = false;
  }

  bool IsOpen() const override { return State().open; }

  int Columns() override {
    Refresh();
    return State().columns;
  }

  int Rows() override {
    Refresh();
    return State().rows;
  }

  const Capabilities& Caps() const override { return State().caps; }

  void Present(const ScreenState& screen) override {
    SessionState& s = State();
    if (!s.open && !s.stdout_tty) return;
    Refresh();
    const std::string bytes =
        RenderScreenInUse(s.open, s.frame, s.line_frame, s.scrolls, screen, s.columns, s.rows, s.caps);
    if (!bytes.empty()) WriteAll(bytes);
  }

  void NoteScroll(int top, int bottom, int count) override {
    SessionState& s = State();
    if (!s.open || !s.frame.valid || count == 0) return;
    if (s.scrolls.size() >= MaxPendingScrolls) {
      s.scrolls.clear();
      s.frame.valid = false;
      return;
    }
    s.scrolls.push_back(ScrollNote{top, bottom, count});
  }

  void Invalidate() override {
    SessionState& s = State();
    s.frame.valid = false;
    s.scrolls.clear();
  }

  void Bell() override {
    if (State().open || State().stdout_tty) WriteAll("\a", 1);
  }

  void WriteLineMode(std::string_view utf8) override {
    // The program's own screen is drawn from video memory only.
    if (State().open) return;
    WriteAll(utf8.data(), utf8.size());
  }

  WaitResult WaitForInput(int timeout_ms, std::vector<PcKey>& keys) override {
    SessionState& s = State();
    ServiceSignals(s);
    if (s.input_at_end) return WaitResult::Ended;
    // The program ends at once: nothing to wait for.
    if (process::PendingEndSignal() != 0) return WaitResult::Woken;
    if (!s.open && s.stdin_tty && SaveSettings(s)) {
      // A key read while the normal screen is up: raw for this wait only.
      const termios raw = RawSettings(s.saved_settings);
      ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      s.raw_for_line_wait = true;
    }
    const std::size_t keys_before = keys.size();
    const WaitResult result = Poll(s, timeout_ms, keys);
    // A resize during the wait: the keys count if the screen is back.
    if (process::TakeResized()) s.resized = true;
    if (NoticeHidesScreen(s)) keys.resize(keys_before);
    if (s.raw_for_line_wait && !s.open) {
      ::tcsetattr(STDIN_FILENO, TCSANOW, &s.saved_settings);
      s.raw_for_line_wait = false;
    }
    return result;
  }

  void Pause(int milliseconds) override {
    SessionState& s = State();
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long deadline = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + milliseconds;
    for (;;) {
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      const long long left = deadline - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
      if (left <= 0 || process::PendingEndSignal() != 0) return;
      pollfd wake{process::WakeDescriptor(), POLLIN, 0};
      if (::poll(&wake, 1, static_cast<int>(left)) > 0) process::DrainWake();
      ServiceSignals(s);
    }
  }

  // The child's own process group has the terminal: Ctrl-C and Ctrl-\ go
  // to it alone while it runs.
  void HandToChild() override {}

  void TakeBackFromChild() override {
    // What was typed for the child and not read by it is not meant for us.
    if (State().stdin_tty) ::tcflush(STDIN_FILENO, TCIFLUSH);
    process::DropInterrupts(true);
  }

  void Shutdown() override {
    SessionState& s = State();
    // What was drawn on the normal screen (the key prompt after a child
    // program) goes with the program.
    if (!s.open && s.stdout_tty) WriteAll(EraseLineModeDrawing(s.line_frame, OptionsOf(s, true)));
    Close();
    process::RestoreSignalHandlers();
  }

 private:
  // The size again after a resize; the next frame repaints.
  static void Refresh() {
    SessionState& s = State();
    ServiceSignals(s);
    if (!s.checked) {
      QuerySize(s.columns, s.rows);
      return;
    }
    if (!s.resized && !s.repaint) return;
    const bool resized = s.resized;
    const bool taken_again = s.repaint;
    s.resized = false;
    s.repaint = false;
    if (resized) QuerySize(s.columns, s.rows);
    if (taken_again) {
      // The terminal was the user's meanwhile: nothing of its state is known.
      s.frame = Frame{};
      s.frame.cursor = CursorStyle::Hidden;  // as the enter sequence leaves it
    }
    // A terminal puts its scroll margins back to the whole screen when resized.
    s.frame.region_top = s.frame.region_bottom = -1;
    s.frame.valid = false;
    s.line_frame.valid = false;
  }

  static WaitResult Poll(SessionState& s, int timeout_ms, std::vector<PcKey>& keys) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {process::WakeDescriptor(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_ms < 0 ? -1 : timeout_ms);
    if (ready < 0) return WaitResult::Woken;
    if (ready == 0) return WaitResult::Timeout;
    WaitResult result = WaitResult::Woken;
    if (fds[1].revents & POLLIN) process::DrainWake();
    if (fds[0].revents & POLLIN) {
      bool more = ReadInput(s, keys);
      // The rest of a sequence follows within the escape delay, or never.
      while (more && s.decoder.HasPending()) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, s.escape_delay_ms) > 0) {
          more = ReadInput(s, keys);
        } else {
          s.decoder.Flush(keys);
        }
      }
      if (s.decoder.HasPending()) s.decoder.Flush(keys);
      result = s.input_at_end ? WaitResult::Ended : WaitResult::Input;
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      NoteInputEnd(s);
      result = WaitResult::Ended;
    }
    return result;
  }
};

}  // namespace

Terminal& UserTerminal() {
  static UserTerminalImpl terminal;
  return terminal;
}

OpenError LastOpenError() { return State().last_error; }

const char* OpenErrorText(OpenError error) {
  switch (error) {
    case OpenError::None: return "";
    case OpenError::NotATerminal: return "not a terminal";
    case OpenError::SizeUnknown: return "size unknown";
    case OpenError::TooSmall: return "too small";
    case OpenError::NoCursorAddressing: return "no cursor addressing";
  }
  return "";
}

bool IsTerminalTypeKnown() {
  SessionState& s = State();
  if (!s.caps_read) {
    s.terminfo = ReadTerminfo(Settings().term.c_str());
    s.caps = s.terminfo.caps;
    s.caps_known = s.terminfo.known;
    s.caps_read = true;
  }
  return s.caps_known;
}

}  // namespace platform::terminal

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
// Once the program is asked to end, a terminal that takes no more output is
// given this many tenths of a second.
constexpr int WritePatienceAfterEnd = 10;

// Signals whose default action ends the process: noted, and the program ends
// in order. Crash signals restore the terminal and take their old action.
constexpr int EndSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGPWR,  SIGSTKFLT, SIGIO};
constexpr int CrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
constexpr int SignalSlots = 65;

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
  bool signals_installed = false;
  bool child_has_terminal = false;  // Ctrl-C and Ctrl-\ are the child's until the next Open
  int wake_pipe[2] = {-1, -1};
  struct sigaction saved_actions[SignalSlots] = {};
  bool saved[SignalSlots] = {};
  bool ours[SignalSlots] = {};     // our handler is (or was, before a child) installed
  // Read by the signal handlers: plain data only.
  char restore_bytes[SequenceCapacity] = {};
  std::size_t restore_length = 0;
  char enter_bytes[SequenceCapacity] = {};
  std::size_t enter_length = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t repaint = 0;
  volatile sig_atomic_t pending_end = 0;
};

SessionState& State() {
  static SessionState state;
  return state;
}

void Wake() {
  const int fd = State().wake_pipe[1];
  if (fd < 0) return;
  const char byte = 'w';
  [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
}

// Async-signal-safe. A terminal that takes nothing more is given up on once
// the program has been asked to end, so that the end is never held up.
void WriteAll(const char* data, std::size_t length) {
  int patience = WritePatienceAfterEnd;
  while (length > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, length);
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (State().pending_end != 0 && --patience < 0) return;
      if (errno == EAGAIN) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        ::poll(&out, 1, 100);
      }
      continue;
    }
    return;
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

// Async-signal-safe: writes and tcsetattr only.
void RestoreTerminal() {
  SessionState& s = State();
  if (s.open) {
    s.open = false;
    WriteAll(s.restore_bytes, s.restore_length);
  }
  if (s.have_saved_settings) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &s.saved_settings);
  s.raw_for_line_wait = false;
}

// Async-signal-safe: the terminal taken again after a stop.
void TakeTerminalAgain() {
  SessionState& s = State();
  const termios raw = RawSettings(s.saved_settings);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  WriteAll(s.enter_bytes, s.enter_length);
  s.open = true;
  s.repaint = 1;
  Wake();
}

void OnEndSignal(int signal_number, siginfo_t* info, void*) {
  SessionState& s = State();
  const int saved_errno = errno;
  // A write of ours to a pipe whose reader is gone: the write fails with EPIPE.
  if (signal_number == SIGPIPE && info != nullptr && info->si_pid == ::getpid()) {
    errno = saved_errno;
    return;
  }
  if (s.pending_end != 0) {
    // Asked again while the first request waits: the program is stuck, so it ends here.
    RestoreTerminal();
    ::_exit(128 + signal_number);
  }
  s.pending_end = signal_number;
  Wake();
  errno = saved_errno;
}

void OnCrash(int signal_number) {
  SessionState& s = State();
  RestoreTerminal();
  if (signal_number < SignalSlots && s.saved[signal_number]) {
    ::sigaction(signal_number, &s.saved_actions[signal_number], nullptr);
  } else {
    ::signal(signal_number, SIG_DFL);
  }
  ::raise(signal_number);
}

void OnResize(int) {
  const int saved_errno = errno;
  State().resized = 1;
  Wake();
  errno = saved_errno;
}

// Stopped with SIGTSTP (the program reads Ctrl-Z as a key): the user gets
// the terminal while the program sleeps.
void OnStop(int) {
  SessionState& s = State();
  const int saved_errno = errno;
  const bool was_open = s.open;
  RestoreTerminal();
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop_default, &ours);
  // Blocked while its handler runs: unblocked, the stop happens right here.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // continued
  ::sigaction(SIGTSTP, &ours, nullptr);
  if (was_open) TakeTerminalAgain();
  errno = saved_errno;
}

// Continued after any stop, also one the program could not prepare for
// (SIGSTOP): the terminal may have been put back into cooked mode meanwhile.
void OnContinue(int) {
  const int saved_errno = errno;
  if (State().open) TakeTerminalAgain();
  errno = saved_errno;
}

bool WasIgnored(int signal_number) {
  struct sigaction current {};
  return ::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// The action that was there is kept, to be put back; false when there is none.
bool Install(SessionState& s, int signal_number, struct sigaction action) {
  if (signal_number >= SignalSlots) return false;
  struct sigaction previous {};
  if (::sigaction(signal_number, &action, &previous) != 0) return false;
  if (!s.saved[signal_number]) {
    s.saved_actions[signal_number] = previous;
    s.saved[signal_number] = true;
  }
  return true;
}

struct sigaction EndAction() {
  struct sigaction action {};
  action.sa_sigaction = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  return action;
}

void SetEndHandler(SessionState& s, int signal_number) {
  if (Install(s, signal_number, EndAction())) s.ours[signal_number] = true;
}

// A signal ignored when the program started stays ignored: one system call
// a signal, and a second only for one that was ignored.
void InstallEndHandler(SessionState& s, int signal_number) {
  if (!Install(s, signal_number, EndAction())) return;
  if (s.saved_actions[signal_number].sa_handler == SIG_IGN && (s.saved_actions[signal_number].sa_flags & SA_SIGINFO) == 0) {
    ::sigaction(signal_number, &s.saved_actions[signal_number], nullptr);
    return;
  }
  s.ours[signal_number] = true;
}

void InstallPlain(SessionState& s, int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  Install(s, signal_number, action);
}

void InstallSignals(SessionState& s) {
  if (s.signals_installed) return;
  s.signals_installed = true;
  if (::pipe2(s.wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) s.wake_pipe[0] = s.wake_pipe[1] = -1;
  for (int signal_number : EndSignals) InstallEndHandler(s, signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) InstallEndHandler(s, signal_number);
  for (int signal_number : CrashSignals) {
    InstallPlain(s, signal_number, OnCrash, static_cast<int>(SA_RESETHAND | SA_NODEFER));
  }
  InstallPlain(s, SIGXFSZ, SIG_IGN, 0);
  InstallPlain(s, SIGWINCH, OnResize, SA_RESTART);
  if (!WasIgnored(SIGTSTP)) InstallPlain(s, SIGTSTP, OnStop, SA_RESTART);
  InstallPlain(s, SIGCONT, OnContinue, SA_RESTART);
}

// Ctrl-C and Ctrl-\ go to the child alone while it has the terminal.
void SetChildSignals(SessionState& s, bool child_has_terminal) {
  s.child_has_terminal = child_has_terminal;
  for (int signal_number : {SIGINT, SIGQUIT}) {
    if (!s.ours[signal_number]) continue;
    if (child_has_terminal) {
      ::signal(signal_number, SIG_IGN);
    } else {
      SetEndHandler(s, signal_number);
    }
  }
}

void RestoreSignals(SessionState& s) {
  if (!s.signals_installed) return;
  for (int signal_number = 1; signal_number < SignalSlots; ++signal_number) {
    if (!s.saved[signal_number]) continue;
    ::sigaction(signal_number, &s.saved_actions[signal_number], nullptr);
    s.saved[signal_number] = false;
    s.ours[signal_number] = false;
  }
  s.signals_installed = false;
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
  return OpenError::None;
}

void DrainWakePipe(SessionState& s) {
  char buffer[64];
  while (s.wake_pipe[0] >= 0 && ::read(s.wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

// The input has ended or failed: the program is asked to end, as by SIGHUP.
void NoteInputEnd(SessionState& s) {
  s.input_at_end = true;
  if (s.pending_end == 0) s.pending_end = SIGHUP;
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
    InstallSignals(s);
    // TCSAFLUSH: input typed before (or left by a child program) is dropped.
    const termios raw = RawSettings(s.saved_settings);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    s.raw_for_line_wait = false;
    if (s.child_has_terminal) SetChildSignals(s, false);
    // Made too small while the screen was handed back: the program goes on,
    // and the presenter shows its notice until the terminal is large enough.
    QuerySize(s.columns, s.rows);
    s.resized = 0;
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
    if (s.input_at_end) return WaitResult::Ended;
    if (!s.open && s.stdin_tty && SaveSettings(s)) {
      // A key read while the normal screen is up: raw for this wait only.
      const termios raw = RawSettings(s.saved_settings);
      ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      s.raw_for_line_wait = true;
    }
    const std::size_t keys_before = keys.size();
    const WaitResult result = Poll(s, timeout_ms, keys);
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
      if (left <= 0 || s.pending_end != 0) return;
      pollfd wake{s.wake_pipe[0], POLLIN, 0};
      if (::poll(&wake, s.wake_pipe[0] >= 0 ? 1 : 0, static_cast<int>(left)) > 0) DrainWakePipe(s);
    }
  }

  void HandToChild() override { SetChildSignals(State(), true); }

  void TakeBackFromChild() override {
    // What was typed for the child and not read by it is not meant for us.
    if (State().stdin_tty) ::tcflush(STDIN_FILENO, TCIFLUSH);
  }

  void Shutdown() override {
    Close();
    RestoreSignals(State());
  }

 private:
  // The size again after a resize; the next frame repaints.
  static void Refresh() {
    SessionState& s = State();
    if (!s.checked) {
      QuerySize(s.columns, s.rows);
      return;
    }
    if (!s.resized && !s.repaint) return;
    const bool resized = s.resized != 0;
    const bool taken_again = s.repaint != 0;
    s.resized = 0;
    s.repaint = 0;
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
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {s.wake_pipe[0], POLLIN, 0}};
    const nfds_t count = s.wake_pipe[0] >= 0 ? 2 : 1;
    const int ready = ::poll(fds, count, timeout_ms < 0 ? -1 : timeout_ms);
    if (ready < 0) return WaitResult::Woken;
    if (ready == 0) return WaitResult::Timeout;
    WaitResult result = WaitResult::Woken;
    if (count == 2 && (fds[1].revents & POLLIN)) DrainWakePipe(s);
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

int PendingEndSignal() { return State().pending_end; }

}  // namespace platform::terminal

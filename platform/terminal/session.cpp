// The terminal session: termios, signals, window size and poll around the
// renderer and the key decoder.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_detail.h"
#include "platform/settings.h"
#include "platform/terminal/terminfo_keys.h"

namespace platform::terminal {
namespace {

constexpr int kMinColumns = 80;
constexpr int kMinRows = 25;
// More scrolls than this between two frames: a repaint is cheaper.
constexpr std::size_t kMaxPendingScrolls = 64;
constexpr std::size_t kRestoreCapacity = 96;

struct SessionState {
  bool open = false;
  bool have_saved_settings = false;
  bool opened_before = false;   // a later Open (after a child program) takes any size
  termios saved_settings{};     // the user's terminal as it was found
  bool raw_for_line_wait = false;
  bool linux_console = false;
  int columns = 0;
  int rows = 0;
  Frame frame;                  // the alternate screen
  Frame line_frame;             // the normal screen while the program does not own it
  std::vector<ScrollNote> scrolls;
  KeyDecoder decoder;
  bool decoder_seeded = false;
  int escape_delay_ms = 25;
  bool input_at_end = false;
  const char* last_error = "";
  bool signals_installed = false;
  int wake_pipe[2] = {-1, -1};
  // Read by the signal handlers: plain data only.
  char restore_bytes[kRestoreCapacity] = {};
  std::size_t restore_length = 0;
  char enter_bytes[kRestoreCapacity] = {};
  std::size_t enter_length = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t repaint_after_stop = 0;
  SignalHandler volatile terminate_handler = nullptr;
};

SessionState& State() {
  static SessionState state;
  return state;
}

void WriteAll(const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, length);
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else {
      return;
    }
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

void OnTerminate(int signal_number) {
  const SignalHandler handler = State().terminate_handler;
  if (handler != nullptr) {
    handler(signal_number);
    return;
  }
  RestoreTerminal();
  ::_exit(128 + signal_number);
}

void OnCrash(int signal_number) {
  RestoreTerminal();
  // The action was reset on entry: raised again, the default ends the process.
  ::raise(signal_number);
}

void OnResize(int) {
  SessionState& s = State();
  const int saved_errno = errno;
  s.resized = 1;
  if (s.wake_pipe[1] >= 0) {
    const char byte = 'w';
    [[maybe_unused]] const ssize_t ignored = ::write(s.wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

// Stopped from outside (the program reads Ctrl-Z as a key): the user gets
// the terminal while the program sleeps and the screen comes back after.
void OnStop(int) {
  SessionState& s = State();
  const int saved_errno = errno;
  const bool was_open = s.open;
  RestoreTerminal();
  ::signal(SIGTSTP, SIG_DFL);
  // Blocked while its handler runs: unblocked, the stop happens right here.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // continued
  struct sigaction again{};
  again.sa_handler = OnStop;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &again, nullptr);
  if (was_open) {
    termios raw = RawSettings(s.saved_settings);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    WriteAll(s.enter_bytes, s.enter_length);
    s.open = true;
    s.repaint_after_stop = 1;
    OnResize(0);
  }
  errno = saved_errno;
}

void Install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal_number, &action, nullptr);
}

void InstallSignals(SessionState& s) {
  if (s.signals_installed) return;
  s.signals_installed = true;
  if (::pipe(s.wake_pipe) == 0) {
    for (int fd : s.wake_pipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  } else {
    s.wake_pipe[0] = s.wake_pipe[1] = -1;
  }
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) Install(signal_number, OnTerminate, 0);
  for (int signal_number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
    Install(signal_number, OnCrash, static_cast<int>(SA_RESETHAND | SA_NODEFER));
  }
  Install(SIGWINCH, OnResize, SA_RESTART);
  Install(SIGTSTP, OnStop, SA_RESTART);
}

int ConsoleModifiers() {
  char state = 6;  // TIOCLINUX subcode: shift state
  if (::ioctl(STDIN_FILENO, TIOCLINUX, &state) != 0) return 0;
  int modifiers = 0;
  if (state & (1 << 0)) modifiers |= kModShift;
  if (state & (1 << 2)) modifiers |= kModCtrl;
  if (state & (1 << 3)) modifiers |= kModAlt;
  return modifiers;
}

void SeedDecoder(SessionState& s) {
  if (s.decoder_seeded) return;
  s.decoder_seeded = true;
  KeyDecoderOptions options;
  if (s.linux_console) options.query_console_modifiers = ConsoleModifiers;
  s.decoder = KeyDecoder(options);
  SeedFromTerminfo(s.decoder, Settings().term.c_str());
  s.escape_delay_ms = Settings().escape_delay_ms;
}

bool IsLinuxConsole() {
  return Settings().term.starts_with("linux");
}

void DrainWakePipe(SessionState& s) {
  char buffer[64];
  while (s.wake_pipe[0] >= 0 && ::read(s.wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

// Reads what is there; false at the end of the input.
bool ReadInput(SessionState& s, std::vector<PcKey>& keys) {
  char buffer[4096];
  const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (got > 0) {
    s.decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), keys);
    return true;
  }
  if (got == 0) {
    s.input_at_end = true;
    return false;
  }
  return errno == EINTR || errno == EAGAIN;
}

}  // namespace

bool Open() {
  SessionState& s = State();
  if (s.open) return true;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    s.last_error = "not a terminal";
    return false;
  }
  int columns = 0;
  int rows = 0;
  const bool have_size = QuerySize(columns, rows);
  // Made too small while the screen was handed back: the program goes on,
  // and the presenter shows its notice until the terminal is large enough.
  if (!s.opened_before && (!have_size || columns < kMinColumns || rows < kMinRows)) {
    s.last_error = "too small";
    return false;
  }
  if (!SaveSettings(s)) {
    s.last_error = "not a terminal";
    return false;
  }
  s.linux_console = IsLinuxConsole();
  SeedDecoder(s);
  InstallSignals(s);

  const std::string restore = RestoreSequence(s.linux_console, true);
  s.restore_length = std::min(restore.size(), sizeof s.restore_bytes);
  std::memcpy(s.restore_bytes, restore.data(), s.restore_length);
  const std::string enter = EnterSequence();
  s.enter_length = std::min(enter.size(), sizeof s.enter_bytes);
  std::memcpy(s.enter_bytes, enter.data(), s.enter_length);

  // TCSAFLUSH: input typed before (or left by a child program) is dropped.
  const termios raw = RawSettings(s.saved_settings);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  s.raw_for_line_wait = false;
  s.columns = columns;
  s.rows = rows;
  s.resized = 0;
  s.frame = Frame{};
  s.scrolls.clear();
  std::vector<PcKey> dropped;
  s.decoder.Flush(dropped);
  s.input_at_end = false;
  s.last_error = "";
  WriteAll(s.enter_bytes, s.enter_length);
  s.open = true;
  s.opened_before = true;
  return true;
}

void Close() {
  SessionState& s = State();
  RestoreTerminal();
  s.frame.valid = false;
  s.line_frame.valid = false;
}

bool IsOpen() { return State().open; }

int Columns() {
  int columns = 0;
  int rows = 0;
  return QuerySize(columns, rows) ? columns : kMinColumns;
}

int Rows() {
  int columns = 0;
  int rows = 0;
  return QuerySize(columns, rows) ? rows : kMinRows;
}

void Present(const ScreenState& screen) {
  SessionState& s = State();
  std::string bytes;
  if (s.open) {
    if (s.resized || s.repaint_after_stop) {
      s.resized = 0;
      s.repaint_after_stop = 0;
      QuerySize(s.columns, s.rows);
      s.frame.valid = false;
    }
    RenderOptions options;
    options.terminal_columns = s.columns;
    options.terminal_rows = s.rows;
    options.linux_console = s.linux_console;
    bytes = RenderFrame(s.frame, screen, s.scrolls, options);
  } else if (::isatty(STDOUT_FILENO)) {
    RenderOptions options;
    QuerySize(options.terminal_columns, options.terminal_rows);
    options.linux_console = IsLinuxConsole();
    options.line_mode = true;
    bytes = RenderFrame(s.line_frame, screen, {}, options);
  }
  s.scrolls.clear();
  if (!bytes.empty()) WriteAll(bytes);
}

void NoteScroll(int top, int bottom, int count) {
  SessionState& s = State();
  if (!s.open || !s.frame.valid || count == 0) return;
  if (s.scrolls.size() >= kMaxPendingScrolls) {
    s.scrolls.clear();
    s.frame.valid = false;
    return;
  }
  s.scrolls.push_back(ScrollNote{top, bottom, count});
}

void Invalidate() {
  SessionState& s = State();
  s.frame.valid = false;
  s.scrolls.clear();
}

void WaitForKeys(int timeout_ms, std::vector<PcKey>& keys) {
  SessionState& s = State();
  timeout_ms = std::max(0, timeout_ms);
  if (s.input_at_end) {
    // Nothing more can come; wait as asked all the same, without spinning.
    ::poll(nullptr, 0, timeout_ms);
    return;
  }
  const bool terminal_input = ::isatty(STDIN_FILENO);
  if (!s.open && terminal_input && SaveSettings(s)) {
    // A key read while the normal screen is up: raw for this wait only.
    const termios raw = RawSettings(s.saved_settings);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    s.raw_for_line_wait = true;
    SeedDecoder(s);
  }
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {s.wake_pipe[0], POLLIN, 0}};
  const nfds_t count = s.wake_pipe[0] >= 0 ? 2 : 1;
  const int ready = ::poll(fds, count, timeout_ms);
  if (ready > 0) {
    if (count == 2 && (fds[1].revents & POLLIN)) DrainWakePipe(s);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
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
    }
  }
  if (s.raw_for_line_wait && !s.open) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &s.saved_settings);
    s.raw_for_line_wait = false;
  }
}

void Bell() {
  if (State().open || ::isatty(STDOUT_FILENO)) WriteAll("\a", 1);
}

void WriteLineMode(const std::string& utf8) {
  // The alternate screen is drawn from video memory only.
  if (State().open) return;
  WriteAll(utf8);
}

const char* LastOpenError() { return State().last_error; }

void SetSignalHandler(SignalHandler handler) { State().terminate_handler = handler; }

void ResetTerminalSession() {
  SessionState& s = State();
  Close();
  s.have_saved_settings = false;
  s.opened_before = false;
  s.frame = Frame{};
  s.line_frame = Frame{};
  s.scrolls.clear();
  s.decoder = KeyDecoder{};
  s.decoder_seeded = false;
  s.input_at_end = false;
  s.last_error = "";
}

}  // namespace platform::terminal

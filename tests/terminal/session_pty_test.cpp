// The session on a real terminal: each case runs in a forked child whose
// standard input and output are a pseudo-terminal of a given size
// (tests/support/pty_run.h).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/process/signals.h"
#include "platform/settings.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/session.h"
#include "platform/terminal/terminfo.h"
#include "tests/support/pty_run.h"
#include "tests/terminal/vt_model.h"

namespace platform::terminal {
namespace {

using process::PendingEndSignal;
using test_support::ProcessState;
using test_support::PtyRun;
using test_support::RunOnPty;
using test_support::Waited;

bool IsRaw(int fd) {
  termios now{};
  return ::tcgetattr(fd, &now) == 0 && (now.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

void UseTerminalType(const char* term) {
  Settings() = MachineSettings{};
  Settings().term = term;
}

// --- start-up checks --------------------------------------------------------

struct RefusalCase {
  const char* name;
  int columns;
  int rows;
  const char* term;
  int rows_asked;  // DOCREADER_ROWS
  OpenError error;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class OpenRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(OpenRefusalTest, DrawsNothingAndSaysWhy) {
  const RefusalCase& c = GetParam();
  const PtyRun run = RunOnPty(c.columns, c.rows, [&] {
    UseTerminalType(c.term);
    Settings().rows = c.rows_asked;
    if (UserTerminal().Open()) return 1;
    return static_cast<int>(LastOpenError()) + 10;
  });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), static_cast<int>(c.error) + 10) << OpenErrorText(c.error);
  EXPECT_EQ(run.output, "") << "nothing is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenRefusalTest,
    testing::Values(RefusalCase{"SizeUnknown", 0, 0, "xterm-256color", 0, OpenError::SizeUnknown},
                    RefusalCase{"TooNarrow", 79, 25, "xterm-256color", 0, OpenError::TooSmall},
                    RefusalCase{"TooLow", 80, 24, "xterm-256color", 0, OpenError::TooSmall},
                    RefusalCase{"FewerRowsThanAsked", 80, 49, "xterm-256color", 50, OpenError::TooSmall},
                    RefusalCase{"DumbTerminal", 80, 25, "dumb", 0, OpenError::NoCursorAddressing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Session, AnUnknownTerminalTypeGetsTheXtermSequences) {
  const PtyRun run = RunOnPty(80, 25, [] {
    UseTerminalType("no-such-terminal-type");
    const bool known = IsTerminalTypeKnown();
    if (!UserTerminal().Open()) return 2;
    UserTerminal().Shutdown();
    return known ? 1 : 0;
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_NE(run.output.find("\x1b[?1049h"), std::string::npos) << "xterm's alternate screen";
  EXPECT_NE(run.output.find("\x1b[?1049l"), std::string::npos);
}

// The Linux console's entry has no alternate screen: a terminal that has one
// (tmux, xterm) with TERM=linux must not be left on it.
TEST(Session, LeavingUndoesWhatEnteringDid) {
  for (const char* term : {"linux", "xterm-256color"}) {
    const PtyRun run = RunOnPty(80, 25, [term] {
      UseTerminalType(term);
      if (!UserTerminal().Open()) return 2;
      UserTerminal().Shutdown();
      return 0;
    });
    ASSERT_TRUE(WIFEXITED(run.status)) << term;
    const bool entered = run.output.find("\x1b[?1049h") != std::string::npos;
    const bool left = run.output.find("\x1b[?1049l") != std::string::npos;
    EXPECT_EQ(entered, left) << term;
    EXPECT_EQ(entered, std::string(term) != "linux") << term;
  }
}

// --- keys -------------------------------------------------------------------

std::string KeyName(const PcKey& key) {
  if (key.character == 0x1B) return "Esc";
  if (key.character == 0x0D) return "Enter";
  if (key.character == 0 && key.scan == 0x50) return "Down";
  if (key.character >= 0x20 && key.character < 0x7F) return std::string(1, static_cast<char>(key.character));
  return std::to_string(key.character) + ":" + std::to_string(key.scan);
}

// The child's side: waits for keys until Enter comes (or Waited seconds
// pass) and writes their names to names_fd, one a line. When there is a
// screen, it is presented before each wait and at the end. Each wait that
// read input is told on progress_fd. An end signal ends it in order with
// 128 + the signal.
int ReadKeysUntilEnter(int names_fd, int progress_fd = -1, const ScreenState* screen = nullptr) {
  Terminal& terminal = UserTerminal();
  if (!terminal.Open()) return 2;
  std::vector<PcKey> keys;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Waited);
  while ((keys.empty() || keys.back().character != 0x0D) && std::chrono::steady_clock::now() < deadline) {
    if (screen != nullptr) terminal.Present(*screen);
    const WaitResult result = terminal.WaitForInput(200, keys);
    if (const int signal_number = PendingEndSignal(); signal_number != 0) {
      terminal.Shutdown();
      return 128 + signal_number;
    }
    if (result == WaitResult::Input && progress_fd >= 0 && ::write(progress_fd, "i", 1) != 1) return 3;
  }
  if (screen != nullptr) terminal.Present(*screen);
  terminal.Shutdown();
  std::string names;
  for (const PcKey& key : keys) names += KeyName(key) + "\n";
  return ::write(names_fd, names.data(), names.size()) == static_cast<ssize_t>(names.size()) ? 0 : 4;
}

// The parent's side: reads what the child draws until text has come after
// the first from bytes; false when it does not come in time.
bool AwaitOutput(int master, std::string& seen, std::string_view text, std::size_t from = 0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Waited);
  while (seen.find(text, from) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd in{master, POLLIN, 0};
    if (::poll(&in, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

bool AwaitByte(int fd) {
  pollfd in{fd, POLLIN, 0};
  char byte = 0;
  return ::poll(&in, 1, Waited * 1000) > 0 && ::read(fd, &byte, 1) == 1;
}

std::vector<std::string> ReadNames(int fd) {
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  std::vector<std::string> names;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    names.push_back(text.substr(start, end - start));
  }
  return names;
}

void Resize(int master, int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master, TIOCSWINSZ, &size);
}

struct EscapeDelayCase {
  const char* name;
  int delay_ms;  // the setting (ESCDELAY)
  std::vector<std::string> keys;
};

void PrintTo(const EscapeDelayCase& c, std::ostream* out) { *out << c.name; }

class EscapeDelayTest : public testing::TestWithParam<EscapeDelayCase> {};

// Esc, then "[B" 100 ms later: within the escape delay the three bytes are
// one Down key, after it they are Esc and two characters.
TEST_P(EscapeDelayTest, DecidesWhatAnEscFollowedLaterIs) {
  const EscapeDelayCase& c = GetParam();
  int names[2];
  ASSERT_EQ(::pipe(names), 0);
  const PtyRun run = RunOnPty(
      80, 25,
      [&] {
        UseTerminalType("xterm-256color");
        Settings().escape_delay_ms = c.delay_ms;
        return ReadKeysUntilEnter(names[1]);
      },
      [](int& master, pid_t, const std::string& output) {
        std::string seen = output;
        if (!AwaitOutput(master, seen, "\x1b[?1049h")) return;  // the terminal is raw from here on
        [[maybe_unused]] ssize_t written = ::write(master, "\x1b", 1);
        ::usleep(100 * 1000);
        written = ::write(master, "[B\r", 3);
      });
  ::close(names[1]);
  const std::vector<std::string> keys = ReadNames(names[0]);
  ::close(names[0]);
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(keys, c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, EscapeDelayTest,
    testing::Values(EscapeDelayCase{"Long", 300, {"Down", "Enter"}},
                    EscapeDelayCase{"Default", MachineSettings{}.escape_delay_ms, {"Esc", "[", "B", "Enter"}}),
    [](const auto& info) { return std::string(info.param.name); });

// While the "Terminal too small" notice hides the screen, keys are read and
// dropped: nothing acts unseen. Large enough again, the program goes on as
// it was and takes keys at once; an end signal while the notice is up still
// ends it in order.
TEST(Session, KeysTypedWhileTheTerminalIsTooSmallAreDropped) {
  for (const bool end_signal : {false, true}) {
    int names[2];
    int progress[2];
    ASSERT_EQ(::pipe(names), 0);
    ASSERT_EQ(::pipe(progress), 0);
    std::vector<std::uint8_t> cells(25 * 160, 0);
    for (std::size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
    const std::string ready = "READY";
    for (std::size_t i = 0; i < ready.size(); ++i) cells[i * 2] = static_cast<std::uint8_t>(ready[i]);
    ScreenState screen;
    screen.cells = cells.data();
    bool noticed = false;
    bool read_while_small = false;
    bool shown_again = false;
    const PtyRun run = RunOnPty(
        80, 25,
        [&] {
          ::close(progress[0]);
          UseTerminalType("xterm-256color");
          return ReadKeysUntilEnter(names[1], progress[1], &screen);
        },
        [&](int& master, pid_t child, const std::string& output) {
          std::string seen = output;
          if (!AwaitOutput(master, seen, ready)) return;
          Resize(master, 60, 15);
          noticed = AwaitOutput(master, seen, "Terminal too small");
          const std::size_t notice_at = seen.size();
          if (!noticed) return;
          [[maybe_unused]] ssize_t written = ::write(master, "q", 1);
          read_while_small = AwaitByte(progress[0]);
          if (end_signal) {
            ::kill(child, SIGTERM);
            return;
          }
          // Typed at once after the terminal grows, before the screen is back: it counts.
          Resize(master, 80, 25);
          written = ::write(master, "\r", 1);
          shown_again = AwaitOutput(master, seen, ready, notice_at);
        });
    ::close(names[1]);
    ::close(progress[0]);
    ::close(progress[1]);
    const std::vector<std::string> keys = ReadNames(names[0]);
    ::close(names[0]);
    SCOPED_TRACE(end_signal ? "then an end signal" : "then large enough again");
    EXPECT_TRUE(noticed);
    EXPECT_TRUE(read_while_small) << "the keys were read while the notice was up";
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    if (end_signal) {
      EXPECT_EQ(WEXITSTATUS(run.status), 128 + SIGTERM);
      EXPECT_NE(run.output.find("\x1b[?1049l"), std::string::npos) << "the terminal is given back";
    } else {
      EXPECT_EQ(WEXITSTATUS(run.status), 0);
      EXPECT_TRUE(shown_again) << "the screen comes back";
      EXPECT_EQ(keys, std::vector<std::string>{"Enter"});
    }
  }
}

// A screen of 25 rows whose every cell differs from the last screen's, in
// colours that change from cell to cell: each frame is many kilobytes.
struct BusyScreens {
  std::vector<std::uint8_t> cells[2];
  ScreenState Screen(int which) {
    std::vector<std::uint8_t>& c = cells[which];
    c.resize(25 * 160);
    for (int i = 0; i < 25 * 80; ++i) {
      c[i * 2] = static_cast<std::uint8_t>((which == 0 ? 'A' : 'a') + i % 26);
      c[i * 2 + 1] = static_cast<std::uint8_t>((i * 7 + which * 3) % 128);
    }
    c[(25 * 80 - 1) * 2] = which == 0 ? '#' : '%';
    ScreenState screen;
    screen.cells = c.data();
    screen.rows = 25;
    screen.cursor_hidden = true;
    return screen;
  }
};

// A terminal that takes no more output (a stalled connection, a terminal
// that does not read): body runs on a pty whose other side is not read.
// Once the child sleeps, unable to write, `stalled` acts on it; when it
// answers true the pty is read from then on, and a child that stops is
// continued.
struct StalledRun {
  int status = -1;  // -1: the child did not end in time
  std::string output;
};
StalledRun RunOnStalledPty(const std::function<int()>& body, const std::function<bool(pid_t child)>& stalled) {
  StalledRun run;
  int master = -1;
  const pid_t child = test_support::ForkOnPty(80, 25, body, master);
  if (child < 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Waited);
  const auto drain = [&] {
    pollfd in{master, POLLIN, 0};
    while (::poll(&in, 1, 0) > 0) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      run.output.append(buffer, static_cast<std::size_t>(got));
    }
  };
  bool acted = false;
  bool read_on = false;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG | WUNTRACED) == child) {
      if (WIFSTOPPED(status)) {
        ::kill(child, SIGCONT);
        continue;
      }
      run.status = status;
      break;
    }
    if (read_on) drain();
    int unread = 0;
    // Asleep with the pty full: blocked on its output, not just between writes.
    if (!acted && ::ioctl(master, FIONREAD, &unread) == 0 && unread >= 4000 && ProcessState(child) == 'S') {
      acted = true;
      read_on = stalled(child);
    }
    ::usleep(2000);
  }
  if (run.status == -1) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  drain();
  ::close(master);
  return run;
}

// One end signal ends the program in order while its terminal takes
// nothing: the writes give up, the process exits with 128 + n.
TEST(Session, AnEndSignalEndsTheProgramWhileTheTerminalTakesNothing) {
  const StalledRun run = RunOnStalledPty(
      [] {
        UseTerminalType("xterm-256color");
        Terminal& terminal = UserTerminal();
        if (!terminal.Open()) return 2;
        BusyScreens screens;
        for (int frame = 0; frame < 100000; ++frame) {
          terminal.Present(screens.Screen(frame % 2));
          if (const int signal_number = PendingEndSignal(); signal_number != 0) {
            terminal.Shutdown();
            return 128 + signal_number;
          }
        }
        return 3;
      },
      [](pid_t child) {
        ::kill(child, SIGTERM);
        return false;  // the terminal stays stalled
      });
  ASSERT_TRUE(WIFEXITED(run.status)) << "still blocked in a write: " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 128 + SIGTERM);
}

// Stopped while a frame is on its way: the frame is finished before the
// terminal is given back, so the restore never lands inside a sequence.
TEST(Session, AStopWaitsForTheFrameOnItsWay) {
  const StalledRun run = RunOnStalledPty(
      [] {
        UseTerminalType("xterm-256color");
        Terminal& terminal = UserTerminal();
        if (!terminal.Open()) return 2;
        BusyScreens screens;
        for (int frame = 0; frame < 8; ++frame) terminal.Present(screens.Screen(frame % 2));
        terminal.Shutdown();
        return 0;
      },
      [](pid_t child) {
        ::kill(child, SIGTSTP);
        return true;
      });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  // Every frame ends with its last cell, '#' or '%'; the restore follows one.
  const std::size_t restore = run.output.find(RestoreSequence(ReadTerminfo("xterm-256color").caps));
  ASSERT_NE(restore, std::string::npos);
  ASSERT_GT(restore, 0u);
  EXPECT_TRUE(run.output[restore - 1] == '#' || run.output[restore - 1] == '%')
      << "the restore follows [" << run.output.substr(restore > 40 ? restore - 40 : 0, std::min<std::size_t>(restore, 40)) << "]";
  EXPECT_NE(run.output.find("\x1b[?1049h", restore), std::string::npos) << "the screen is entered again";
}

// The key prompt drawn on the normal screen while the screen was handed
// back is gone from it after the end, also an end asked by a signal.
TEST(Session, TheLineDrawnOnTheNormalScreenIsGoneAfterTheEnd) {
  const PtyRun run = RunOnPty(80, 25, [] {
    UseTerminalType("xterm-256color");
    Terminal& terminal = UserTerminal();
    if (!terminal.Open()) return 2;
    std::vector<std::uint8_t> cells(25 * 160);
    for (std::size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
    ScreenState screen;
    screen.cells = cells.data();
    screen.rows = 25;
    terminal.Present(screen);
    terminal.Close();
    terminal.Present(screen);
    const std::string prompt = "Press any key to return to text viewer";
    for (std::size_t i = 0; i < prompt.size(); ++i) {
      cells[(24 * 80 + 21 + i) * 2] = static_cast<std::uint8_t>(prompt[i]);
      cells[(24 * 80 + 21 + i) * 2 + 1] = 0x0E;
    }
    terminal.Present(screen);
    ::raise(SIGTERM);
    std::vector<PcKey> keys;
    terminal.WaitForInput(1000, keys);
    if (PendingEndSignal() != SIGTERM) return 3;
    terminal.Shutdown();
    return 128 + SIGTERM;
  });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 128 + SIGTERM);
  const std::size_t handed_back = run.output.find("\x1b[?1049l");
  ASSERT_NE(handed_back, std::string::npos);
  terminal_test::VtModel normal(80, 25);
  ASSERT_TRUE(normal.Apply(run.output.substr(handed_back + 8))) << normal.error();
  EXPECT_EQ(normal.RowText(24).find("Press any key"), std::string::npos) << normal.RowText(24);
}

// --- signals ----------------------------------------------------------------

struct SignalCase {
  const char* name;
  int signal_number;
  bool ends_in_order;  // noted for an orderly end; otherwise the process dies of it
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << "SIG" << c.name; }

class SignalTest : public testing::TestWithParam<SignalCase> {};

// The program asked to end: noted, the terminal untouched until the program
// ends in order; a crash: the terminal restored before the process dies.
TEST_P(SignalTest, LeavesTheTerminalAsItWasFound) {
  const SignalCase& c = GetParam();
  const PtyRun run = RunOnPty(80, 25, [&] {
    UseTerminalType("xterm-256color");
    Terminal& terminal = UserTerminal();
    if (!terminal.Open()) return 2;
    ::raise(c.signal_number);
    if (PendingEndSignal() != c.signal_number) return 3;
    std::vector<PcKey> keys;
    if (terminal.WaitForInput(1000, keys) == WaitResult::Timeout) return 4;  // the wait ends at once
    if (!IsRaw(STDIN_FILENO)) return 5;
    terminal.Shutdown();
    if (IsRaw(STDIN_FILENO)) return 6;
    return 128 + c.signal_number;
  });
#if defined(__SANITIZE_ADDRESS__)
  if (!c.ends_in_order) GTEST_SKIP() << "the address sanitizer reports crash signals itself";
#endif
  if (c.ends_in_order) {
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 128 + c.signal_number);
  } else {
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(WTERMSIG(run.status), c.signal_number);
  }
  const std::size_t restored = run.output.rfind("\x1b[?1049l");
  ASSERT_NE(restored, std::string::npos) << "the alternate screen is left";
  EXPECT_NE(run.output.find("\x1b[?25h", run.output.rfind("\x1b[?1049h")), std::string::npos) << "cursor shown";
  EXPECT_NE(run.output.find("\x1b[?7h", run.output.rfind("\x1b[?1049h")), std::string::npos) << "autowrap on";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalTest,
    testing::Values(SignalCase{"TERM", SIGTERM, true}, SignalCase{"HUP", SIGHUP, true}, SignalCase{"INT", SIGINT, true},
                    SignalCase{"QUIT", SIGQUIT, true}, SignalCase{"USR1", SIGUSR1, true},
                    SignalCase{"USR2", SIGUSR2, true}, SignalCase{"ALRM", SIGALRM, true},
                    SignalCase{"VTALRM", SIGVTALRM, true}, SignalCase{"PROF", SIGPROF, true},
                    SignalCase{"XCPU", SIGXCPU, true}, SignalCase{"ILL", SIGILL, false},
                    SignalCase{"TRAP", SIGTRAP, false}, SignalCase{"SYS", SIGSYS, false},
                    SignalCase{"SEGV", SIGSEGV, false}, SignalCase{"ABRT", SIGABRT, false},
                    SignalCase{"BUS", SIGBUS, false}, SignalCase{"FPE", SIGFPE, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A signal the program was started with ignored (nohup and the like) stays
// ignored, and is ignored again after the program's end.
TEST(Session, ASignalIgnoredAtStartStaysIgnored) {
  const PtyRun run = RunOnPty(80, 25, [] {
    ::signal(SIGUSR1, SIG_IGN);
    UseTerminalType("xterm-256color");
    if (!UserTerminal().Open()) return 2;
    ::raise(SIGUSR1);
    if (PendingEndSignal() != 0) return 3;
    UserTerminal().Shutdown();
    struct sigaction after {};
    ::sigaction(SIGUSR1, nullptr, &after);
    return after.sa_handler == SIG_IGN ? 0 : 4;
  });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

// However many end signals come, the terminal is left alone until the
// program ends in order, with the first of them.
TEST(Session, EndSignalsEndTheProgramInOrderHoweverManyCome) {
  const PtyRun run = RunOnPty(80, 25, [] {
    UseTerminalType("xterm-256color");
    Terminal& terminal = UserTerminal();
    if (!terminal.Open()) return 2;
    for (const int signal_number : {SIGTERM, SIGTERM, SIGHUP, SIGINT}) ::raise(signal_number);
    if (PendingEndSignal() != SIGTERM) return 3;
    std::vector<PcKey> keys;
    if (terminal.WaitForInput(-1, keys) == WaitResult::Timeout) return 4;
    if (!IsRaw(STDIN_FILENO)) return 5;
    terminal.Shutdown();
    return 128 + PendingEndSignal();
  });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 128 + SIGTERM);
  EXPECT_NE(run.output.find("\x1b[?1049l"), std::string::npos);
}

// SIGPIPE from the program's own write to a pipe without a reader is the
// write's EPIPE; one sent by another process asks the program to end.
TEST(Session, OwnBrokenPipeIsAWriteErrorAndASentOneAnEnd) {
  const PtyRun run = RunOnPty(80, 25, [] {
    UseTerminalType("xterm-256color");
    if (!UserTerminal().Open()) return 2;
    int ends[2];
    if (::pipe(ends) != 0) return 3;
    ::close(ends[0]);
    const bool failed = ::write(ends[1], "x", 1) < 0 && errno == EPIPE;
    if (!failed || PendingEndSignal() != 0) return 4;
    const pid_t sender = ::fork();
    if (sender == 0) {
      ::kill(::getppid(), SIGPIPE);
      std::_Exit(0);
    }
    ::waitpid(sender, nullptr, 0);
    std::vector<PcKey> keys;
    UserTerminal().WaitForInput(1000, keys);
    if (PendingEndSignal() != SIGPIPE) return 5;
    UserTerminal().Shutdown();
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

// A write past the file size limit fails (the program reports it) instead
// of ending the process.
TEST(Session, AWriteBeyondTheFileSizeLimitFails) {
  char pattern[] = "/tmp/session-fsize-XXXXXX";
  const int file = ::mkstemp(pattern);
  ASSERT_GE(file, 0);
  const PtyRun run = RunOnPty(80, 25, [file] {
    UseTerminalType("xterm-256color");
    if (!UserTerminal().Open()) return 2;
    rlimit limit{16, 16};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    const std::string bytes(64, 'x');
    const bool failed = ::write(file, bytes.data(), bytes.size()) < 64;
    UserTerminal().Shutdown();
    return failed && PendingEndSignal() == 0 ? 0 : 4;
  });
  ::close(file);
  ::unlink(pattern);
  ASSERT_TRUE(WIFEXITED(run.status)) << "the process lives on: " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

// Stopped where it could not prepare (SIGSTOP), and the terminal put back
// into cooked mode meanwhile (as a shell may do): continued, the terminal is
// raw again at the next wait and the screen is drawn afresh.
TEST(Session, ContinuedAfterAStopTheTerminalIsRawAgain) {
  const PtyRun run = RunOnPty(
      80, 25,
      [] {
        UseTerminalType("xterm-256color");
        if (!UserTerminal().Open()) return 2;
        termios cooked{};
        ::tcgetattr(STDIN_FILENO, &cooked);
        cooked.c_lflag |= ICANON | ECHO | ISIG;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &cooked);
        ::raise(SIGSTOP);
        std::vector<PcKey> keys;
        UserTerminal().WaitForInput(0, keys);
        const bool raw = IsRaw(STDIN_FILENO);
        UserTerminal().Shutdown();
        return raw ? 0 : 3;
      },
      [](int&, pid_t child, const std::string&) {
        int status = 0;
        ::waitpid(child, &status, WUNTRACED);
        if (WIFSTOPPED(status)) ::kill(child, SIGCONT);
      });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_NE(run.output.find("\x1b[?1049h"), run.output.rfind("\x1b[?1049h")) << "the screen is entered again";
}

// Ctrl-C and Ctrl-\ typed as a child program ends belong to nobody: they
// are dropped from the child's end until the program's own terminal mode
// is back. (While the child runs they go to its process group alone.)
TEST(Session, InterruptsAsAChildEndsAreDroppedUntilTheTerminalIsTakenBack) {
  const PtyRun run = RunOnPty(80, 25, [] {
    UseTerminalType("xterm-256color");
    Terminal& terminal = UserTerminal();
    if (!terminal.Open()) return 2;
    terminal.Close();
    terminal.HandToChild();
    terminal.TakeBackFromChild();
    ::raise(SIGINT);
    ::raise(SIGQUIT);
    if (PendingEndSignal() != 0) return 3;
    if (!terminal.Open()) return 4;
    ::raise(SIGINT);
    if (PendingEndSignal() != SIGINT) return 5;
    terminal.Shutdown();
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

// The terminal goes away while SIGHUP is ignored: the end of the input asks
// the program to end, as SIGHUP would, and the wait does not go on forever.
TEST(Session, TheEndOfTheInputEndsTheWait) {
  const PtyRun run = RunOnPty(
      80, 25,
      [] {
        ::signal(SIGHUP, SIG_IGN);
        UseTerminalType("xterm-256color");
        if (!UserTerminal().Open()) return 2;
        std::vector<PcKey> keys;
        for (int i = 0; i < 3; ++i) {
          if (UserTerminal().WaitForInput(-1, keys) == WaitResult::Ended) break;
        }
        return PendingEndSignal() == SIGHUP ? 0 : 3;
      },
      [](int& master, pid_t, const std::string&) {
        ::close(master);
        master = -1;
      });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

}  // namespace
}  // namespace platform::terminal

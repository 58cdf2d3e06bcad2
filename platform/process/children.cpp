#include "platform/process/children.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/process/signals.h"

extern char** environ;

namespace platform::process {
namespace {

// The terminal is gone: a child that has not ended this much later is killed.
constexpr long long HangupGraceMs = 2000;
// Where SIGCHLD is not noted, a wait looks again this often.
constexpr int UnnotedLookMs = 50;
constexpr int LastStandardSignal = 31;

struct Child {
  pid_t pid = 0;
  bool own_group = false;
  bool foreground = false;      // its group was given the terminal's foreground
  bool takes_terminal = false;  // a stop of it is a stop from the terminal
  bool left = false;            // its end is not kept
  bool stopped = false;         // stopped, not seen to by the wait yet
  ChildState state = ChildState::Running;
  int code = 0;
};

struct ChildrenState {
  std::vector<Child> children;
};

ChildrenState& State() {
  static ChildrenState state;
  return state;
}

Child* Find(pid_t pid) {
  auto& children = State().children;
  const auto found = std::find_if(children.begin(), children.end(), [pid](const Child& c) { return c.pid == pid; });
  return found == children.end() ? nullptr : &*found;
}

long long NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void Look(Child& child) {
  int status = 0;
  pid_t got = 0;
  do {
    got = ::waitpid(child.pid, &status, WNOHANG | (child.takes_terminal ? WUNTRACED : 0));
  } while (got < 0 && errno == EINTR);
  if (got == child.pid) {
    if (WIFEXITED(status)) {
      child.state = ChildState::Exited;
      child.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      child.state = ChildState::Signalled;
      child.code = WTERMSIG(status);
    } else if (WIFSTOPPED(status)) {
      child.stopped = true;
    }
  } else if (got < 0 && errno == ECHILD) {
    child.state = ChildState::Unknown;  // not ours to reap (any more)
  }
}

// The terminal's foreground moved while SIGTTOU, which a background group
// gets for it, is held back.
void SetForeground(pid_t group) {
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &previous);
  ::tcsetpgrp(STDIN_FILENO, group);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool HasTerminalForeground() {
  return ::isatty(STDIN_FILENO) != 0 && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

int Spawn(const ChildSpec& spec, bool own_group, bool foreground, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int targets[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  const int sources[] = {spec.input, spec.output, spec.error_output};
  for (int i = 0; i < 3; ++i) {
    if (sources[i] >= 0) posix_spawn_file_actions_adddup2(&actions, sources[i], targets[i]);
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35))
  // The child takes the foreground itself, before it runs a line of its own.
  if (foreground) posix_spawn_file_actions_addtcsetpgrp_np(&actions, STDIN_FILENO);
#endif
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  for (int signal_number = 1; signal_number <= LastStandardSignal; ++signal_number) {
    if (signal_number != SIGKILL && signal_number != SIGSTOP) sigaddset(&defaults, signal_number);
  }
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (own_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);

  std::vector<char*> argv;
  for (const std::string& argument : spec.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>(spec.program.c_str()));
  argv.push_back(nullptr);
  const int error = ::posix_spawn(&pid, spec.program.c_str(), &actions, &attributes, argv.data(),
                                  spec.environment != nullptr ? spec.environment : environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
#if !(defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35)))
  if (error == 0 && foreground) SetForeground(pid);
#endif
  return error;
}

// A child stopped from the terminal: the program stops too, so that the
// shell gets the terminal; continued, the child is continued with it.
void StopWithChild(const Child& child) {
  if (child.foreground) SetForeground(::getpgrp());
  StopProcess();
  if (child.foreground) SetForeground(child.pid);
  SignalChild(child.pid, SIGCONT);
}

}  // namespace

int StartChild(const ChildSpec& spec, pid_t& pid) {
  PrepareForChildren();
  // A group of its own for a child on the terminal only where the program
  // can hand it the foreground: a background group could not read it.
  const bool foreground = spec.takes_terminal && HasTerminalForeground();
  const bool own_group = spec.takes_terminal ? foreground : spec.own_group;
  int error = Spawn(spec, own_group, foreground, pid);
  bool grouped = own_group;
  if (error != 0 && foreground) {
    error = Spawn(spec, false, false, pid);
    grouped = false;
  }
  if (error != 0) return error;
  Child child;
  child.pid = pid;
  child.own_group = grouped;
  child.foreground = grouped && foreground;
  child.takes_terminal = spec.takes_terminal;
  State().children.push_back(child);
  return 0;
}

void ReapChildren() {
  if (ChildChangesNoted() && !TakeChildChanged()) return;
  auto& children = State().children;
  for (Child& child : children) {
    if (child.state == ChildState::Running) Look(child);
  }
  std::erase_if(children, [](const Child& c) { return c.left && c.state != ChildState::Running; });
}

ChildEnd GetChildEnd(pid_t pid) {
  ReapChildren();
  const Child* child = Find(pid);
  if (child == nullptr) return ChildEnd{};
  return ChildEnd{child->state, child->code};
}

void ForgetChild(pid_t pid) {
  Child* child = Find(pid);
  if (child == nullptr) return;
  if (child->state == ChildState::Running) {
    child->left = true;
  } else {
    std::erase_if(State().children, [pid](const Child& c) { return c.pid == pid; });
  }
}

void SignalChild(pid_t pid, int signal_number) {
  const Child* child = Find(pid);
  // Only one not reaped yet: its pid, and so its group, cannot be another's.
  if (child == nullptr || child->state != ChildState::Running) return;
  ::kill(child->own_group ? -pid : pid, signal_number);
}

void WaitForChildren(int timeout_ms) {
  const int wake = WakeDescriptor();
  if (!ChildChangesNoted() || wake < 0) timeout_ms = std::min(timeout_ms, UnnotedLookMs);
  pollfd ready{wake, POLLIN, 0};
  if (::poll(&ready, 1, timeout_ms) > 0) DrainWake();
}

ChildEnd WaitForForegroundChild(pid_t pid) {
  // An end asked for just before the child started is passed on too.
  unsigned passed = EndSignalCount() - (PendingEndSignal() != 0 ? 1 : 0);
  const bool watch_terminal = ::isatty(STDIN_FILENO) != 0;
  bool terminal_gone = false;
  long long kill_at = -1;
  ChildEnd end;
  for (;;) {
    ReapChildren();
    Child* child = Find(pid);
    if (child == nullptr) return end;
    if (child->state != ChildState::Running) {
      end = ChildEnd{child->state, child->code};
      if (child->foreground) SetForeground(::getpgrp());
      return end;
    }
    if (child->stopped) {
      child->stopped = false;
      StopWithChild(*child);
      continue;
    }
    if (EndSignalCount() != passed) {
      passed = EndSignalCount();
      SignalChild(pid, LastEndSignal());
      if (LastEndSignal() == SIGHUP) terminal_gone = true;
    }
    if (TakeStopRequest()) SignalChild(pid, SIGTSTP);
    if (terminal_gone && kill_at < 0) kill_at = NowMs() + HangupGraceMs;
    int timeout = ChildChangesNoted() ? -1 : UnnotedLookMs;
    if (kill_at >= 0) {
      const long long left = kill_at - NowMs();
      if (left <= 0) {
        SignalChild(pid, SIGKILL);
      } else if (timeout < 0 || left < timeout) {
        timeout = static_cast<int>(left);
      }
    }
    pollfd watched[2] = {{WakeDescriptor(), POLLIN, 0}, {STDIN_FILENO, 0, 0}};
    const nfds_t count = watch_terminal && !terminal_gone ? 2 : 1;
    if (::poll(watched, count, timeout) > 0 && count == 2 && (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      // Nobody is left to read the terminal: the program ends after the child.
      NoteEndRequest(SIGHUP);
    }
    DrainWake();
  }
}

void ResetChildren() {
  for (Child& child : State().children) child.left = true;
  std::erase_if(State().children, [](const Child& c) { return c.state != ChildState::Running; });
}

}  // namespace platform::process

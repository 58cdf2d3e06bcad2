/*
 * Turns signals into flags in one shared state plus a byte in a non-blocking pipe, so that a loop
 * polling the pipe wakes and handles them in ordinary code. InstallSignalHandlers, or the smaller
 * PrepareForChildren, makes the pipe first and then sets the handlers, keeping the action that
 * each replaced. A loop has to empty the pipe before it takes the flags: a signal that comes in
 * between then leaves a fresh byte, while in the other order its byte would be lost.
 * RestoreSignalHandlers puts the kept actions back; ResetSignals also clears the shared state.
 */
#include "platform/process/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform::process {
namespace {

// Signals whose default action ends the process: noted, and the program
// ends in order. Crash signals restore the terminal and take their old action.
constexpr int EndSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGPWR,  SIGSTKFLT, SIGIO};
constexpr int CrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// Signal numbers index the tables directly. Linux numbers them 1 to 64, so slot 0 stays unused.
constexpr int SignalSlots = 65;

struct SignalState {
  bool installed = false;  // the program's whole table
  bool prepared = false;   // only what children need
  int wake_pipe[2] = {-1, -1};
  pid_t pipe_owner = 0;    // a forked copy of the program makes a pipe of its own
  struct sigaction found[SignalSlots] = {};
  bool kept[SignalSlots] = {};      // found[] holds the action that was there
  void* installed_handler[SignalSlots] = {};  // ours, to know it is still in place
  CrashCleanup crash_cleanup = nullptr;
  // Written by the handlers: plain data only.
  volatile sig_atomic_t pending_end = 0;
  volatile sig_atomic_t last_end = 0;
  volatile sig_atomic_t end_count = 0;
  volatile sig_atomic_t stop_requested = 0;
  volatile sig_atomic_t continued = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t child_changed = 0;
  volatile sig_atomic_t drop_interrupts = 0;
};

// Both install functions come through here before they set a handler, so no handler is the first
// caller.
SignalState& State() {
  static SignalState state;
  return state;
}

// A full pipe makes the write fail instead of blocking the handler. Nothing is lost by it, since
// the unread bytes already wake the reader.
void Wake() {
  const int fd = State().wake_pipe[1];
  if (fd < 0) return;
  const char byte = 'w';
  [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
}

void EnsureWakePipe(SignalState& s) {
  // A forked child inherits the parent's pipe, and reading it there would steal the parent's
  // wakes. The pid tells the two apart: the child closes its copies, which leaves the parent's
  // open, and makes its own.
  if (s.pipe_owner == ::getpid() && s.wake_pipe[0] >= 0) return;
  for (int& end : s.wake_pipe) {
    if (end >= 0) ::close(end);
    end = -1;
  }
  if (::pipe2(s.wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) s.wake_pipe[0] = s.wake_pipe[1] = -1;
  s.pipe_owner = ::getpid();
}

void OnEndSignal(int signal_number, siginfo_t* info, void*) {
  SignalState& s = State();
  // The write in Wake can change errno under the code that was interrupted.
  const int saved_errno = errno;
  // A write of ours to a pipe whose reader is gone: the write fails with EPIPE.
  const bool own_broken_pipe = signal_number == SIGPIPE && info != nullptr && info->si_pid == ::getpid();
  const bool dropped = s.drop_interrupts != 0 && (signal_number == SIGINT || signal_number == SIGQUIT);
  if (!own_broken_pipe && !dropped) {
    // SIGINT followed by SIGTERM leaves SIGINT pending, SIGTERM as the last and a count of 2.
    if (s.pending_end == 0) s.pending_end = signal_number;
    s.last_end = signal_number;
    s.end_count = s.end_count + 1;
    Wake();
  }
  errno = saved_errno;
}

void OnNote(int signal_number) {
  SignalState& s = State();
  const int saved_errno = errno;
  switch (signal_number) {
    case SIGTSTP: s.stop_requested = 1; break;
    case SIGCONT: s.continued = 1; break;
    case SIGWINCH: s.resized = 1; break;
    case SIGCHLD: s.child_changed = 1; break;
    default: break;
  }
  // The flag is set before the byte goes out, so a reader woken by the byte finds it.
  Wake();
  errno = saved_errno;
}

// There is no loop to return to: the terminal is restored here.
void OnCrash(int signal_number) {
  SignalState& s = State();
  if (s.crash_cleanup != nullptr) s.crash_cleanup();
  // The earlier action has to be in place before the raise below, which delivers the signal a
  // second time, now to that action.
  if (signal_number < SignalSlots && s.kept[signal_number]) {
    ::sigaction(signal_number, &s.found[signal_number], nullptr);
  } else {
    ::signal(signal_number, SIG_DFL);
  }
  ::raise(signal_number);
}

void* HandlerOf(const struct sigaction& action) {
  // The two handler members may share storage; SA_SIGINFO tells which one is valid.
  return (action.sa_flags & SA_SIGINFO) != 0 ? reinterpret_cast<void*>(action.sa_sigaction)
                                             : reinterpret_cast<void*>(action.sa_handler);
}

// The action that was there is kept, to be put back; false when none could be set.
bool Install(SignalState& s, int signal_number, const struct sigaction& action) {
  if (signal_number >= SignalSlots) return false;
  struct sigaction previous {};
  if (::sigaction(signal_number, &action, &previous) != 0) return false;
  // Only the first action found is kept. When PrepareForChildren ran before InstallSignalHandlers,
  // SIGCHLD and SIGPIPE are set twice, and the second time the action found is our own.
  if (!s.kept[signal_number]) {
    s.found[signal_number] = previous;
    s.kept[signal_number] = true;
  }
  s.installed_handler[signal_number] = HandlerOf(action);
  return true;
}

void InstallPlain(SignalState& s, int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  Install(s, signal_number, action);
}

// Without SA_RESTART: a call that blocks returns, and the program sees the end.
// A signal ignored when the program started stays ignored.
void InstallEndHandler(SignalState& s, int signal_number) {
  struct sigaction action {};
  action.sa_sigaction = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  if (!Install(s, signal_number, action)) return;
  const struct sigaction& found = s.found[signal_number];
  if (found.sa_handler == SIG_IGN && (found.sa_flags & SA_SIGINFO) == 0) {
    ::sigaction(signal_number, &found, nullptr);
    // With no handler of ours recorded, RestoreSignalHandlers leaves this signal alone.
    s.installed_handler[signal_number] = nullptr;
  }
}

bool WasIgnored(int signal_number) {
  struct sigaction current {};
  return ::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Several signals before a take count as one. The note is cleared before the caller acts on it, so
// a signal that comes during that work is kept for the next take.
bool TakeNote(volatile sig_atomic_t& note) {
  if (note == 0) return false;
  note = 0;
  return true;
}

}  // namespace

void InstallSignalHandlers() {
  SignalState& s = State();
  if (s.installed) return;
  EnsureWakePipe(s);
  for (const int signal_number : EndSignals) InstallEndHandler(s, signal_number);
  // The real-time signals also end the process by default. glibc works out their bounds at run
  // time, so they cannot stand in the constant table.
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    InstallEndHandler(s, signal_number);
  }
  for (const int signal_number : CrashSignals) {
    // SA_RESETHAND brings the default action back on entry, so the same fault inside the cleanup
    // ends the process instead of looping. SA_NODEFER leaves the signal unblocked, so the raise in
    // OnCrash acts at once.
    InstallPlain(s, signal_number, OnCrash, static_cast<int>(SA_RESETHAND | SA_NODEFER));
  }
  InstallPlain(s, SIGXFSZ, SIG_IGN, 0);
  InstallPlain(s, SIGWINCH, OnNote, SA_RESTART);
  // An ignored SIGTSTP stays ignored, and no stop request is noted then.
  if (!WasIgnored(SIGTSTP)) InstallPlain(s, SIGTSTP, OnNote, SA_RESTART);
  InstallPlain(s, SIGCONT, OnNote, SA_RESTART);
  InstallPlain(s, SIGCHLD, OnNote, SA_RESTART);
  s.installed = true;
}

void PrepareForChildren() {
  SignalState& s = State();
  // The whole table covers both signals set here. The reverse order works too, as
  // InstallSignalHandlers tests only its own flag.
  if (s.installed || s.prepared) return;
  EnsureWakePipe(s);
  InstallPlain(s, SIGCHLD, OnNote, SA_RESTART);
  InstallEndHandler(s, SIGPIPE);
  s.prepared = true;
}

void RestoreSignalHandlers() {
  SignalState& s = State();
  for (int signal_number = 1; signal_number < SignalSlots; ++signal_number) {
    if (!s.kept[signal_number]) continue;
    struct sigaction current {};
    // A handler that other code has set since ours is not overwritten.
    if (s.installed_handler[signal_number] != nullptr && ::sigaction(signal_number, nullptr, &current) == 0 &&
        HandlerOf(current) == s.installed_handler[signal_number]) {
      ::sigaction(signal_number, &s.found[signal_number], nullptr);
    }
    s.kept[signal_number] = false;
    s.installed_handler[signal_number] = nullptr;
  }
  s.installed = false;
  s.prepared = false;
}

int WakeDescriptor() {
  SignalState& s = State();
  // Renews a pipe inherited through a fork, but makes none where there was none.
  if (s.wake_pipe[0] >= 0) EnsureWakePipe(s);
  return s.wake_pipe[0];
}

void DrainWake() {
  char buffer[64];
  const int fd = WakeDescriptor();
  // The read end is non-blocking, so an empty pipe ends the loop with -1.
  while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
  }
}

int PendingEndSignal() { return State().pending_end; }

// Updates the same fields as OnEndSignal but writes no wake byte, so it does not wake a poll by
// itself.
void NoteEndRequest(int signal_number) {
  SignalState& s = State();
  if (s.pending_end == 0) s.pending_end = signal_number;
  s.last_end = signal_number;
  s.end_count = s.end_count + 1;
}

unsigned EndSignalCount() { return static_cast<unsigned>(State().end_count); }
int LastEndSignal() { return State().last_end; }

bool TakeStopRequest() { return TakeNote(State().stop_requested); }
bool TakeContinued() { return TakeNote(State().continued); }
bool TakeResized() { return TakeNote(State().resized); }
bool TakeChildChanged() { return TakeNote(State().child_changed); }
bool ChildChangesNoted() { return State().installed || State().prepared; }

void StopProcess() {
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop_default, &ours);
  // A blocked SIGTSTP would only become pending at the raise, so it is unblocked for the stop and
  // the old mask is set again after it.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t previous;
  ::sigprocmask(SIG_UNBLOCK, &stop, &previous);
  ::raise(SIGTSTP);  // stopped here until continued
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  State().continued = 0;  // that continue is this stop's end
}

void DropInterrupts(bool drop) { State().drop_interrupts = drop ? 1 : 0; }

void SetCrashCleanup(CrashCleanup cleanup) { State().crash_cleanup = cleanup; }

void ResetSignals() {
  // The handlers go before the pipe: one that ran after the close could write to a descriptor
  // number already in use for something else.
  RestoreSignalHandlers();
  SignalState& s = State();
  for (int& end : s.wake_pipe) {
    if (end >= 0 && s.pipe_owner == ::getpid()) ::close(end);
  }
  s = SignalState{};
}

}  // namespace platform::process

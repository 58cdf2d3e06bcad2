#include "platform/bios/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/process/children.h"
#include "platform/process/command_search.h"
#include "platform/settings.h"

namespace platform {
namespace {

enum class BindingKind : std::uint8_t { None, File, Device, Command, Invalid };

// What of the commands' standard error is handed on at the end.
constexpr std::size_t KeptErrorBytes = 16384;

struct PrinterState {
  BindingKind kind = BindingKind::None;
  std::string target;              // file or device path
  std::vector<std::string> words;  // the command
  int fd = -1;                     // the file or device, or the command's input while its job is open
  pid_t command = -1;              // the command of the job, until its end is reported
  bool job_broken = false;         // the command stopped reading: the rest of this job fails
  bool refusing = false;           // cancelled: the bytes still on their way are refused
  int kept_errors = -1;            // where the commands' standard error is kept
  int writes = 0;
};

// Allocated once and never freed: EndPrinting runs among the exit handlers,
// whose order against the destruction of function-local statics depends on
// which came first; this state outlives both.
PrinterState& State() {
  static PrinterState* state = new PrinterState();
  return *state;
}

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (char ch : text) {
    if (quote != 0) {
      if (ch == quote) {
        quote = 0;
      } else {
        word += ch;
      }
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
      in_word = true;
    } else if (ch == ' ' || ch == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += ch;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// The command's program file, as the settings' PATH finds it; empty when none.
std::string FindProgram(const PrinterState& state) {
  if (state.words.empty()) return {};
  const std::string_view path = EnvironmentValue(Settings(), "PATH");
  return process::FindCommand(state.words[0], path.empty() ? std::string_view("/usr/bin:/bin") : path);
}

void CloseOutput(PrinterState& state) {
  if (state.fd >= 0) ::close(state.fd);
  state.fd = -1;
}

// The job's command is no longer asked about: it finishes on its own.
void ForgetCommand(PrinterState& state) {
  if (state.command > 0) process::ForgetChild(state.command);
  state.command = -1;
  state.job_broken = false;
}

// The commands' standard error: the program's own, unless that is the
// terminal it draws on, where it would garble the screen.
int ErrorOutputForCommand(PrinterState& state) {
  if (::isatty(STDERR_FILENO) == 0) return -1;
  if (state.kept_errors < 0) state.kept_errors = ::memfd_create("print-command-errors", MFD_CLOEXEC);
  return state.kept_errors >= 0 ? state.kept_errors : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

// Its bytes on its standard input, its chatter on standard output nowhere,
// in a process group of its own; run with the program's own environment.
bool StartCommand(PrinterState& state) {
  const std::string program = FindProgram(state);
  if (program.empty()) return false;
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  // Our end never waits: a full pipe is a busy printer.
  ::fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int errors = ErrorOutputForCommand(state);
  std::vector<char*> environment = EnvironmentPointers(Settings());
  process::ChildSpec spec;
  spec.program = program;
  spec.arguments = state.words;
  spec.environment = environment.data();
  spec.input = pipe_ends[0];
  spec.output = nowhere;
  spec.error_output = errors;
  spec.own_group = true;
  // A job handed over earlier is not asked about any more.
  ForgetCommand(state);
  pid_t child = -1;
  const int error = process::StartChild(spec, child);
  ::close(pipe_ends[0]);
  if (nowhere >= 0) ::close(nowhere);
  if (errors >= 0 && errors != state.kept_errors) ::close(errors);
  if (error != 0) {
    ::close(pipe_ends[1]);
    return false;
  }
  state.fd = pipe_ends[1];
  state.command = child;
  return true;
}

// Opens the binding's output when it is not open yet; false when it cannot be.
bool EnsureOutput(PrinterState& state) {
  if (state.fd >= 0) return true;
  switch (state.kind) {
    case BindingKind::File:
      state.fd = open(state.target.c_str(),
                      O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
      return state.fd >= 0;
    case BindingKind::Device:
      state.fd = open(state.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      return state.fd >= 0;
    case BindingKind::Command:
      return !state.job_broken && StartCommand(state);
    case BindingKind::None:
    case BindingKind::Invalid:
      break;
  }
  return false;
}

// The job handed over: the command prints what it got, and its end is
// asked for by the next status queries.
void HandOverJob(PrinterState& state) {
  if (state.kind != BindingKind::Command) return;
  CloseOutput(state);
  // What the command did not take was lost, and that was reported by the write.
  if (state.job_broken) ForgetCommand(state);
}

// The command's job as a printer status.
std::uint8_t CommandStatus(PrinterState& state) {
  if (state.job_broken) HandOverJob(state);
  if (state.fd >= 0) {
    int unread = 0;
    if (::ioctl(state.fd, FIONREAD, &unread) == 0 && unread > 0) {
      // The pipe reports an error once nobody is left to read it.
      pollfd input{state.fd, 0, 0};
      if (::poll(&input, 1, 0) > 0 && (input.revents & POLLERR) != 0) {
        CloseOutput(state);
        ForgetCommand(state);
        return PrinterFaultStatus;
      }
      return PrinterBusyStatus;
    }
    HandOverJob(state);
  }
  if (state.command > 0) {
    const process::ChildEnd end = process::GetChildEnd(state.command);
    if (end.state == process::ChildState::Running) return PrinterBusyStatus;
    ForgetCommand(state);
    const bool failed = end.state == process::ChildState::Signalled ||
                        (end.state == process::ChildState::Exited && end.code != 0);
    if (failed) return PrinterFaultStatus;
  }
  return FindProgram(state).empty() ? PrinterFaultStatus : PrinterReadyStatus;
}

std::uint8_t QueryStatus(PrinterState& state) {
  switch (state.kind) {
    case BindingKind::None:
      return PrinterUnboundStatus;
    case BindingKind::File:
    case BindingKind::Device:
      return EnsureOutput(state) ? PrinterReadyStatus : PrinterFaultStatus;
    case BindingKind::Command:
      return CommandStatus(state);
    case BindingKind::Invalid:
      break;
  }
  return PrinterFaultStatus;
}

void PrinterInterrupt(Registers& regs) {
  if (regs.dx != 0) {  // LPT2 and up: nothing attached
    regs.SetAh(PrinterUnboundStatus);
    return;
  }
  switch (regs.Ah()) {
    case 0x00: {  // print the character in AL
      const std::uint8_t byte = regs.Al();
      std::size_t done = 0;
      switch (WritePrinterBytes(&byte, 1, done)) {
        case PrinterWrite::Done: regs.SetAh(PrinterReadyStatus); break;
        case PrinterWrite::Busy: regs.SetAh(PrinterSelected | PrinterTimeOut); break;
        case PrinterWrite::Failed: regs.SetAh(PrinterFaultStatus | PrinterTimeOut); break;
      }
      return;
    }
    case 0x01:  // initialise the port
      CancelPrinterJob();
      regs.SetAh(QueryStatus(State()));
      return;
    case 0x02:  // status
      regs.SetAh(GetPrinterStatus());
      return;
    default:
      NoteUnhandledFunction(0x17, regs.Ah());
      return;
  }
}

}  // namespace

void SetPrinterBinding(std::string_view binding) {
  auto& state = State();
  HandOverJob(state);
  ForgetCommand(state);
  CloseOutput(state);
  state.kind = BindingKind::None;
  state.target.clear();
  state.words.clear();
  state.refusing = false;
  state.writes = 0;
  if (binding.empty()) return;
  auto take = [&](std::string_view prefix) {
    if (binding.substr(0, prefix.size()) != prefix) return false;
    binding.remove_prefix(prefix.size());
    return true;
  };
  if (take("file:")) {
    state.kind = BindingKind::File;
    state.target = binding;
  } else if (take("device:")) {
    state.kind = BindingKind::Device;
    state.target = binding;
  } else if (take("command:")) {
    state.kind = BindingKind::Command;
    state.words = SplitWords(binding);
  } else {
    state.kind = BindingKind::Invalid;
  }
  if ((state.kind == BindingKind::File || state.kind == BindingKind::Device) && state.target.empty()) {
    state.kind = BindingKind::Invalid;
  }
}

std::uint8_t GetPrinterStatus() {
  auto& state = State();
  state.refusing = false;
  return QueryStatus(state);
}

PrinterWrite WritePrinterBytes(const std::uint8_t* bytes, std::size_t count, std::size_t& done) {
  done = 0;
  auto& state = State();
  if (count == 0) return PrinterWrite::Done;
  if (state.refusing || !EnsureOutput(state)) return PrinterWrite::Failed;
  while (done < count) {
    ++state.writes;
    const ssize_t put = ::write(state.fd, bytes + done, count - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) return PrinterWrite::Busy;
    if (state.kind == BindingKind::Command) {
      // The command has stopped reading; the rest of this job is lost.
      state.job_broken = true;
      CloseOutput(state);
    }
    return PrinterWrite::Failed;
  }
  return PrinterWrite::Done;
}

void WaitPrinterReady(int timeout_ms) {
  const auto& state = State();
  if (state.fd >= 0) {
    pollfd target{state.fd, POLLOUT, 0};
    // Room for bytes already: a command's job waits for it to read them, or to end.
    if (state.kind != BindingKind::Command || ::poll(&target, 1, 0) == 0) {
      ::poll(&target, 1, timeout_ms);
      return;
    }
  }
  if (state.command > 0) process::WaitForChildren(timeout_ms);
}

void NotePrinterOpened() { State().refusing = false; }

void NotePrinterClosed() { HandOverJob(State()); }

void CancelPrinterJob() {
  auto& state = State();
  state.refusing = true;
  if (state.kind != BindingKind::Command) return;
  // Ended before its input closes, which it would take for the job's end.
  if ((state.fd >= 0 || state.job_broken) && state.command > 0) process::SignalChild(state.command, SIGTERM);
  CloseOutput(state);
  ForgetCommand(state);
}

void EndPrinting() {
  auto& state = State();
  if (state.fd >= 0 && state.kind == BindingKind::Command) CancelPrinterJob();
  if (state.kept_errors < 0) return;
  const off_t kept = ::lseek(state.kept_errors, 0, SEEK_END);
  if (kept <= 0) return;
  std::string text(std::min<std::size_t>(static_cast<std::size_t>(kept), KeptErrorBytes), '\0');
  const ssize_t got = ::pread(state.kept_errors, text.data(), text.size(), 0);
  if (got <= 0) return;
  text.resize(static_cast<std::size_t>(got));
  if (static_cast<std::size_t>(kept) > text.size()) text += "\n...\n";
  if (text.back() != '\n') text += '\n';
  const std::string said = "The printer command wrote on its standard error:\n" + text;
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, said.data(), said.size());
  ::ftruncate(state.kept_errors, 0);
  ::lseek(state.kept_errors, 0, SEEK_SET);
}

int PrinterWriteCount() { return State().writes; }

void InstallPrinterBios() { SetInterruptHandler(0x17, PrinterInterrupt); }

void ResetPrinterPort() { SetPrinterBinding(""); }

}  // namespace platform

#include "platform/bios/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cpu.h"
#include "platform/settings.h"

namespace platform {
namespace {

enum class BindingKind : std::uint8_t { None, File, Device, Command, Invalid };

struct PrinterState {
  BindingKind kind = BindingKind::None;
  std::string target;              // file or device path
  std::vector<std::string> words;  // the command
  int fd = -1;
  pid_t child = -1;
  bool job_broken = false;         // the command stopped reading: the rest of this job fails
  std::vector<pid_t> unreaped;     // ended jobs no reaper could be started for
  int writes = 0;
};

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

bool IsExecutable(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The command's program file, as the settings' PATH finds it; empty when none.
std::string FindCommand(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return IsExecutable(program) ? program : std::string();
  const std::string_view path = EnvironmentValue(Settings(), "PATH");
  std::string list = path.empty() ? std::string("/usr/bin:/bin") : std::string(path);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    if (dir.empty()) dir = ".";
    if (IsExecutable(dir + "/" + program)) return dir + "/" + program;
    start = end + 1;
  }
  return {};
}

void CloseOutput(PrinterState& state) {
  if (state.fd >= 0) close(state.fd);
  state.fd = -1;
}

void ReapUnreaped(PrinterState& state) {
  std::erase_if(state.unreaped, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

// A job's command is left to finish on its own; a thread of its own waits
// for it, so that it is reaped the moment it ends and never stays a zombie.
void ReapWhenItEnds(PrinterState& state, pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != 0) return;
  // The program's signals are for its key wait, not for the waiting thread.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  try {
    std::thread([pid] {
      int ended = 0;
      while (waitpid(pid, &ended, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    state.unreaped.push_back(pid);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void EndCommand(PrinterState& state) {
  CloseOutput(state);
  if (state.child > 0) ReapWhenItEnds(state, state.child);
  state.child = -1;
}

// A command that stops reading must make the write fail with EPIPE, never
// end the program: SIGPIPE's default action is put aside (one system call a
// job). A handler of the user's terminal session is left as it is.
void KeepBrokenPipeFromEndingProgram() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool StartCommand(PrinterState& state) {
  if (state.words.empty()) return false;
  KeepBrokenPipeFromEndingProgram();
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  // Our end never waits: a full pipe is a busy printer.
  fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK);
  std::vector<char*> argv;
  for (auto& word : state.words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // The command's chatter must not land on the program's screen, and it
  // gets SIGPIPE as any command does.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  // Found and run with the program's own environment, as its other children are.
  const std::string program = FindCommand(state.words[0]);
  std::vector<char*> envp = EnvironmentPointers(Settings());
  const int error = program.empty() ? ENOENT
                                    : posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(),
                                                  envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipe_ends[0]);
  if (error != 0) {
    close(pipe_ends[1]);
    return false;
  }
  state.fd = pipe_ends[1];
  state.child = child;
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
  EndPrinterJob();
  CloseOutput(state);
  state.kind = BindingKind::None;
  state.target.clear();
  state.words.clear();
  state.job_broken = false;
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
  switch (state.kind) {
    case BindingKind::None:
      return PrinterUnboundStatus;
    case BindingKind::File:
    case BindingKind::Device:
      return EnsureOutput(state) ? PrinterReadyStatus : PrinterFaultStatus;
    case BindingKind::Command:
      // A new print starts a new job: the last one is handed over first.
      EndPrinterJob();
      return !state.words.empty() && !FindCommand(state.words[0]).empty() ? PrinterReadyStatus : PrinterFaultStatus;
    case BindingKind::Invalid:
      break;
  }
  return PrinterFaultStatus;
}

PrinterWrite WritePrinterBytes(const std::uint8_t* bytes, std::size_t count, std::size_t& done) {
  done = 0;
  auto& state = State();
  if (count == 0) return PrinterWrite::Done;
  if (!EnsureOutput(state)) return PrinterWrite::Failed;
  while (done < count) {
    ++state.writes;
    const ssize_t put = write(state.fd, bytes + done, count - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) return PrinterWrite::Busy;
    if (state.kind == BindingKind::Command) {
      // The command has stopped reading; the rest of this job is lost.
      state.job_broken = true;
      EndCommand(state);
    }
    return PrinterWrite::Failed;
  }
  return PrinterWrite::Done;
}

bool WaitPrinterReady(int timeout_ms) {
  const auto& state = State();
  if (state.fd < 0) return true;  // the next write tells
  pollfd target{state.fd, POLLOUT, 0};
  return poll(&target, 1, timeout_ms) > 0;
}

PrinterJob GetPrinterJobState() {
  const auto& state = State();
  if (state.job_broken) return PrinterJob::Lost;
  if (state.kind != BindingKind::Command || state.fd < 0) return PrinterJob::Delivered;
  int unread = 0;
  if (ioctl(state.fd, FIONREAD, &unread) != 0 || unread == 0) return PrinterJob::Delivered;
  // The pipe reports an error once nobody is left to read it.
  pollfd input{state.fd, 0, 0};
  if (poll(&input, 1, 0) > 0 && (input.revents & POLLERR) != 0) return PrinterJob::Lost;
  return PrinterJob::Pending;
}

void WaitPrinterJob(int timeout_ms) {
  const auto& state = State();
  if (state.kind != BindingKind::Command || state.fd < 0) return;
  pollfd input{state.fd, 0, 0};
  poll(&input, 1, timeout_ms);
}

void EndPrinterJob() {
  auto& state = State();
  state.job_broken = false;
  if (state.kind != BindingKind::Command) return;
  EndCommand(state);
  ReapUnreaped(state);
}

int PrinterWriteCount() { return State().writes; }

void InstallPrinterBios() { SetInterruptHandler(0x17, PrinterInterrupt); }

void ResetPrinterPort() {
  SetPrinterBinding("");
}

}  // namespace platform

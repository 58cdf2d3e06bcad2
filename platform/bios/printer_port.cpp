#include "platform/bios/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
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

bool CommandExists(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return IsExecutable(program);
  const std::string_view path = EnvironmentValue(Settings(), "PATH");
  std::string list = path.empty() ? std::string("/usr/bin:/bin") : std::string(path);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    if (dir.empty()) dir = ".";
    if (IsExecutable(dir + "/" + program)) return true;
    start = end + 1;
  }
  return false;
}

void CloseOutput(PrinterState& state) {
  if (state.fd >= 0) close(state.fd);
  state.fd = -1;
}

void WaitForChild(PrinterState& state) {
  if (state.child <= 0) return;
  int status = 0;
  while (waitpid(state.child, &status, 0) < 0 && errno == EINTR) {
  }
  state.child = -1;
}

bool StartCommand(PrinterState& state) {
  if (state.words.empty()) return false;
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv;
  for (auto& word : state.words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return false;
  }
  if (child == 0) {
    // The command's chatter must not land on the program's screen.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(pipe_ends[0], 0);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_ends[0]);
  state.fd = pipe_ends[1];
  state.child = child;
  return true;
}

// Opens the binding's output when it is not open yet; false when it cannot be.
bool EnsureOutput(PrinterState& state) {
  if (state.fd >= 0) return true;
  switch (state.kind) {
    case BindingKind::File:
      state.fd = open(state.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
      return state.fd >= 0;
    case BindingKind::Device:
      state.fd = open(state.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      return state.fd >= 0;
    case BindingKind::Command:
      return !state.job_broken && StartCommand(state);
    case BindingKind::None:
    case BindingKind::Invalid:
      break;
  }
  return false;
}

// write() with SIGPIPE held back, so a command that stopped reading gives EPIPE
// instead of ending the program; the held signal is taken before it is let through.
ssize_t WriteWithoutSigpipe(int fd, const std::uint8_t* bytes, std::size_t count) {
  sigset_t pipe_only, previous;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  ssize_t put;
  do {
    put = write(fd, bytes, count);
  } while (put < 0 && errno == EINTR);
  const int saved_errno = errno;
  if (put < 0 && saved_errno == EPIPE && !was_pending) {
    const struct timespec no_wait = {0, 0};
    sigtimedwait(&pipe_only, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved_errno;
  return put;
}

void PrinterInterrupt(Registers& regs) {
  if (regs.dx != 0) {
    regs.SetAh(PrinterUnboundStatus);
    return;
  }
  switch (regs.Ah()) {
    case 0x00: {
      const std::uint8_t byte = regs.Al();
      std::size_t done = 0;
      if (!WritePrinterBytes(&byte, 1, done)) {
        regs.SetAh(PrinterFaultStatus | PrinterTimeOut);
        return;
      }
      regs.SetAh(PrinterReadyStatus);
      return;
    }
    case 0x01:
    case 0x02:
      regs.SetAh(GetPrinterStatus());
      return;
    default:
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
      return !state.words.empty() && CommandExists(state.words[0]) ? PrinterReadyStatus : PrinterFaultStatus;
    case BindingKind::Invalid:
      break;
  }
  return PrinterFaultStatus;
}

bool WritePrinterBytes(const std::uint8_t* bytes, std::size_t count, std::size_t& done) {
  done = 0;
  auto& state = State();
  if (count == 0) return true;
  if (!EnsureOutput(state)) return false;
  while (done < count) {
    const ssize_t put = WriteWithoutSigpipe(state.fd, bytes + done, count - done);
    if (put <= 0) {
      if (state.kind == BindingKind::Command) {
        // The command has stopped reading; the rest of this job is lost.
        state.job_broken = true;
        CloseOutput(state);
        WaitForChild(state);
      }
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

void EndPrinterJob() {
  auto& state = State();
  state.job_broken = false;
  if (state.kind != BindingKind::Command) return;
  CloseOutput(state);
  WaitForChild(state);
}

void InstallPrinterBios() { SetInterruptHandler(0x17, PrinterInterrupt); }

void ResetPrinterPort() {
  SetPrinterBinding("");
}

}  // namespace platform

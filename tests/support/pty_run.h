// A body run in a forked child whose standard input and output are a
// pseudo-terminal of a given size, the child the session leader of it: the
// parent reads what the child writes and sees how it ends.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace test_support {

constexpr int Waited = 10;  // seconds a case may take before it fails

struct PtyRun {
  int status = 0;       // as waitpid gives it; -1: the child did not end in time
  std::string output;   // everything the child wrote to the terminal
};

// Forks body onto a new pty of columns x rows; the master side is left in
// master. -1 when there is no pty.
inline pid_t ForkOnPty(int columns, int rows, const std::function<int()>& body, int& master) {
  int slave = -1;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return -1;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    if (slave > STDERR_FILENO) ::close(slave);
    std::_Exit(body());
  }
  ::close(slave);
  return child;
}

// Runs body (its answer is the child's exit code) on a pty of columns x rows.
// While the child runs, `during` may act on it: it gets the master side and
// the child's pid, and what the child wrote so far.
inline PtyRun RunOnPty(int columns, int rows, const std::function<int()>& body,
                       const std::function<void(int& master, pid_t child, const std::string& output)>& during = {}) {
  PtyRun run;
  int master = -1;
  const pid_t child = ForkOnPty(columns, rows, body, master);
  if (child < 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Waited);
  bool acted = false;
  for (;;) {
    pollfd in{master, POLLIN, 0};
    if (::poll(&in, 1, 50) > 0) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // every writer is gone
      run.output.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (during && !acted) {
      acted = true;
      during(master, child, run.output);
      if (master < 0) break;
      continue;
    }
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      run.status = status;
      ::close(master);
      return run;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      ::close(master);
      run.status = -1;
      return run;
    }
  }
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(child, &status, WNOHANG) == child) {
      run.status = status;
      if (master >= 0) ::close(master);
      return run;
    }
    ::usleep(10000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  if (master >= 0) ::close(master);
  run.status = -1;
  return run;
}

// The state letter of a process (R, S, T, Z ...); '?' when it is gone.
inline char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() ? line[name_end + 2] : '?';
}

}  // namespace test_support

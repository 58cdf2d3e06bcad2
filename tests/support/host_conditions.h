// Host conditions the fault tests need: a disk that fills up, an
// unprivileged user, and a bounded wait for something another process does.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "tests/support/scratch.h"

namespace test_support {

// Polls until done() holds; false once timeout has passed (the caller fails).
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// While it lives, files cannot grow beyond bytes: a write past that fails
// as on a full disk (SIGXFSZ is ignored meanwhile, so it does not end the test).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_limit_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &saved_action_);
    rlimit limit = saved_limit_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_limit_);
    sigaction(SIGXFSZ, &saved_action_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_limit_{};
  struct sigaction saved_action_ {};
};

// The user "nobody", whom permissions apply to even where the tests run as root.
constexpr uid_t Nobody = 65534;

// The child was still running at its deadline (and was killed).
constexpr int TimedOut = -2;

struct ChildOptions {
  bool unprivileged = false;  // run as nobody when the tests run as root
  std::chrono::milliseconds deadline = std::chrono::seconds(20);
};

// Runs body in a forked child while the parent runs meanwhile(child); the
// child's exit status is body's result. -1 when the child did not exit
// normally, TimedOut when it had not ended by the deadline.
inline int RunInChild(const std::function<int()>& body, const std::function<void(pid_t)>& meanwhile = {},
                      ChildOptions options = {}) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    if (options.unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0 ||
         setresuid(Nobody, Nobody, Nobody) != 0)) {
      _exit(125);
    }
    if (options.unprivileged && !ScratchStillReachable()) _exit(125);
    _exit(body());
  }
  if (child < 0) return -1;
  if (meanwhile) meanwhile(child);
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, options.deadline);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return TimedOut;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support

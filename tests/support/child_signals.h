// What a child process is started with, as it sees itself: the standard
// signals (1 to 31) it has ignored and blocked.
#pragma once

#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// A shell command line that writes the signal lines of its own status to a file.
inline std::string ReportSignalsTo(const std::string& path) {
  return "exec grep -E '^Sig(Ign|Blk):' /proc/self/status > " + path;
}

struct StartSignals {
  bool read = false;
  unsigned long ignored = 0;  // bit n-1: signal n
  unsigned long blocked = 0;
};

// The standard signals of what ReportSignalsTo wrote; the C library's own
// real-time signals are left out.
inline StartSignals ReadStartSignals(const std::string& path) {
  constexpr unsigned long Standard = (1UL << 31) - 1;
  StartSignals seen;
  std::ifstream in(path);
  std::string name, mask;
  int lines = 0;
  while (in >> name >> mask) {
    const unsigned long bits = std::stoul(mask, nullptr, 16) & Standard;
    if (name == "SigIgn:") seen.ignored = bits;
    if (name == "SigBlk:") seen.blocked = bits;
    ++lines;
  }
  seen.read = lines == 2;
  return seen;
}

// While it lives the process has signals set aside as the program sets
// them for itself: SIGXFSZ and SIGUSR1 ignored, SIGUSR2 blocked.
class SignalsSetAside {
 public:
  SignalsSetAside() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &saved_xfsz_);
    sigaction(SIGUSR1, &ignore, &saved_usr1_);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigprocmask(SIG_BLOCK, &blocked, &saved_mask_);
  }
  ~SignalsSetAside() {
    sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
    sigaction(SIGUSR1, &saved_usr1_, nullptr);
    sigaction(SIGXFSZ, &saved_xfsz_, nullptr);
  }
  SignalsSetAside(const SignalsSetAside&) = delete;
  SignalsSetAside& operator=(const SignalsSetAside&) = delete;

 private:
  struct sigaction saved_xfsz_ {};
  struct sigaction saved_usr1_ {};
  sigset_t saved_mask_{};
};

}  // namespace test_support

// Crash signals under a sanitizer. AddressSanitizer, ThreadSanitizer and
// LeakSanitizer put handlers of their own on SIGSEGV, SIGBUS and SIGFPE (by
// default; their options may say otherwise) when the process starts: such a
// signal then ends in their report and an exit status of theirs, not in the
// process dying of it, so a case that expects the death cannot hold there.
#pragma once

#include <signal.h>

#include <string>

// Defined by the run time of every sanitizer; absent from a plain build.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace test_support {

// Whether a sanitizer's handler answers signal in this process. The
// programs a test starts are built alike, with the same options, so the
// answer holds for them too.
inline bool SanitizerAnswers(int signal) {
  if (&__sanitizer_print_stack_trace == nullptr) return false;
  struct sigaction action {};
  if (::sigaction(signal, nullptr, &action) != 0) return false;
  return (action.sa_flags & SA_SIGINFO) != 0 || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

inline std::string SanitizerAnswersReason(const char* signal_name) {
  return std::string("the sanitizer's own handler answers SIG") + signal_name +
         " with its report and exit status, so nothing dies of the signal";
}

}  // namespace test_support

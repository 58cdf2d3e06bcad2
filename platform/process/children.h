// The program's children: print commands and the programs it runs. Each is
// started here with every standard signal (1 to 31) at its default action
// and an empty signal mask, and reaped from the program's loop once
// SIGCHLD is noted (no thread); its end is kept for the caller that asks,
// or forgotten for one that is left to finish on its own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::process {

struct ChildSpec {
  std::string program;                 // host path of the program file
  std::vector<std::string> arguments;  // argv, the program's name first
  char* const* environment = nullptr;  // null-ended; nullptr: the process's own
  int input = -1;                      // descriptors for 0, 1, 2; -1: as the program's
  int output = -1;
  int error_output = -1;
  // It leads a process group of its own, so that a signal to its group
  // reaches whatever it started and never the program.
  bool own_group = false;
  // It gets the terminal: its own group becomes the terminal's foreground
  // (when the program's group is that now), and it is waited for with
  // WaitForForegroundChild.
  bool takes_terminal = false;
};

// 0 and the child's pid, or the errno that kept it from starting. Every
// descriptor above 2 is closed in the child.
int StartChild(const ChildSpec& spec, pid_t& pid);

enum class ChildState : unsigned char { Running, Exited, Signalled, Unknown };
struct ChildEnd {
  ChildState state = ChildState::Unknown;
  int code = 0;  // the exit status, or the signal that ended it
};

// Where the child is; an ended one is reaped and its end kept until
// ForgetChild. Unknown for a pid that is not a child of ours.
ChildEnd GetChildEnd(pid_t pid);
// Its end is not kept: one still running is left to finish on its own,
// reaped when it ends.
void ForgetChild(pid_t pid);
// The loop's part: every child that has ended is reaped.
void ReapChildren();
// A signal to the child's process group when it leads one, else to it alone.
void SignalChild(pid_t pid, int signal_number);
// Sleeps at most timeout_ms, less when a child changes or a signal comes.
void WaitForChildren(int timeout_ms);

// Waits until a child that took the terminal has ended. Meanwhile every end
// signal the program gets is passed on to the child, and the program ends
// after it (PendingEndSignal); a child stopped from the terminal stops the
// program too, and both go on when the program is continued; when the
// terminal has gone (SIGHUP, or it reports a hang-up) and the child has not
// ended 2 s later, it is ended with SIGKILL. The terminal's foreground is
// the program's again on return. The end is kept until ForgetChild.
ChildEnd WaitForForegroundChild(pid_t pid);

// Module reset: the children are forgotten (left to finish on their own).
void ResetChildren();

}  // namespace platform::process

// The process's signal table, owned here alone. Every handler is installed
// once and the actions found are kept, to be put back at the end where ours
// are still in place. A handler only notes its signal and writes a byte to
// the wake pipe, which the program's waits poll; the loop that wakes (the
// idle wait, a child's wait) takes the notes and does the work.
//
// End signals (SIGTERM, SIGHUP, SIGINT and every other whose default action
// ends the process, a SIGPIPE sent by another process among them) ask the
// program to end in order; any number of them may come, the first is the
// one the program ends with. A signal ignored when the program started stays
// ignored. SIGTSTP asks the program to stop, SIGCONT tells it it was
// continued, SIGWINCH that the terminal changed size, SIGCHLD that a child
// changed. SIGPIPE from the program's own write is only that write's EPIPE.
// SIGXFSZ is ignored, so that a write beyond the file size limit fails
// instead. A crash signal runs the crash cleanup (the terminal back), then
// takes the action that was there before.
#pragma once

namespace platform::process {

void InstallSignalHandlers();
// Puts back the actions found, where ours are still installed.
void RestoreSignalHandlers();

// What children need of the table where the program's handlers are not
// installed (a machine without a terminal): SIGCHLD noted, and SIGPIPE of
// a write to a command that stopped reading only a write error.
void PrepareForChildren();

// The wake pipe's read end (-1 when there is none) and its emptying.
int WakeDescriptor();
void DrainWake();

// The signal that asked the program to end, 0 while none did.
int PendingEndSignal();
// An end asked for without a signal: an input that ended counts as SIGHUP.
void NoteEndRequest(int signal_number);
// End signals noted so far, and the last of them: what a running child is passed.
unsigned EndSignalCount();
int LastEndSignal();

// Each answers whether its signal came since it was last asked.
bool TakeStopRequest();  // SIGTSTP
bool TakeContinued();    // SIGCONT
bool TakeResized();      // SIGWINCH
bool TakeChildChanged(); // SIGCHLD
// SIGCHLD is noted here (false: nothing notes it, so every look must ask).
bool ChildChangesNoted();

// Stops the process as SIGTSTP's default action does; returns once it is
// continued (at once in a process group no shell controls).
void StopProcess();

// Ctrl-C and Ctrl-\ typed for a child program as it ends are not meant for
// the program: while dropped, SIGINT and SIGQUIT are not noted at all.
void DropInterrupts(bool drop);

// Run by a crash signal before the process dies of it: async-signal-safe.
using CrashCleanup = void (*)();
void SetCrashCleanup(CrashCleanup cleanup);

// Module reset: the actions found put back, the notes and the pipe gone.
void ResetSignals();

}  // namespace platform::process

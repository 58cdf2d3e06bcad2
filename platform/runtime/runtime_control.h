// The host side of the run time: reset for tests and what an end left behind.
#pragma once

namespace platform {

void ResetRunTime();
// The run-time error being reported (0 at a normal end).
int RunErrorCode();
// Runs the exit chain as an orderly end does, without ending the process.
void RunExitChain();

// SIGTERM, SIGHUP and SIGINT are noted and end the program in order (exit
// chain, terminal restored, exit code 128 + signal) at the next key wait.
void InstallTerminationHandler();
void EndOnPendingSignal();

}  // namespace platform

// The host side of the run time: reset for tests and what an end left behind.
#pragma once

namespace platform {

void ResetRunTime();
// Runs the exit chain as an orderly end does, without ending the process.
void RunExitChain();

// A signal that asks the program to end (platform/process/signals.h) ends it
// in order (exit chain, terminal restored, exit code 128 + signal) at the
// next key wait or key test.
void InstallTerminationHandler();
void EndOnPendingSignal();

}  // namespace platform

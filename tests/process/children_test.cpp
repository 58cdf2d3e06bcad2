// Children that take the terminal, on a pseudo-terminal of their own
// (tests/support/pty_run.h): the program whose child they are runs as the
// body, with the program's signal table installed.
#include "platform/process/children.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/process/signals.h"
#include "tests/support/host_conditions.h"
#include "tests/support/pty_run.h"

namespace process_test {
namespace {

using platform::process::ChildEnd;
using platform::process::ChildSpec;
using platform::process::ChildState;
using test_support::PtyRun;
using test_support::RunOnPty;

class ChildOnTheTerminal : public testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/children-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  pid_t WrittenPid(const std::string& name) const {
    pid_t pid = 0;
    test_support::WaitUntil([&] { return (std::ifstream(Path(name)) >> pid) && pid > 0; });
    return pid;
  }
  // The body's part: a shell script started as a child on the terminal,
  // waited for; the exit code tells how it ended (see Outcome).
  static int RunScript(const std::string& script) {
    platform::process::InstallSignalHandlers();
    ChildSpec spec;
    spec.program = "/bin/sh";
    spec.arguments = {"sh", "-c", script};
    spec.takes_terminal = true;
    pid_t child = 0;
    if (platform::process::StartChild(spec, child) != 0) return 1;
    const ChildEnd end = platform::process::WaitForForegroundChild(child);
    // The terminal (while there is one) is the program's again.
    if (const pid_t foreground = ::tcgetpgrp(STDIN_FILENO); foreground >= 0 && foreground != ::getpgrp()) return 2;
    const int pending = platform::process::PendingEndSignal();
    return Outcome(end.state == ChildState::Exited ? end.code : end.state == ChildState::Signalled ? 100 + end.code : 99,
                   pending);
  }
  // The child's exit code (100 + n: ended by signal n) and the end signal
  // the program was asked to end with, in one exit code.
  static int Outcome(int child, int pending) { return pending == 0 ? child : 200 + pending; }

  std::string dir_;
};

// It leads a process group of its own, which is the terminal's foreground
// from its start: it reads the terminal, and the program has the terminal
// again once it has ended.
TEST_F(ChildOnTheTerminal, ReadsTheTerminalAsItsForeground) {
  // Fields 5 and 8 of its stat: its process group and the terminal's foreground group.
  const std::string script = "set -- $(cat /proc/$$/stat); echo \"$5 $8\" > " + Path("groups") + "; echo $$ > " +
                             Path("pid") + "; read line; printf %s \"$line\" > " + Path("line");
  pid_t program = 0;
  const PtyRun run = RunOnPty(
      80, 25, [&] { return RunScript(script); },
      [&](int& master, pid_t body, const std::string&) {
        program = body;
        WrittenPid("pid");
        const std::string typed = "typed for the child\n";
        ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
      });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(Read("line"), "typed for the child");
  const std::string child = std::to_string(WrittenPid("pid"));
  EXPECT_EQ(Read("groups"), child + " " + child + "\n") << "the program is " << program;
}

// End signals that come while it runs go to its process group (never to the
// program itself), however many; the program waits for it and is asked to
// end with the first.
TEST_F(ChildOnTheTerminal, EndSignalsArePassedOnAndTheProgramEndsAfterIt) {
  const std::string script = "trap 'echo TERM >> " + Path("seen") + "; exit 7' TERM; echo $$ > " + Path("pid") +
                             "; while :; do sleep 0.05; done";
  const PtyRun run = RunOnPty(
      80, 25, [&] { return RunScript(script); },
      [&](int&, pid_t program, const std::string&) {
        WrittenPid("pid");
        ::kill(program, SIGTERM);
        ::kill(program, SIGTERM);
      });
  ASSERT_TRUE(WIFEXITED(run.status)) << "the program itself was ended: " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 200 + SIGTERM) << "the child ends with 7, then the program with SIGTERM";
  EXPECT_EQ(Read("seen").substr(0, 5), "TERM\n");
}

// A child that ignores the hang-up is not waited for for good: 2 s after
// the terminal has gone it is killed, and the program ends after it.
TEST_F(ChildOnTheTerminal, TheTerminalGoneAChildThatStaysIsKilled) {
  struct GoneCase {
    const char* name;
    bool hangup_ignored;  // nohup: the program learns it from the terminal alone
  };
  for (const GoneCase c : {GoneCase{"SIGHUP", false}, GoneCase{"the terminal's hang-up", true}}) {
    std::filesystem::remove(Path("pid"));
    const std::string script = "trap '' HUP TERM; echo $$ > " + Path("pid") + "; exec sleep 30";
    const PtyRun run = RunOnPty(
        80, 25,
        [&] {
          if (c.hangup_ignored) ::signal(SIGHUP, SIG_IGN);
          return RunScript(script);
        },
        [&](int& master, pid_t, const std::string&) {
          WrittenPid("pid");
          ::close(master);
          master = -1;
        });
    ASSERT_TRUE(WIFEXITED(run.status)) << c.name << ": " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 200 + SIGHUP) << c.name;
    const pid_t child = WrittenPid("pid");
    EXPECT_TRUE(test_support::WaitUntil([&] { return ::kill(child, 0) != 0; })) << c.name;
  }
}

// Stopped from the terminal (Ctrl-Z), the child stops the program with it;
// where no shell controls the program's group, both go on at once.
TEST_F(ChildOnTheTerminal, AChildStoppedFromTheTerminalGoesOnWithTheProgram) {
  const std::string script = "echo $$ > " + Path("pid") + "; read line; printf %s \"$line\" > " + Path("line");
  const PtyRun run = RunOnPty(
      80, 25, [&] { return RunScript(script); },
      [&](int& master, pid_t, const std::string&) {
        const pid_t child = WrittenPid("pid");
        test_support::WaitUntil([&] { return test_support::ProcessState(child) == 'S'; });
        const std::string typed = "\x1a" "after the stop\n";
        ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
      });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(Read("line"), "after the stop");
}

}  // namespace
}  // namespace process_test

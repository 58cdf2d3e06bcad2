// The machine on a real terminal, in tmux on a socket of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/scratch.h"

namespace {

std::string Shell(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

class TerminalSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    dir_ = test_support::MakeScratchDirectory("platcore-");
    ASSERT_FALSE(dir_.empty());
    socket_ = dir_ + "/tmux";  // tmux leaves its socket behind: it goes with the directory
    ASSERT_TRUE(test_support::FitsASocket(socket_));
  }
  void TearDown() override {
    if (!socket_.empty()) Tmux("kill-server 2>/dev/null");
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  // SHELL: tmux starts the pane's command with it; the user's own may be none that runs.
  std::string Tmux(const std::string& arguments) { return Shell("SHELL=/bin/sh tmux -S " + socket_ + " " + arguments); }
  std::string Screen() { return Tmux("capture-pane -p -t probe"); }

  // Waits for text to appear on the pane; the pane is returned either way.
  std::string WaitFor(const std::string& text) {
    std::string screen;
    for (int i = 0; i < 200; ++i) {
      screen = Screen();
      if (screen.find(text) != std::string::npos) return screen;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return screen;
  }

  std::string dir_;
  std::string socket_;
};

TEST_F(TerminalSessionTest, FullScreenKeysHandBackAndOrderlyEnd) {
  // None of the user's settings reach the probe.
  const std::string command = std::string("echo SHELL-MARK; env -i TERM=\"$TERM\" DOCREADER_ADAPTER=vga ") +
                              PLATFORM_CONSOLE_PROBE + "; echo EXIT=$?; sleep 60";
  Tmux("-f /dev/null new-session -d -s probe -x 80 -y 25 '" + command + "'");

  std::string screen = WaitFor("Console in full screen");
  ASSERT_NE(screen.find("Console in full screen"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("SHELL-MARK"), std::string::npos) << "the alternate screen hides the shell";

  Tmux("send-keys -t probe x");
  screen = WaitFor("Got 78");
  EXPECT_NE(screen.find("Got 78"), std::string::npos) << screen;
  Tmux("send-keys -t probe Up");
  screen = WaitFor("Got 00 48");
  EXPECT_NE(screen.find("Got 00 48"), std::string::npos) << screen;
  Tmux("send-keys -t probe Enter");

  // Handed back: the shell's screen with the console line under it.
  screen = WaitFor("Executing PELLUNE");
  EXPECT_NE(screen.find("SHELL-MARK"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Executing PELLUNE"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Console in full screen"), std::string::npos) << screen;

  Tmux("send-keys -t probe q");
  screen = WaitFor("EXIT=");
  EXPECT_NE(screen.find("exit chain ran"), std::string::npos) << screen;
  EXPECT_NE(screen.find("EXIT=7"), std::string::npos) << screen;
}

}  // namespace

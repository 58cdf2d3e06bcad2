// The session end to end: terminal_demo runs in a detached tmux server of
// its own; the pane shows what a user would see.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/sanitizer_signals.h"
#include "tests/support/scratch.h"

namespace {

// Gives back only what the command prints on standard output. The exit status from pclose is
// dropped and a failed popen yields an empty string, so a caller that needs the status has the
// command echo it.
std::string RunShell(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    ::pclose(pipe);
  }
  return output;
}

// Wraps text as one single-quoted shell word. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HaveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// Owns one scratch directory and one tmux server, reached through a socket in that directory. The
// files that the tests have the demo and the shell write go there too, so each session starts
// without leftovers.
class TmuxSession {
 public:
  // The socket path must be set before the first Tmux call, which uses it. The -f /dev/null keeps
  // the user's tmux configuration out, and Quote leaves $TERM and $PATH for the pane's shell to
  // expand.
  TmuxSession(int columns, int rows) {
    dir_ = test_support::MakeScratchDirectory("terminal-test-");
    socket_ = dir_ + "/tmux";  // tmux leaves its socket behind: it goes with the directory
    EXPECT_TRUE(test_support::FitsASocket(socket_));
    // The shell and the demo get a clean environment: none of the user's
    // settings reach them, only the pane's TERM and PATH; the shell keeps no history file.
    Tmux("-f /dev/null new-session -d -s main -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " " + Quote("exec env -i TERM=\"$TERM\" PATH=\"$PATH\" HOME=/ PS1='$ ' bash --norc --noprofile +o history"));
    // A status line would take one row of the height asked for, and the demo needs all 25 rows of
    // an 80x25 session.
    Tmux("set-option -g status off");
  }
  // The server is stopped first, while its socket still exists to reach it by. This also runs when
  // a failed ASSERT leaves the test early.
  ~TmuxSession() {
    Tmux("kill-server");
    std::system(("rm -rf " + Quote(dir_)).c_str());
  }
  // Arguments pass through the shell as they are, so a caller quotes text that must arrive as one
  // word. Errors are discarded; a failing command usually shows only as empty output and a later
  // wait that times out.
  std::string Tmux(const std::string& arguments) {
    // SHELL: tmux starts the pane's command with it; the user's own may be none that runs.
    return RunShell("SHELL=/bin/sh tmux -S " + Quote(socket_) + " " + arguments + " 2>/dev/null");
  }
  // With -l the text is sent as characters, not looked up as key names. Enter therefore needs a
  // call of its own, or its five letters would be typed.
  void Type(const std::string& line) {
    Tmux("send-keys -t main -l " + Quote(line));
    Tmux("send-keys -t main Enter");
  }
  // Left unquoted so that one string can hold options as well as a key, such as "-l ü".
  void Keys(const std::string& keys) { Tmux("send-keys -t main " + keys); }
  std::string Capture(bool escapes) { return Tmux(std::string("capture-pane -t main -p") + (escapes ? " -e" : "")); }
  // Polls the visible screen every 50 ms. Text left from an earlier step matches at once, so a
  // test that repeats a step clears the screen in between.
  bool WaitFor(const std::string& text, bool escapes = false, int timeout_ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Capture(escapes).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Waits until the pane's terminal has the size a resize gave it.
  bool WaitForSize(int columns, int rows) {
    std::string tty = Tmux("display-message -p -t main '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    // stty prints rows before columns and ends the line: 80 columns by 20 rows is "20 80\n".
    const std::string size = std::to_string(rows) + " " + std::to_string(columns) + "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (RunShell("stty -F " + Quote(tty) + " size 2>/dev/null") == size) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string socket_;
  std::string dir_;
};

const std::string Demo = TERMINAL_DEMO_PATH;

class SessionInTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
  // Starts the demo after a mark and the terminal settings are noted.
  void StartDemo(TmuxSession& tmux) {
    // The mark stays on the shell's screen, to be hidden while the demo runs and found again
    // afterwards.
    tmux.Type("echo PRE-RUN-MARK; stty -a > " + tmux.dir() + "/stty_before");
    // The newline tells the printed mark from the typed command, where a semicolon follows it.
    ASSERT_TRUE(tmux.WaitFor("PRE-RUN-MARK\n"));
    // The quotes keep the typed line from showing the mark that the shell prints.
    tmux.Type("sh -c 'echo $$ > " + tmux.dir() + "/pid; exec " + Demo + " show " + tmux.dir() +
              "/keys'; echo DONE-$?; stty -a > " + tmux.dir() + "/stty_after; echo STTY-\"\"SAVED");
  }
  // The shell prints DONE, then writes stty_after, then prints STTY-SAVED. Only after that last
  // text is the settings file complete enough to compare.
  void ExpectShellBack(TmuxSession& tmux, const std::string& exit_status) {
    ASSERT_TRUE(tmux.WaitFor("DONE-" + exit_status)) << tmux.Capture(false);
    const std::string screen = tmux.Capture(false);
    EXPECT_NE(screen.find("PRE-RUN-MARK"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Hello"), std::string::npos) << "the alternate screen is gone";
    ASSERT_TRUE(tmux.WaitFor("STTY-SAVED")) << tmux.Capture(false);
    EXPECT_EQ(ReadFile(tmux.dir() + "/stty_before"), ReadFile(tmux.dir() + "/stty_after"));
  }
};

TEST_F(SessionInTmux, ShowsGlyphsAndColoursDecodesAKeyAndRestoresTheShell) {
  struct KeyCase {
    const char* send;  // tmux send-keys arguments
    const char* key;   // as the demo writes it: character:scan
  };
  const KeyCase cases[] = {
      {"C-Right", "00:74"}, {"Escape", "1b:01"}, {"-l ü", "81:00"}, {"C-s", "13:1f"},
      {"F1", "00:3b"},      {"M-c", "00:2e"},    {"BTab", "00:0f"}, {"C-PPage", "00:84"},
  };
  TmuxSession tmux(80, 25);
  bool screen_checked = false;
  for (const auto& c : cases) {
    StartDemo(tmux);
    ASSERT_TRUE(tmux.WaitFor("BRIGHT")) << tmux.Capture(false);
    // The drawing is checked in the first round only; later rounds test just the key and the
    // return to the shell.
    if (!screen_checked) {
      screen_checked = true;
      // Captured before the key is sent, because any of these keys ends the demo and takes its
      // screen away.
      const std::string shown = tmux.Capture(true);
      // These are the standard colour codes: 97 on 44 is bright white on blue, 93 on 41 bright
      // yellow on red, 30 on 107 black on bright white.
      EXPECT_NE(shown.find("\x1b[97m\x1b[44m╔═══╗"), std::string::npos) << shown;
      EXPECT_NE(shown.find("\x1b[93m\x1b[41mHello ü§«»░▒▓↑↓"), std::string::npos) << shown;
      EXPECT_NE(shown.find("\x1b[30m\x1b[107mBRIGHT"), std::string::npos) << "blinking off: bright background";
      EXPECT_NE(shown.find("\x1b[92mgreen"), std::string::npos);
      EXPECT_EQ(shown.find("PRE-RUN-MARK"), std::string::npos) << "the shell screen is hidden";
    }
    tmux.Keys(c.send);
    ExpectShellBack(tmux, "0");
    EXPECT_EQ(ReadFile(tmux.dir() + "/keys"), std::string(c.key) + "\n") << c.send;
    // Removes DONE-0 and the marks, which would otherwise satisfy the next round's waits too
    // early.
    tmux.Type("clear");
  }
}

TEST_F(SessionInTmux, SignalsRestoreTheTerminal) {
  struct SignalCase {
    const char* name;
    int signal_number;
    const char* exit_status;
  };
  // The shell reports death by a signal as 128 plus its number: SIGTERM is 15, hence 143; SIGSEGV
  // is 11, hence 139.
  const SignalCase cases[] = {{"TERM", SIGTERM, "143"}, {"HUP", SIGHUP, "129"}, {"INT", SIGINT, "130"},
                              {"SEGV", SIGSEGV, "139"}, {"ABRT", SIGABRT, "134"}};
  TmuxSession tmux(80, 25);
  for (const auto& c : cases) {
    if (test_support::SanitizerAnswers(c.signal_number)) {
      std::printf("SIG%s left out: %s\n", c.name, test_support::SanitizerAnswersReason(c.name).c_str());
      continue;
    }
    StartDemo(tmux);
    ASSERT_TRUE(tmux.WaitFor("BRIGHT")) << tmux.Capture(false);
    // sh writes its own pid and then becomes the demo through exec, so the number is the demo's.
    // BRIGHT on the screen means the file was written before.
    const std::string pid = ReadFile(tmux.dir() + "/pid");
    ASSERT_FALSE(pid.empty());
    std::system(("kill -" + std::string(c.name) + " " + pid).c_str());
    ExpectShellBack(tmux, c.exit_status);
    tmux.Type("clear");
  }
}

TEST_F(SessionInTmux, StopGivesTheShellBackAndContinueTheScreen) {
  TmuxSession tmux(80, 25);
  tmux.Type("stty -a > " + tmux.dir() + "/stty_before; clear");
  // No echo follows on this line: bash would go on to it as soon as the demo stops, not when it
  // ends.
  tmux.Type("sh -c 'echo $$ > " + tmux.dir() + "/pid; exec " + Demo + " show " + tmux.dir() + "/keys'");
  ASSERT_TRUE(tmux.WaitFor("BRIGHT")) << tmux.Capture(false);
  std::system(("kill -TSTP " + ReadFile(tmux.dir() + "/pid")).c_str());
  ASSERT_TRUE(tmux.WaitFor("Stopped")) << tmux.Capture(false);
  EXPECT_EQ(tmux.Capture(false).find("BRIGHT"), std::string::npos);
  // The settings are saved while the demo is stopped, before fg hands it the terminal again.
  tmux.Type("stty -a > " + tmux.dir() + "/stty_after; fg");
  ASSERT_TRUE(tmux.WaitFor("\x1b[30m\x1b[107mBRIGHT", true)) << tmux.Capture(true);
  EXPECT_EQ(ReadFile(tmux.dir() + "/stty_before"), ReadFile(tmux.dir() + "/stty_after"));
  tmux.Keys("Up");
  // fg returns the status of the job it resumed, so $? is the demo's.
  tmux.Type("echo DONE-$?");
  ASSERT_TRUE(tmux.WaitFor("DONE-0")) << tmux.Capture(false);
  EXPECT_EQ(ReadFile(tmux.dir() + "/keys"), "00:48\n");
}

TEST_F(SessionInTmux, TooSmallAtStartDrawsNothingAndFails) {
  TmuxSession tmux(70, 20);
  // printf joins the mark from two pieces, so PRE-RUN-MARK appears only where it was printed, not
  // in the typed line.
  tmux.Type("printf 'PRE-%s\\n' RUN-MARK; " + Demo + " show " + tmux.dir() + "/keys; echo DONE-$?");
  ASSERT_TRUE(tmux.WaitFor("DONE-2")) << tmux.Capture(false);
  const std::string screen = tmux.Capture(false);
  EXPECT_NE(screen.find("terminal_demo: too small"), std::string::npos) << screen;
  EXPECT_NE(screen.find("PRE-RUN-MARK"), std::string::npos);
  EXPECT_EQ(screen.find("Hello"), std::string::npos);
}

TEST_F(SessionInTmux, ShrinkingShowsANoticeAndGrowingRedraws) {
  TmuxSession tmux(80, 25);
  StartDemo(tmux);
  ASSERT_TRUE(tmux.WaitFor("BRIGHT"));
  // The width still fits; 20 rows against the 25 needed is what brings up the notice.
  tmux.Tmux("resize-window -t main -x 80 -y 20");
  ASSERT_TRUE(tmux.WaitFor("Terminal too small: need 80x25")) << tmux.Capture(false);
  EXPECT_EQ(tmux.Capture(false).find("BRIGHT"), std::string::npos);
  tmux.Tmux("resize-window -t main -x 100 -y 30");
  ASSERT_TRUE(tmux.WaitFor("\x1b[30m\x1b[107mBRIGHT", true)) << tmux.Capture(true);
  EXPECT_EQ(tmux.Capture(false).find("too small"), std::string::npos);
  tmux.Keys("q");
  ASSERT_TRUE(tmux.WaitFor("DONE-0"));
}

TEST_F(SessionInTmux, MadeTooSmallWhileHandedBackShowsTheNoticeOnReturn) {
  TmuxSession tmux(80, 25);
  tmux.Type(Demo + " reopen " + tmux.dir() + "/keys; echo DONE-$?");
  ASSERT_TRUE(tmux.WaitFor("HANDED-BACK")) << tmux.Capture(false);
  tmux.Tmux("resize-window -t main -x 80 -y 20");
  // The new size must have reached the terminal before the key sends the demo back to its screen,
  // or it could still find 80x25 there.
  ASSERT_TRUE(tmux.WaitForSize(80, 20));
  tmux.Keys("x");
  ASSERT_TRUE(tmux.WaitFor("Terminal too small: need 80x25")) << tmux.Capture(false);
  tmux.Tmux("resize-window -t main -x 80 -y 25");
  ASSERT_TRUE(tmux.WaitFor("\x1b[30m\x1b[107mBRIGHT", true)) << tmux.Capture(true);
  tmux.Keys("q");
  ASSERT_TRUE(tmux.WaitFor("DONE-0")) << tmux.Capture(false);
}

TEST(Session, OpenFailsWithoutATerminal) {
  // Input is /dev/null and output a pipe, so neither is a terminal. The shell echoes the status
  // because RunShell does not return it.
  const std::string output = RunShell("env -i " + Demo + " show /dev/null </dev/null 2>&1; echo status $?");
  EXPECT_NE(output.find("terminal_demo: not a terminal"), std::string::npos) << output;
  EXPECT_NE(output.find("status 2"), std::string::npos) << output;
}

}  // namespace

// The reader beside less, both driven through a pseudo-terminal of a given
// size and TERM with no terminal emulator in between: the bytes a program
// writes for a key are the figure. Prints one table: bytes per key (line and
// page moves, Home), full repaints (help page, section menu, info window, the
// return from a child program) beside less's repaint of a page, wake-ups
// while waiting for a key, a whole-document find beside the bare scan of the
// same lines, the time from exec to the first full screen and the peak
// resident memory. Every figure is of the process this tool started (its pid).
//
// Usage: bench_beside_less [--smoke] [--reader PATH] [--less PATH] [--text FILE]
// --smoke (or any --benchmark_... option, as the benchmark runs pass): one
// size, short idle windows and few repeats, to show that the tool works.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/floors.h"
#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/linked_binding.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/machine.h"
#include "tests/terminal/vt_model.h"
#include "toolkit/keys.h"

#ifndef READER_PROGRAM
#define READER_PROGRAM "vardrel"
#endif
#ifndef DUMP_PROGRAM
#define DUMP_PROGRAM "dump_plain_lines"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// A measure that could not be made: said on standard error, and the run
// ends with exit code 1 after the table.
bool faults = false;
void Fault(const std::string& what) {
  std::fprintf(stderr, "bench_beside_less: %s\n", what.c_str());
  faults = true;
}

double MillisecondsSince(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Config {
  bool smoke = false;
  std::string reader = READER_PROGRAM;
  std::string less = "/usr/bin/less";
  std::string dump = DUMP_PROGRAM;
  std::string text;       // the reader's document as plain text, for less
  std::string help_text;  // HELP.DOC as plain text, for less
  int idle_seconds = 30;
  int startup_runs = 15;
  int find_runs = 5;
  int moves = 5;  // each move key is measured this many times, and averaged
  std::string only;  // one group of measures; empty: all
  bool Runs(const char* group) const { return only.empty() || only == group; }
};

// --- one program on a pseudo-terminal ------------------------------------

class PtyProgram {
 public:
  PtyProgram() = default;
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  ~PtyProgram() { Stop(); }

  bool Start(const std::vector<std::string>& argv, const std::string& term, int columns, int rows,
             const std::string& directory) {
    started_ = Clock::now();
    term_ = term;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    std::vector<std::string> env = {"TERM=" + term, "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "LESSHISTFILE=-",
                                    "SHELL=/bin/sh", "PATH=" + directory + ":/usr/bin:/bin"};
    if (const char* home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      if (::chdir(directory.c_str()) != 0) ::_exit(126);
      ::execve(args[0], args.data(), envp.data());
      ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  pid_t pid() const { return pid_; }
  const std::string& term() const { return term_; }
  Clock::time_point started() const { return started_; }
  Clock::time_point last_output() const { return last_output_; }
  bool ended() const { return ended_; }
  // Everything the program wrote since it started.
  const std::string& output() const { return output_; }

  // Sends bytes as the terminal would for keys, then collects the output
  // until it settles; returns what came.
  std::string Send(std::string_view bytes, int first_ms = 1500, int quiet_ms = 150) {
    Drain();
    const std::size_t from = output_.size();
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      }
    }
    Settle(first_ms, quiet_ms);
    return output_.substr(from);
  }

  // Waits for output, then until none has come for quiet_ms.
  void Settle(int first_ms = 2000, int quiet_ms = 150) {
    const std::size_t from = output_.size();
    ReadFor(first_ms, [&] { return output_.size() > from; });
    for (;;) {
      const std::size_t before = output_.size();
      ReadFor(quiet_ms, [&] { return output_.size() > before; });
      if (output_.size() == before || ended_) return;
    }
  }

  // Waits up to ms for text to appear in the output from `from` on.
  bool WaitFor(std::string_view text, std::size_t from, int ms) {
    return ReadFor(ms, [&] { return output_.find(text, from) != std::string::npos; });
  }

  // The terminal sends the cursor keys in their SS3 form once the program
  // asked for application cursor keys.
  bool application_cursor_keys() const {
    const std::size_t on = output_.rfind("\x1b[?1h");
    const std::size_t off = output_.rfind("\x1b[?1l");
    return on != std::string::npos && (off == std::string::npos || off < on);
  }

  // Ends the program (SIGTERM, then SIGKILL) and returns its resource use.
  std::optional<rusage> Stop() {
    if (pid_ <= 0) return std::nullopt;
    ::kill(pid_, SIGTERM);
    rusage usage{};
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    pid_t done = 0;
    while ((done = ::wait4(pid_, &status, WNOHANG, &usage)) == 0 && Clock::now() < deadline) {
      Drain();
      ::usleep(2000);
    }
    if (done == 0) {
      ::kill(pid_, SIGKILL);
      ::wait4(pid_, &status, 0, &usage);
    }
    pid_ = -1;
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    return usage;
  }

 private:
  void Drain() {
    ReadFor(0, [] { return false; });
  }

  template <typename Done>
  bool ReadFor(int ms, Done done) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      char buffer[65536];
      for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
          output_.append(buffer, static_cast<std::size_t>(n));
          last_output_ = Clock::now();
          continue;
        }
        if (n == 0 || (n < 0 && errno == EIO)) ended_ = true;
        break;
      }
      if (done()) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || ended_) return false;
      pollfd fd{master_, POLLIN, 0};
      ::poll(&fd, 1, static_cast<int>(left));
    }
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string output_;
  std::string term_;
  Clock::time_point started_;
  Clock::time_point last_output_;
};

// --- keys as a terminal sends them ------------------------------------------

enum class Key { Down, Up, PageDown, PageUp, Home, F1 };

// xterm's keys; tmux sends Home in its VT220 form.
std::string KeyBytes(Key key, bool application, std::string_view term = "xterm") {
  const std::string cursor = application ? "\x1bO" : "\x1b[";
  switch (key) {
    case Key::Down: return cursor + "B";
    case Key::Up: return cursor + "A";
    case Key::Home: return term.starts_with("tmux") ? "\x1b[1~" : cursor + "H";
    case Key::PageDown: return "\x1b[6~";
    case Key::PageUp: return "\x1b[5~";
    case Key::F1: return "\x1bOP";
  }
  return "";
}

std::size_t SendKey(PtyProgram& program, Key key) {
  return program.Send(KeyBytes(key, program.application_cursor_keys(), program.term())).size();
}

double MeanBytes(PtyProgram& program, Key key, int times) {
  std::size_t total = 0;
  for (int i = 0; i < times; ++i) total += SendKey(program, key);
  return static_cast<double>(total) / times;
}

// --- /proc figures of a started process -------------------------------------

long StatusField(pid_t pid, const char* name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string prefix = std::string(name) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  }
  return -1;
}

long WakeUps(pid_t pid) {
  return StatusField(pid, "voluntary_ctxt_switches") + StatusField(pid, "nonvoluntary_ctxt_switches");
}

// Nanoseconds the process has run on a processor.
long long RunNanoseconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  schedstat >> ns;
  return ns;
}

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// --- the table --------------------------------------------------------------

struct Row {
  std::string measure;
  double reader = NAN;
  double less = NAN;
  double goal = NAN;   // the highest ratio allowed; NaN: none
  double bound = NAN;  // the least bytes the change can take; NaN: none
  int decimals = 0;
};

std::string Number(double value, int decimals) {
  if (std::isnan(value)) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void PrintTable(const std::vector<Row>& rows, const Config& config) {
  std::printf("| measure | %s | less | ratio | goal | met | lower bound |\n",
              config.reader.substr(config.reader.rfind('/') + 1).c_str());
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    const double ratio = row.less > 0 ? row.reader / row.less : NAN;
    std::string met = "-";
    if (!std::isnan(row.goal)) {
      met = (!std::isnan(ratio) && ratio <= row.goal + 1e-9) || (row.less == 0 && row.reader == 0) ? "yes" : "NO";
    }
    std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", row.measure.c_str(), Number(row.reader, row.decimals).c_str(),
                Number(row.less, row.decimals).c_str(), Number(ratio, 2).c_str(),
                std::isnan(row.goal) ? "-" : ("<= " + Number(row.goal, 2)).c_str(), met.c_str(),
                Number(row.bound, 0).c_str());
  }
  std::fflush(stdout);
}

std::string Directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The reader's screen after all it wrote, as a VT terminal shows it.
std::optional<terminal_test::VtModel> ScreenOf(const PtyProgram& program, int columns, int rows) {
  terminal_test::VtModel vt(columns, rows);
  if (!vt.Apply(program.output())) {
    Fault("the reader's output is not understood: " + vt.error());
    return std::nullopt;
  }
  return vt;
}

// The least a page of new text can cost: the visible characters of each text
// row in UTF-8 and a cursor move to each row that holds any.
double PageLowerBound(const terminal_test::VtModel& vt, int rows) {
  double bytes = 0;
  for (int row = 1; row < rows - 1; ++row) {
    std::string text = vt.RowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) continue;
    bytes += static_cast<double>(text.size()) + 3 + std::to_string(row + 1).size();  // ESC [ row H
  }
  return bytes;
}

bool StartReader(PtyProgram& reader, const Config& config, const std::string& term, int columns, int rows) {
  if (!reader.Start({config.reader}, term, columns, rows, Directory(config.reader))) return false;
  reader.Settle(3000, 200);
  return !reader.ended();
}

bool StartLess(PtyProgram& less, const Config& config, const std::string& term, int columns, int rows) {
  if (!less.Start({config.less, config.text}, term, columns, rows, Directory(config.reader))) return false;
  less.Settle(3000, 200);
  return !less.ended();
}

// Line and page moves and Home, on a terminal of the given size and type.
void MeasureMoves(const Config& config, const std::string& term, int columns, int rows, std::vector<Row>& table) {
  PtyProgram reader;
  PtyProgram less;
  if (!StartReader(reader, config, term, columns, rows) || !StartLess(less, config, term, columns, rows)) {
    Fault("cannot start the programs on " + term);
    return;
  }
  reader.Send("\r");  // the first section, from the section menu
  const std::string where = std::to_string(columns) + "x" + std::to_string(rows) + " " + term + ": ";
  for (PtyProgram* p : {&reader, &less}) {
    SendKey(*p, Key::PageDown);
    SendKey(*p, Key::PageDown);
  }
  const auto both = [&](const std::string& name, Key key, double goal) {
    Row row{where + name};
    row.reader = MeanBytes(reader, key, config.moves);
    row.less = MeanBytes(less, key, config.moves);
    row.goal = goal;
    if (key == Key::PageDown) {
      if (auto vt = ScreenOf(reader, columns, rows)) row.bound = PageLowerBound(*vt, rows);
    }
    table.push_back(row);
  };
  const bool bce = term.find("xterm") != std::string::npos;
  both("bytes, line down", Key::Down, bce ? 1.25 : 1.3);
  both("bytes, line up", Key::Up, bce ? 1.25 : 1.3);
  both("bytes, page down", Key::PageDown, bce ? 1.0 : 1.3);
  both("bytes, page up", Key::PageUp, bce ? 1.0 : 1.3);
  Row home{where + "bytes, Home"};
  SendKey(reader, Key::PageDown);
  SendKey(less, Key::PageDown);
  home.reader = static_cast<double>(SendKey(reader, Key::Home));
  home.less = static_cast<double>(SendKey(less, Key::Home));
  table.push_back(home);
}

// Full repaints beside less's repaint of a page ('r'), and a child program.
void MeasureRepaints(const Config& config, const std::string& term, int columns, int rows, std::vector<Row>& table) {
  PtyProgram reader;
  PtyProgram less;
  if (!StartReader(reader, config, term, columns, rows) || !StartLess(less, config, term, columns, rows)) {
    Fault("cannot start the programs on " + term);
    return;
  }
  const std::string where = std::to_string(columns) + "x" + std::to_string(rows) + " " + term + ": ";
  reader.Send("\r");
  SendKey(less, Key::PageDown);
  SendKey(less, Key::Home);
  const double repaint = static_cast<double>(less.Send("r").size());
  const auto versus_repaint = [&](const std::string& name, std::string_view keys) {
    Row row{where + name};
    row.reader = static_cast<double>(reader.Send(keys).size());
    row.less = repaint;
    row.goal = 1.2;
    table.push_back(row);
  };
  table.push_back(Row{where + "bytes, less's repaint of a page (r)", NAN, repaint});
  // The help page beside less's own (h, closed with q), and beside less's
  // repaint of a page of the help text.
  const double help_open = static_cast<double>(reader.Send(KeyBytes(Key::F1, false)).size());
  const double help_close = static_cast<double>(reader.Send("\x1b").size());
  const double less_help_open = static_cast<double>(less.Send("h").size());
  const double less_help_close = static_cast<double>(less.Send("q").size());
  table.push_back(Row{where + "bytes, help page open (F1) / less's h", help_open, less_help_open, 1.2});
  table.push_back(Row{where + "bytes, help page closed / less's q after h", help_close, less_help_close, 1.2});
  PtyProgram help_text;
  if (help_text.Start({config.less, config.help_text}, term, columns, rows, Directory(config.reader))) {
    help_text.Settle(3000, 200);
    table.push_back(Row{where + "bytes, help page open (F1) / r of the help text", help_open,
                        static_cast<double>(help_text.Send("r").size())});
  }
  versus_repaint("bytes, section menu open (M) / r", "m");
  versus_repaint("bytes, section menu close (C) / r", "c");
  versus_repaint("bytes, info window open (I) / r", "i");
  versus_repaint("bytes, info window close / r", "\x1b");

  // A child program and back: X on the first page's run markers (three:
  // the picker), Enter on the first; Q ends the child; a key brings the
  // reader back. less: !pellune, Q, Return.
  reader.Send(KeyBytes(Key::Home, false));
  reader.Send("x");
  const std::string going = reader.Send("\r", 3000, 300);
  const std::string ending = reader.Send("q", 3000, 300);
  const std::string back = reader.Send(" ", 3000, 300);
  const std::string less_going = less.Send("!pellune\r", 3000, 300);
  const std::string less_ending = less.Send("q", 3000, 300);
  const std::string less_back = less.Send("\r", 3000, 300);
  table.push_back(Row{where + "bytes, to a child program (its first screen included)",
                      static_cast<double>(going.size()), static_cast<double>(less_going.size())});
  table.push_back(Row{where + "bytes, the child ends: its last bytes and the key prompt",
                      static_cast<double>(ending.size()), static_cast<double>(less_ending.size())});
  Row back_row{where + "bytes, the key after the child: the screen again / r"};
  back_row.reader = static_cast<double>(back.size());
  back_row.less = repaint;
  back_row.goal = 1.2;
  table.push_back(back_row);
  Row back_less{where + "bytes, the key after the child beside less's (Return after !)"};
  back_less.reader = static_cast<double>(back.size());
  back_less.less = static_cast<double>(less_back.size());
  back_less.goal = 1.2;
  table.push_back(back_less);
  // -P: back at once when the child ends.
  reader.Send("x");
  reader.Send(KeyBytes(Key::Down, false));
  reader.Send("\r", 3000, 300);
  Row no_pause{where + "bytes, a -P child ends: the screen again / r"};
  no_pause.reader = static_cast<double>(reader.Send("q", 3000, 300).size());
  no_pause.less = repaint;
  table.push_back(no_pause);
  if (reader.output().find("Press any key to return to text viewer") == std::string::npos) {
    Fault("the child program did not run from the reader");
  }
}

// Wake-ups while each waits for a key, all at once over one window.
void MeasureIdle(const Config& config, const std::string& term, std::vector<Row>& table) {
  struct Waiter {
    const char* name;
    std::vector<std::string> keys;
    PtyProgram program;
  };
  std::deque<Waiter> waiters;
  const auto add = [&](const char* name, std::vector<std::string> keys) {
    waiters.emplace_back();
    waiters.back().name = name;
    waiters.back().keys = std::move(keys);
  };
  add("key loop", {"\r"});
  add("section menu", {});
  add("help page", {"\r", KeyBytes(Key::F1, false)});
  add("info window", {"\r", "i"});
  add("prompt Text to find", {"\r", "f"});
  for (Waiter& w : waiters) {
    if (!StartReader(w.program, config, term, 80, 25)) return Fault("cannot start the reader");
    for (const std::string& k : w.keys) w.program.Send(k);
  }
  PtyProgram less;
  if (!StartLess(less, config, term, 80, 25)) return Fault("cannot start less");
  std::vector<long> before;
  for (Waiter& w : waiters) before.push_back(WakeUps(w.program.pid()));
  const long less_before = WakeUps(less.pid());
  std::vector<long long> cpu_before;
  for (Waiter& w : waiters) cpu_before.push_back(RunNanoseconds(w.program.pid()));
  ::sleep(static_cast<unsigned>(config.idle_seconds));
  const long less_wakeups = WakeUps(less.pid()) - less_before;
  for (std::size_t i = 0; i < waiters.size(); ++i) {
    Row row{"wake-ups over " + std::to_string(config.idle_seconds) + " s, waiting in the " + waiters[i].name};
    row.reader = static_cast<double>(WakeUps(waiters[i].program.pid()) - before[i]);
    row.less = static_cast<double>(less_wakeups);
    table.push_back(row);
    Row cpu{"CPU ms over " + std::to_string(config.idle_seconds) + " s, waiting in the " + waiters[i].name};
    cpu.reader = static_cast<double>(RunNanoseconds(waiters[i].program.pid()) - cpu_before[i]) / 1e6;
    cpu.decimals = 3;
    table.push_back(cpu);
  }
}

// The CPU one whole-document find of an absent word takes in the reader
// (from the key that starts it to its message), beside the same scan made
// here: every line read with GetLine, upper-cased and searched.
constexpr std::string_view AbsentWord = "ZQXJW";

// The bare scan, in CPU milliseconds: the best of `runs`.
double BareScanMilliseconds(int runs) {
  static const bool loaded = [] {
    app::ResetFloors();
    if (!app::StartFloors({.load_image = document::LinkedDocumentPieces(), .arguments = {"VARDREL"}})) return false;
    document::Display().TotalLines = document::LineCount();
    return true;
  }();
  if (!loaded) return NAN;
  const platform::String key(AbsentWord);
  double best = NAN;
  for (int run = 0; run < runs; ++run) {
    timespec start{}, end{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    int found = 0;
    for (std::uint16_t line = 1; line <= document::Display().TotalLines; ++line) {
      document::GetLine(line, document::LineBuf(), false);
      found += toolkit::UpperCase(document::LineBuf()).View().find(key.View()) != std::string_view::npos;
    }
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    if (found != 0) return NAN;
    const double ms = static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
                      static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
    best = std::isnan(best) ? ms : std::min(best, ms);
  }
  return best;
}

// Each find beside bare scans made just before it, so that both meet the
// machine in the same state; the best of each, since other work on the
// machine only ever adds time.
void MeasureFind(const Config& config, const std::string& term, std::vector<Row>& table) {
  PtyProgram reader;
  if (!StartReader(reader, config, term, 80, 25)) return Fault("cannot start the reader");
  reader.Send("\r");
  double find = NAN;
  double scan = NAN;
  for (int run = 0; run < config.find_runs; ++run) {
    reader.Send("f");
    reader.Send(AbsentWord);
    reader.Send("\r");  // the text; the global question follows
    const double bare = BareScanMilliseconds(3);
    scan = std::isnan(scan) ? bare : std::min(scan, bare);
    const long long cpu_before = RunNanoseconds(reader.pid());
    const std::size_t from = reader.output().size();
    reader.Send("\r", 0, 0);  // global: the search starts
    if (!reader.WaitFor("unsuccessful", from, 5000)) {
      Fault("the find did not end with its message");
      return;
    }
    ::usleep(20000);
    const double ms = static_cast<double>(RunNanoseconds(reader.pid()) - cpu_before) / 1e6;
    find = std::isnan(find) ? ms : std::min(find, ms);
    reader.Settle(2500, 200);  // the message's 1.5 s and the frame rows again
  }
  Row row{"ms of CPU, whole-document find of an absent word (best of " + std::to_string(config.find_runs) +
          "), beside the bare scan in the less column"};
  row.reader = find;
  row.less = scan;
  row.goal = 1.5;
  row.decimals = 2;
  table.push_back(row);
}

// From exec to the last byte of the first full screen, and the peak
// resident memory of such a run.
void MeasureStart(const Config& config, const std::string& term, std::vector<Row>& table) {
  struct Figures {
    std::vector<double> ms, cpu_ms, kb, faults;
  } reader, less;
  for (int run = 0; run < config.startup_runs; ++run) {
    for (bool is_reader : {true, false}) {
      PtyProgram p;
      const bool ok = is_reader ? StartReader(p, config, term, 80, 25) : StartLess(p, config, term, 80, 25);
      if (!ok) return Fault("cannot start the programs");
      Figures& f = is_reader ? reader : less;
      f.ms.push_back(MillisecondsSince(p.started(), p.last_output()));
      f.cpu_ms.push_back(static_cast<double>(RunNanoseconds(p.pid())) / 1e6);  // it waits for a key by now
      // The peak of the program's own memory: ru_maxrss would also count this
      // tool's pages that the child held before its exec.
      f.kb.push_back(static_cast<double>(StatusField(p.pid(), "VmHWM")));
      const auto usage = p.Stop();
      if (!usage) return Fault("no resource use of a started program");
      f.faults.push_back(static_cast<double>(usage->ru_minflt));
    }
  }
  const auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  const std::string of = " of " + std::to_string(config.startup_runs) + ")";
  table.push_back(Row{"ms from exec to the first full screen (best" + of, best(reader.ms), best(less.ms), 1.0, NAN, 2});
  table.push_back(Row{"ms from exec to the first full screen (median" + of, Median(reader.ms), Median(less.ms), 1.0,
                      NAN, 2});
  table.push_back(Row{"ms of CPU by the first full screen (median" + of, Median(reader.cpu_ms), Median(less.cpu_ms),
                      NAN, NAN, 2});
  table.push_back(Row{"kB peak resident memory (median" + of, Median(reader.kb), Median(less.kb), 1.0});
  table.push_back(Row{"page faults of a start (median" + of, Median(reader.faults), Median(less.faults)});
}

// The document as less is given it: dump_plain_lines's text.
bool WritePlainText(const std::string& dump_program, const std::string& path) {
  const std::string command = "'" + dump_program + "' > '" + path + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Config config;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--smoke" || arg.starts_with("--benchmark_")) {
      config.smoke = true;
    } else if (arg == "--reader" && i + 1 < argc) {
      config.reader = argv[++i];
    } else if (arg == "--less" && i + 1 < argc) {
      config.less = argv[++i];
    } else if (arg == "--text" && i + 1 < argc) {
      config.text = argv[++i];
    } else if (arg == "--only" && i + 1 < argc) {
      config.only = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--smoke] [--only moves|repaints|find|idle|start] [--reader PATH] [--less PATH] "
                   "[--text FILE]\n",
                   argv[0]);
      return 2;
    }
  }
  if (::access(config.less.c_str(), X_OK) != 0 || ::access(config.reader.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "%s: needs %s and %s\n", argv[0], config.reader.c_str(), config.less.c_str());
    return 77;
  }
  if (config.smoke) {
    config.idle_seconds = 1;
    config.startup_runs = 2;
    config.find_runs = 1;
    config.moves = 1;
  }
  std::string scratch;
  if (config.text.empty()) {
    char pattern[] = "/tmp/bench_beside_less_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    scratch = pattern;
    config.text = scratch + "/plain.txt";
    if (!WritePlainText(config.dump, config.text)) {
      std::fprintf(stderr, "%s did not write the text\n", config.dump.c_str());
      return 1;
    }
  }
  if (scratch.empty()) {
    char pattern[] = "/tmp/bench_beside_less_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    scratch = pattern;
  }
  config.help_text = scratch + "/help.txt";
  {
    std::ifstream in(Directory(config.reader) + "/HELP.DOC", std::ios::binary);
    std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::erase(help, '\r');
    std::ofstream(config.help_text, std::ios::binary) << help;
  }
  ::signal(SIGPIPE, SIG_IGN);

  std::vector<Row> table;
  const std::vector<std::pair<int, int>> sizes =
      config.smoke ? std::vector<std::pair<int, int>>{{80, 25}} : std::vector<std::pair<int, int>>{{80, 25}, {80, 50}};
  if (config.Runs("moves")) {
    for (const char* term : {"xterm-256color", "tmux-256color"}) {
      for (auto [columns, rows] : sizes) MeasureMoves(config, term, columns, rows, table);
    }
  }
  if (config.Runs("repaints")) {
    for (auto [columns, rows] : sizes) MeasureRepaints(config, "xterm-256color", columns, rows, table);
    if (!config.smoke) MeasureRepaints(config, "tmux-256color", 80, 25, table);
  }
  if (config.Runs("find")) MeasureFind(config, "xterm-256color", table);
  if (config.Runs("idle")) MeasureIdle(config, "xterm-256color", table);
  if (config.Runs("start")) MeasureStart(config, "xterm-256color", table);
  PrintTable(table, config);

  if (config.text.rfind(scratch, 0) == 0) std::remove(config.text.c_str());
  std::remove(config.help_text.c_str());
  ::rmdir(scratch.c_str());
  return faults ? 1 : 0;
}

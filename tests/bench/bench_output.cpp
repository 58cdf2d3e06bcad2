// T and P over the whole main index, each beside an in-process copy of the
// same bytes through the same kind of writes (the run time's text file
// writes its 1,024-byte buffer with one write each); the goal is to stay
// within 5x of that copy.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "app/floors.h"
#include "document/binding.h"
#include "document/display_state.h"
#include "document/linked_binding.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "output/print.h"
#include "output/send_file.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/printer_port.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/machine.h"
#include "platform/runtime/console.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/runtime.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"

namespace {

// A scratch directory of the run's own, removed when the benchmarks end.
const std::string& WorkDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench_output_XXXXXX").string();
    // mkdtemp overwrites the X's of pattern in place, so the value returned is the directory
    // really made. On failure the name is empty, which LoadVardrel turns into a skipped benchmark.
    return std::string(mkdtemp(pattern.data()) != nullptr ? pattern : "");
  }();
  return dir;
}

// The empty check keeps remove_all from running when no directory could be made. The error_code
// overload reports a failure there instead of throwing, so cleanup does not end the program.
void RemoveWorkDir() {
  std::error_code ignored;
  if (!WorkDir().empty()) std::filesystem::remove_all(WorkDir(), ignored);
}

// Both paths are meaningful only when WorkDir is not empty; the benchmarks call LoadVardrel, which
// checks that, before they use either.
std::string SentPath() { return WorkDir() + "/sent.txt"; }
std::string PrinterPath() { return WorkDir() + "/lpt1.out"; }

bool LoadVardrel() {
  // Runs once per process, on the first benchmark that asks, and keeps its result: after a failure
  // each later caller skips as well.
  static bool loaded = [] {
    if (WorkDir().empty()) return false;
    app::ResetFloors();
    if (!app::StartFloors({.load_image = document::LinkedDocumentPieces(), .arguments = {"VARDREL"}})) return false;
    document::DisplayState& display = document::Display();
    display.TotalLines = document::LineCount();
    display.MarginText = std::string(document::LeftMargin(), ' ');
    display.CurrentColours = {0x07, 0x0E, 0x0A, 0x0F, 0x70};
    frame::Screen().MessageAttr = 0x1F;
    // The printer is bound to the file before the channel is started, so the print benchmark can
    // read its output size from PrinterPath.
    platform::Settings().printer = "file:" + PrinterPath();
    platform::StartPrinterChannel();
    platform::IOResult();
    return true;
  }();
  return loaded;
}

// Queues a key with scan code 0; the keys must be queued before the call that is to read them.
void Key(char ch) { platform::ScriptKey(static_cast<std::uint8_t>(ch), 0); }

// Queues the answers first, then runs the send that takes them. The number of keys depends on the
// disk: the first send finds no file and gets two keys, a later one finds the earlier result and
// gets 'o' as a third.
void SendOnce() {
  output::SetSendFileName(SentPath());
  Key('w');
  Key('\r');
  if (std::filesystem::exists(SentPath())) Key('o');
  output::SendToFile();
}

void BM_SendWholeDocumentToFile(benchmark::State& state) {
  if (!LoadVardrel()) return state.SkipWithError("document not loaded");
  for (auto _ : state) SendOnce();
  const auto bytes = std::filesystem::file_size(SentPath());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SendWholeDocumentToFile)->Unit(benchmark::kMillisecond);

void BM_PrintWholeDocumentToFileBoundLpt1(benchmark::State& state) {
  if (!LoadVardrel()) return state.SkipWithError("document not loaded");
  std::uintmax_t bytes = 0;
  int writes = 0;
  for (auto _ : state) {
    // Emptied before each print, so that the size read afterwards is that of one print and not a
    // running sum. The first pass may find no file yet.
    if (std::filesystem::exists(PrinterPath())) std::filesystem::resize_file(PrinterPath(), 0);
    for (char ch : {'h', 'w', '\r', '\r', '\r'}) Key(ch);
    // The write count runs on across prints, so the difference over the call gives the writes of
    // this pass; the counters report the last pass.
    const int writes_before = platform::PrinterWriteCount();
    output::PrintDocument();
    writes = platform::PrinterWriteCount() - writes_before;
    bytes = std::filesystem::file_size(PrinterPath());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // The goal: LPT1 written in blocks of 4 KB at least.
  state.counters["lpt1_writes"] = writes;
  // For example, 40,960 bytes in 10 writes give 4,096 a write; with no writes the counter is 0
  // instead of a division by zero.
  state.counters["bytes_per_write"] = writes > 0 ? static_cast<double>(bytes) / writes : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PrintWholeDocumentToFileBoundLpt1)->Unit(benchmark::kMillisecond);

// The sent document's bytes written to a new file in 1,024-byte writes, as
// the text file writes its buffer: what the send costs beyond the writes.
void BM_InProcessCopyOfTheSameBytes(benchmark::State& state) {
  if (!LoadVardrel()) return state.SkipWithError("document not loaded");
  // Under a filter the send benchmark may not have run, so the file is made here, outside the
  // timed loop.
  if (!std::filesystem::exists(SentPath())) SendOnce();
  std::ifstream in(SentPath(), std::ios::binary);
  // The extra parentheses around the first iterator make this a variable; without them it would be
  // parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string target = WorkDir() + "/copy.txt";
  constexpr std::size_t Piece = 1024;
  for (auto _ : state) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return state.SkipWithError("cannot create the copy");
    for (std::size_t at = 0; at < bytes.size(); at += Piece) {
      // The last piece may be shorter: 2,500 bytes go out as 1,024, 1,024 and 452.
      const std::size_t count = std::min(Piece, bytes.size() - at);
      if (::write(fd, bytes.data() + at, count) != static_cast<ssize_t>(count)) {
        ::close(fd);
        return state.SkipWithError("short write");
      }
    }
    ::close(fd);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_InProcessCopyOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the scratch directory can be removed after the
// last benchmark.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveWorkDir();
  return 0;
}

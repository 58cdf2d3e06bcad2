// T and P over the whole main index, each against cp of a file of the same
// size in the same run; the goal is to stay within 5x of cp.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/linked_binding.h"
#include "document/view_state.h"
#include "output/print.h"
#include "output/send_file.h"
#include "platform/runtime/console.h"
#include "platform/dos/dos_memory.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/printer_port.h"
#include "platform/machine/machine.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/runtime.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"
#include "frame/dialogs.h"
#include "frame/screen.h"

extern char** environ;

namespace {

const std::string& WorkDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/bench_output_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return dir;
}

std::string SentPath() { return WorkDir() + "/sent.txt"; }
std::string PrinterPath() { return WorkDir() + "/lpt1.out"; }

bool LoadVardrel() {
  static bool loaded = [] {
    platform::ResetMachine();
    platform::StartConsole();
    toolkit::InitVideoUnit();
    toolkit::InitRegionsUnit();
    toolkit::InitKeysUnit();
    document::PlaceLinkedDocument();
    if (!platform::SetUpProgramMemory("C:\\VARDREL.EXE", "", {})) return false;
    if (!document::BindLinkedDocument()) return false;
    document::DisplayState& display = document::Display();
    display.TotalLines = document::LineCount();
    display.MarginText = std::string(document::LeftMargin(), ' ');
    display.CurrentColours = {0x07, 0x0E, 0x0A, 0x0F, 0x70};
    frame::Screen().MessageAttr = 0x1F;
    platform::Settings().printer = "file:" + PrinterPath();
    platform::StartPrinterChannel();
    platform::IOResult();
    return true;
  }();
  return loaded;
}

void Key(char ch) { platform::ScriptKey(static_cast<std::uint8_t>(ch), 0); }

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
    if (std::filesystem::exists(PrinterPath())) std::filesystem::resize_file(PrinterPath(), 0);
    for (char ch : {'h', 'w', '\r', '\r', '\r'}) Key(ch);
    const int writes_before = platform::PrinterWriteCount();
    output::PrintDocument();
    writes = platform::PrinterWriteCount() - writes_before;
    bytes = std::filesystem::file_size(PrinterPath());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // The goal: LPT1 written in blocks of 4 KB at least.
  state.counters["lpt1_writes"] = writes;
  state.counters["bytes_per_write"] = writes > 0 ? static_cast<double>(bytes) / writes : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PrintWholeDocumentToFileBoundLpt1)->Unit(benchmark::kMillisecond);

// cp of a file as large as the sent document, as a process like any user's cp.
void BM_CpOfTheSameSize(benchmark::State& state) {
  if (!LoadVardrel()) return state.SkipWithError("document not loaded");
  if (!std::filesystem::exists(SentPath())) SendOnce();
  const std::string source = WorkDir() + "/source.txt";
  const std::string target = WorkDir() + "/copy.txt";
  std::filesystem::copy_file(SentPath(), source, std::filesystem::copy_options::overwrite_existing);
  std::string cp = "cp";
  std::string from = source;
  std::string to = target;
  char* argv[] = {cp.data(), from.data(), to.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) return state.SkipWithError("no cp");
    int status = 0;
    waitpid(pid, &status, 0);
  }
  const auto bytes = std::filesystem::file_size(target);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CpOfTheSameSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

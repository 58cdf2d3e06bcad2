// Find reads every line as plain text, upper-cases it and searches it; the
// goal is to stay within 3x of searching text that is already expanded. The
// scan alone leaves out what the program's find also does: the progress on
// the status row and the key test, with a screen flush, every 80 lines;
// BM_FindInProgram is the find as the user gets it, from the key to the
// status row.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/floors.h"
#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/linked_binding.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/recorder.h"
#include "tests/viewer/fixture.h"
#include "toolkit/keys.h"
#include "toolkit/video.h"
#include "viewer/find.h"
#include "viewer/keyloop.h"
#include "viewer/start.h"

namespace {

constexpr std::string_view Key = "ZQXJW";  // in no line: every line is searched

bool LoadVardrel() {
  static bool loaded = [] {
    app::ResetFloors();
    if (!app::StartFloors({.load_image = document::LinkedDocumentPieces(), .arguments = {"VARDREL"}})) return false;
    document::Display().TotalLines = document::LineCount();
    document::Display().CurrentColours = {0x07, 0x0E, 0x0A, 0x0F, 0x70};
    return true;
  }();
  return loaded;
}

void BM_FindScan(benchmark::State& state) {
  if (!LoadVardrel()) return state.SkipWithError("document not loaded");
  const std::uint16_t total = document::Display().TotalLines;
  const platform::String key(Key);
  for (auto _ : state) {
    int found = 0;
    for (std::uint16_t line = 1; line <= total; ++line) {
      document::GetLine(line, document::LineBuf(), false);
      const platform::String upper = toolkit::UpperCase(document::LineBuf());
      found += upper.View().find(key.View()) != std::string_view::npos;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["lines"] = total;
}
BENCHMARK(BM_FindScan);

// The line reading alone, to tell its share of the scan from the upper-casing.
void BM_GetLineOnly(benchmark::State& state) {
  if (!LoadVardrel()) return state.SkipWithError("document not loaded");
  const std::uint16_t total = document::Display().TotalLines;
  for (auto _ : state) {
    for (std::uint16_t line = 1; line <= total; ++line) {
      document::GetLine(line, document::LineBuf(), false);
      benchmark::DoNotOptimize(document::LineBuf().Data());
    }
  }
}
BENCHMARK(BM_GetLineOnly);

void BM_PlainSearchOfExpandedText(benchmark::State& state) {
  if (!LoadVardrel()) return state.SkipWithError("document not loaded");
  const std::uint16_t total = document::Display().TotalLines;
  std::vector<std::string> texts;
  for (std::uint16_t line = 1; line <= total; ++line) {
    document::GetLine(line, document::LineBuf(), false);
    texts.push_back(toolkit::UpperCase(document::LineBuf()).Str());
  }
  for (auto _ : state) {
    int found = 0;
    for (const std::string& text : texts) found += text.find(Key) != std::string::npos;
    benchmark::DoNotOptimize(found);
  }
  state.counters["lines"] = total;
}
BENCHMARK(BM_PlainSearchOfExpandedText);

void BM_RedrawText48Rows(benchmark::State& state) {
  if (!LoadVardrel()) return state.SkipWithError("document not loaded");
  document::Display().ScreenRows = 50;
  const std::uint16_t top = document::Display().TotalLines > 100 ? 50 : 1;
  document::SetTopLine(top);
  for (auto _ : state) {
    document::RedrawText();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RedrawText48Rows)->Unit(benchmark::kMicrosecond);

// The viewer started on the main index as the program starts (every module,
// the headless terminal, which renders each flush as the user's terminal
// would be sent it), its menu left for the first section.
bool StartViewerOnVardrel() {
  app::ResetFloors();
  if (!app::StartFloors({.load_image = document::LinkedDocumentPieces(), .arguments = {"VARDREL"}})) return false;
  platform::ScriptKey(13, 0x1C);  // the menu's first item
  viewer::InitViewer();
  return true;
}

// F, a word in no line, Enter for the text and Enter for the offered global
// range: the key loop runs the find over every line and shows the failure
// on the status row; then Q ends the loop.
void BM_FindInProgram(benchmark::State& state) {
  if (!StartViewerOnVardrel()) return state.SkipWithError("document not loaded");
  platform::SetKeyStarvedHandler([] {
    platform::ScriptKey('q', 0);
    return true;
  });
  for (auto _ : state) {
    viewer::testing::Script({viewer::testing::Plain('f')});
    viewer::testing::ScriptString(std::string(Key) + "\r\r");
    viewer::RunKeyLoop();
  }
  platform::SetKeyStarvedHandler(nullptr);
  // Each miss shows its message for 1.5 s, which the headless terminal counts instead of waiting.
  const long paused = platform::terminal::HeadlessTerminal().PausedMilliseconds();
  if (viewer::Search().SearchText.Str() != Key || paused < 1500L * static_cast<long>(state.iterations())) {
    state.SkipWithError("the find did not run to its failure message");
  }
  state.counters["lines"] = document::Display().TotalLines;
}
// Last: it starts the whole viewer on a machine of its own.
BENCHMARK(BM_FindInProgram)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

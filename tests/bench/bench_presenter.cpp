// Bytes and time of the presenter's frames: a full coloured 80x50 frame, a
// full 80x25 repaint, a page down, one changed row, and a one-row scroll of a
// 48-row region, on a terminal without bce and rep and (xterm:1) on one with
// both. The byte counts are reported as counters ("bytes").
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/renderer.h"

namespace {

using platform::terminal::Frame;
using platform::terminal::RenderFrame;
using platform::terminal::RenderOptions;
using platform::terminal::ScreenState;
using platform::terminal::ScrollNote;

struct Page {
  explicit Page(int rows) : cells(static_cast<std::size_t>(rows) * 160) {
    state.rows = rows;
    state.cells = cells.data();
    state.cursor_hidden = true;
    state.blink_enabled = false;
  }
  void Put(int row, int column, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size() && column + i < 80; ++i) {
      cells[(row * 80 + column + i) * 2] = static_cast<std::uint8_t>(text[i]);
      cells[(row * 80 + column + i) * 2 + 1] = attr;
    }
  }
  std::vector<std::uint8_t> cells;
  ScreenState state;
};

// A page as the viewer shows it: title row, text with some bold and
// underlined words, status row.
void FillViewerPage(Page& page, int first_line) {
  const int rows = page.state.rows;
  page.Put(0, 0, std::string(80, ' '), 0x70);
  page.Put(0, 2, "Vardrel  -  Index of articles 1984-1994", 0x70);
  for (int r = 1; r < rows - 1; ++r) {
    const int line = first_line + r;
    page.Put(r, 0, std::string(80, ' '), 0x1E);
    std::string text = "  " + std::to_string(line) + "  Article title number " + std::to_string(line * 7 % 1000) +
                       ", issue " + std::to_string(line % 12 + 1) + "/19" + std::to_string(84 + line % 10) +
                       ", page " + std::to_string(line % 200);
    page.Put(r, 0, text, 0x1E);
    if (line % 3 == 0) page.Put(r, 8, "Bold", 0x1F);
    if (line % 5 == 0) page.Put(r, 30, "underlined", 0x1B);
  }
  page.Put(rows - 1, 0, std::string(80, ' '), 0x70);
  page.Put(rows - 1, 1, "Line 1234 of 16800   7%   Section: Hardware reviews", 0x70);
}

// Every cell another colour pair and glyph: the costliest full frame.
void FillColouredCells(Page& page) {
  for (int r = 0; r < page.state.rows; ++r)
    for (int c = 0; c < 80; ++c) {
      page.cells[(r * 80 + c) * 2] = static_cast<std::uint8_t>(0xB0 + (r + c) % 48);
      page.cells[(r * 80 + c) * 2 + 1] = static_cast<std::uint8_t>((r * 80 + c) * 37 % 256);
    }
}

// A terminal that declares neither bce nor rep, or (xterm) both.
RenderOptions Options(int rows, bool xterm = false) {
  RenderOptions options;
  options.terminal_columns = 80;
  options.terminal_rows = rows;
  if (xterm) options.caps = platform::terminal::XtermCapabilities();
  return options;
}

void FullFrameColoured80x50(benchmark::State& state) {
  Page page(50);
  FillColouredCells(page);
  std::size_t bytes = 0;
  for (auto _ : state) {
    Frame frame;
    bytes = RenderFrame(frame, page.state, {}, Options(50)).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(FullFrameColoured80x50);

void FullRepaint80x25(benchmark::State& state) {
  Page page(25);
  FillViewerPage(page, 100);
  std::size_t bytes = 0;
  for (auto _ : state) {
    Frame frame;
    bytes = RenderFrame(frame, page.state, {}, Options(25, state.range(0) != 0)).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(FullRepaint80x25)->ArgName("xterm")->Arg(0)->Arg(1);

// Page down: every text row another line.
void PageDown80x25(benchmark::State& state) {
  Page page(25);
  int first = 100;
  FillViewerPage(page, first);
  Frame frame;
  RenderFrame(frame, page.state, {}, Options(25, state.range(0) != 0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    first += 23;
    FillViewerPage(page, first);
    bytes = RenderFrame(frame, page.state, {}, Options(25, state.range(0) != 0)).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(PageDown80x25)->ArgName("xterm")->Arg(0)->Arg(1);

void OneChangedRow(benchmark::State& state) {
  Page page(25);
  FillViewerPage(page, 100);
  Frame frame;
  RenderFrame(frame, page.state, {}, Options(25));
  std::size_t bytes = 0;
  int flip = 0;
  for (auto _ : state) {
    page.Put(24, 1, flip++ % 2 ? "Line 1235 of 16800   7%" : "Line 1234 of 16800   7%", 0x70);
    page.Put(12, 0, std::string(80, ' '), 0x1E);
    page.Put(12, 0, flip % 2 ? "  A changed row of text, with other words in it" : "  The row as it was before", 0x1E);
    bytes = RenderFrame(frame, page.state, {}, Options(25)).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(OneChangedRow);

void OneRowScrollOf48RowRegion(benchmark::State& state) {
  Page page(50);
  int top_line = 100;
  FillViewerPage(page, top_line);
  Frame frame;
  RenderFrame(frame, page.state, {}, Options(50, state.range(0) != 0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    // What the console's delete line does to the text window, then the new bottom row.
    ++top_line;
    std::memmove(&page.cells[1 * 160], &page.cells[2 * 160], 47 * 160);
    Page fresh(50);
    FillViewerPage(fresh, top_line);
    std::memcpy(&page.cells[48 * 160], &fresh.cells[48 * 160], 160);
    const ScrollNote scroll{1, 48, 1};
    bytes = RenderFrame(frame, page.state, {&scroll, 1}, Options(50, state.range(0) != 0)).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(OneRowScrollOf48RowRegion)->ArgName("xterm")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

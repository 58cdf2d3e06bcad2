// The goals a benchmark program states, held against what its run measured:
// after the usual table, one line a goal with the figure and whether it is
// met ("-" when the run did not measure it, for example under a filter).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_goals {

class Reporter : public benchmark::ConsoleReporter {
 public:
  // Colours on a terminal only, as the library's own console table.
  Reporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || run.real_accumulated_time <= 0) continue;
      Measured& measured = measured_[run.benchmark_name()];
      measured.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      for (const auto& [name, counter] : run.counters) measured.counters[name] = counter.value;
    }
  }

  // Seconds of one iteration; NaN when the benchmark did not run.
  double Seconds(const std::string& benchmark) const {
    const auto it = measured_.find(benchmark);
    return it == measured_.end() ? NAN : it->second.seconds;
  }

  double Counter(const std::string& benchmark, const std::string& counter) const {
    const auto it = measured_.find(benchmark);
    if (it == measured_.end()) return NAN;
    const auto value = it->second.counters.find(counter);
    return value == it->second.counters.end() ? NAN : value->second;
  }

 private:
  struct Measured {
    double seconds = NAN;
    std::map<std::string, double> counters;
  };
  std::map<std::string, Measured> measured_;
};

// The benchmarks the command line asks for, reported through reporter;
// false when an argument is not understood.
inline bool RunBenchmarks(int argc, char** argv, Reporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}

// "goal: <what> at most <limit><unit>: <figure><unit>, met" (or NOT MET).
inline void PrintGoal(const std::string& what, double figure, bool at_most, double limit, const char* unit) {
  std::printf("goal: %s %s %g%s: ", what.c_str(), at_most ? "at most" : "at least", limit, unit);
  if (std::isnan(figure)) {
    std::printf("not measured in this run\n");
    return;
  }
  const bool met = at_most ? figure <= limit : figure >= limit;
  std::printf("%.2f%s, %s\n", figure, unit, met ? "met" : "NOT MET");
}

// The time of `benchmark` as a multiple of that of `base`, at most `limit` times.
inline void PrintRatioGoal(const Reporter& reporter, const std::string& what, const std::string& benchmark,
                           const std::string& base, double limit) {
  PrintGoal(what, reporter.Seconds(benchmark) / reporter.Seconds(base), true, limit, "x");
}

}  // namespace bench_goals

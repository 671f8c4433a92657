// orvo_bench: download times against the time the line itself needs, on the simulated camera.
//   orvo_bench            the full cases (about a minute)
//   orvo_bench --smoke    a cut-down run of the same paths (a few seconds)
// Exits 0 when every download succeeded and the camera holds what was sent.
#include <algorithm>
#include <iostream>
#include <string_view>

#include "bench/bench_cases.h"
#include "bench/result_table.h"
#include "download_tool/timer_slack.h"

int main(int argc, char** argv) {
  const bool smoke = argc == 2 && std::string_view(argv[1]) == "--smoke";
  if (argc > 2 || (argc == 2 && !smoke)) {
    std::cerr << "usage: orvo_bench [--smoke]\n";
    return 2;
  }
  // As the program does. The simulated line also paces byte by byte with sleeps; the default
  // 50 us timer slack would stretch every byte by more than half its time at 115200.
  UseLeastTimerSlack();
  std::vector<bench::Measurement> rows;
  for (const bench::DownloadCase& c : smoke ? bench::SmokeCases() : bench::FullCases()) {
    rows.push_back(bench::RunCase(c));
  }
  bench::PrintTable(std::cout, rows);
  const bool allOk = std::all_of(rows.begin(), rows.end(),
                                 [](const bench::Measurement& m) { return m.failure.empty(); });
  return allOk ? 0 : 1;
}

/*
 * Prints the measurements as a fixed-width text table: a header line, then one line per row.
 * Numbers are formatted to strings first, so every column uses the same %s layout.
 */
#include "bench/result_table.h"

#include <cstdio>
#include <string>

namespace bench {
namespace {

// snprintf truncates anything longer than 199 characters instead of writing past the buffer.
std::string Format(const char* format, auto... values) {
  char text[200];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

constexpr const char* kRowFormat = "%-32s %-7s %9s %10s %10s %9s %9s %10s %11s %9s  %s\n";

}  // namespace

void PrintTable(std::ostream& out, const std::vector<Measurement>& rows) {
  out << Format(kRowFormat, "case", "line", "wall s", "to cam B", "from cam B", "line s",
                "pauses s", "wall/line", "wall/(l+p)", "us/B in", "result");
  for (const Measurement& m : rows) {
    // Each inner Format returns a temporary whose c_str stays valid until the end of the full
    // expression, which covers the outer call.
    out << Format(kRowFormat, m.name.c_str(), m.paced ? "paced" : "unpaced",
                  Format("%.3f", m.wallSeconds).c_str(), std::to_string(m.toCamera).c_str(),
                  std::to_string(m.fromCamera).c_str(), Format("%.3f", m.lineSeconds).c_str(),
                  Format("%.3f", m.fixedPauseSeconds).c_str(), Format("%.2f", m.Ratio()).c_str(),
                  Format("%.2f", m.RatioWithPauses()).c_str(),
                  m.paced ? Format("%.1f", m.writeByteMicros).c_str() : "-",
                  m.failure.empty() ? "ok" : m.failure.c_str());
  }
}

}  // namespace bench

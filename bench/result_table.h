// The table orvo_bench prints: one row a case.
#pragma once

#include <ostream>
#include <vector>

#include "bench/download_case.h"

namespace bench {

void PrintTable(std::ostream& out, const std::vector<Measurement>& rows);

}  // namespace bench

// The caller's bytes through the cursor-report filter, with the ANSI check's start of a
// report wherever the input's control bytes say: typing comes out, reports do not.
#include <string>

#include "door/cursor_report.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trivarch;
  CursorReportFilter filter;
  std::string typed;
  for (std::size_t i = 0; i < size; ++i) {
    // 0xFF stands for the moment the ANSI check sees a report's "[".
    if (data[i] == 0xFF) {
      filter.ReportStarted();
      continue;
    }
    if (filter.PassesStraight(data[i])) {
      typed += static_cast<char>(data[i]);
    } else {
      typed += filter.Take(data[i]);
    }
  }
  return 0;
}

// The entry of the benchmark binary (the benchmark library is linked without its own main).
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();

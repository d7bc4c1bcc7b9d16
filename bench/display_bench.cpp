// Display path: refresh and flush costs beside a plain frame copy.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();

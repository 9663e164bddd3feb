#pragma once
// What the benchmarks that time SQLite beside our own code share: one whole
// pass over a prepared query's rows, timed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace bench {

// Seconds for one pass over every row the query gives, each row's first
// column read; `rows` is how many there were. The query is reset for the next.
inline double TimeQueryPass(sqlite3_stmt* query, long* rows) {
  const auto start = std::chrono::steady_clock::now();
  *rows = 0;
  while (sqlite3_step(query) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
    ++*rows;
  }
  sqlite3_reset(query);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench

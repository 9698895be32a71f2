#pragma once
// A broken rule found by a fuzz target: say which, then abort, so libFuzzer
// keeps the input that led here as a crash.

#include <cstdio>
#include <cstdlib>

#define WB_FUZZ_CHECK(condition, ...)                                   \
  do {                                                                  \
    if (!(condition)) {                                                 \
      std::fprintf(stderr, "%s:%d: broken rule: ", __FILE__, __LINE__); \
      std::fprintf(stderr, __VA_ARGS__);                                \
      std::fputc('\n', stderr);                                         \
      std::abort();                                                     \
    }                                                                   \
  } while (false)

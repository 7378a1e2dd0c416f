#pragma once
// A property a fuzz target checks: a broken one stops the run with the input saved.
#include <cstdio>
#include <cstdlib>

#define ZORVAN_FUZZ_CHECK(condition)                                                   \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "property broken at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (false)

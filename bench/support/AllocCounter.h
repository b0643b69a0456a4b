#pragma once
// Counts every heap allocation of this process (benchmarks only): linking AllocCounter.cpp
// defines the malloc family (malloc, calloc, realloc, reallocarray, aligned_alloc, posix_memalign,
// memalign, valloc, pvalloc) over glibc's own entry points, so SQLite's and every other library's
// calls are seen, and routes every operator new form (plain, nothrow, array, aligned) through it.
#include <cstdint>

namespace sc::bench {

// What AllocationCount covers, for the benches' printed headers.
inline constexpr const char* AllocationCountCovers =
    "every malloc-family call and every operator new form in the process, all threads";

uint64_t AllocationCount();

// Allocations made while it lives.
class AllocationScope {
 public:
  AllocationScope() : _start(AllocationCount()) {}
  uint64_t count() const { return AllocationCount() - _start; }

 private:
  uint64_t _start;
};

}  // namespace sc::bench

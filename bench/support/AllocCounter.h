#pragma once
// Counts heap allocations made through operator new in this process (benchmarks only: linking
// AllocCounter.cpp replaces the global operator new/delete).
#include <cstdint>

namespace sc::bench {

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

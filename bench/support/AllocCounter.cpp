#include "bench/support/AllocCounter.h"

#include <benchmark/benchmark.h>
#include <errno.h>
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <new>

// glibc's allocator under its public names: defining malloc and the rest in the program
// interposes them for every shared library too, and forwarding here needs no dlsym bootstrap
// (dlsym itself allocates).
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<uint64_t> g_allocations{0};

void Count() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
}

bool PowerOfTwo(size_t n) {
  return n != 0 && (n & (n - 1)) == 0;
}

// Counted through malloc or aligned_alloc below, so each allocation is counted once.
void* New(std::size_t size) {
  if (void* p = malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

void* NewAligned(std::size_t size, std::align_val_t alignment) {
  if (void* p = memalign(std::size_t(alignment), size ? size : 1))
    return p;
  throw std::bad_alloc();
}

// Every bench's printed header says what its allocation figures count.
const bool g_headerNoted = [] {
  benchmark::AddCustomContext("allocations", sc::bench::AllocationCountCovers);
  return true;
}();
}  // namespace

namespace sc::bench {
uint64_t AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace sc::bench

extern "C" {
void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
// A realloc may move the block: it is counted as an allocation unless it only frees.
void* realloc(void* p, size_t size) {
  if (size != 0 || p == nullptr)
    Count();
  return __libc_realloc(p, size);
}
void* reallocarray(void* p, size_t count, size_t size) {
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, bytes);
}
void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  if (!PowerOfTwo(alignment) || alignment % sizeof(void*) != 0)
    return EINVAL;
  Count();
  void* p = __libc_memalign(alignment, size);
  if (!p)
    return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(size_t size) {
  Count();
  return __libc_valloc(size);
}
void* pvalloc(size_t size) {
  Count();
  return __libc_pvalloc(size);
}
void free(void* p) {
  __libc_free(p);
}
}

void* operator new(std::size_t size) {
  return New(size);
}
void* operator new[](std::size_t size) {
  return New(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return NewAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return NewAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return memalign(std::size_t(alignment), size ? size : 1);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return memalign(std::size_t(alignment), size ? size : 1);
}
void operator delete(void* p) noexcept {
  free(p);
}
void operator delete[](void* p) noexcept {
  free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  free(p);
}

// Replaces the global operator new of this test program with one that a
// meter can count; the memory itself still comes from malloc.
#include "allocation_meter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t* t_counter = nullptr;
}  // namespace

void* operator new(std::size_t size) {
  if (t_counter != nullptr) *t_counter += size;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace qiro::test {

AllocationMeter::AllocationMeter() { t_counter = &bytes_; }

AllocationMeter::~AllocationMeter() { t_counter = nullptr; }

}  // namespace qiro::test

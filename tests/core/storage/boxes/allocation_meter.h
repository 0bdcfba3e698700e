#pragma once
// Counts the bytes that operator new hands out on this thread while a meter
// lives: shows how much a piece of code allocates, whatever it frees again.
// One meter at a time.
#include <cstddef>

namespace qiro::test {

class AllocationMeter {
 public:
  AllocationMeter();
  ~AllocationMeter();
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;

  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
};

}  // namespace qiro::test

#pragma once

#include <cstddef>

namespace kvirl::testing {

// Counts calls into the C allocator (malloc, calloc, realloc, aligned forms) made by any code in
// this process, operator new and Qt's containers included, while a scope is open.
class AllocationScope {
  public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    std::size_t Allocations() const;
    std::size_t Bytes() const;

  private:
    std::size_t allocationsAtStart_;
    std::size_t bytesAtStart_;
};

}  // namespace kvirl::testing

// Counts the allocations made through operator new, and the blocks operator delete frees, while
// a scope is active. Linking AllocationCounter.cpp into a test executable replaces the global
// allocation functions.
#pragma once

#include <atomic>
#include <cstddef>

namespace quorvel::testing {

class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;
    // Allocations made on any thread since the scope began.
    std::size_t count() const;
    // Allocations made since the scope began minus the blocks freed since: 0 when everything
    // the scope allocated was given back (and nothing older was freed).
    std::ptrdiff_t outstanding() const;

private:
    std::size_t start;
    std::size_t startReleases;
};

} // namespace quorvel::testing

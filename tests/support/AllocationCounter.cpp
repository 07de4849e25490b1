#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> releases{0};

void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void release(void* p) {
    if (p != nullptr) releases.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

namespace quorvel::testing {

AllocationScope::AllocationScope()
    : start(allocations.load(std::memory_order_relaxed)),
      startReleases(releases.load(std::memory_order_relaxed)) {}
AllocationScope::~AllocationScope() = default;
std::size_t AllocationScope::count() const {
    return allocations.load(std::memory_order_relaxed) - start;
}
std::ptrdiff_t AllocationScope::outstanding() const {
    const std::size_t freed = releases.load(std::memory_order_relaxed) - startReleases;
    return static_cast<std::ptrdiff_t>(count()) - static_cast<std::ptrdiff_t>(freed);
}

} // namespace quorvel::testing

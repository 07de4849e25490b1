// What a host only passes in (a program name, a feature text, a state block), copied into
// pages the plug-in may read but not write, so that a write faults at once instead of going
// unnoticed in the host's memory. The bytes end where an inaccessible page begins, so a read
// past their end faults too.
#pragma once

#include <cstddef>

namespace quorvel::fuzz {

class ReadOnlyBytes {
public:
    ReadOnlyBytes(const void* data, std::size_t size);
    ~ReadOnlyBytes();
    ReadOnlyBytes(const ReadOnlyBytes&) = delete;
    ReadOnlyBytes& operator=(const ReadOnlyBytes&) = delete;

    // The copy; a size of 0 still gives a distinct pointer, right before the guard page.
    void* get() const { return start; }

private:
    unsigned char* pages = nullptr;
    std::size_t pagesSize = 0;
    unsigned char* start = nullptr;
};

} // namespace quorvel::fuzz

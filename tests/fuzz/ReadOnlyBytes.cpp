#include "tests/fuzz/ReadOnlyBytes.h"

#include "tests/fuzz/HostBuffers.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quorvel::fuzz {

namespace {

std::size_t pageSize() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

unsigned char* mapPages(std::size_t size) {
#if defined(_WIN32)
    return static_cast<unsigned char*>(
        VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
#else
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<unsigned char*>(pages);
#endif
}

enum class Access { read, none };

bool protect(unsigned char* pages, std::size_t size, Access access) {
#if defined(_WIN32)
    DWORD previous;
    return VirtualProtect(pages, size, access == Access::read ? PAGE_READONLY : PAGE_NOACCESS,
                          &previous) != 0;
#else
    return mprotect(pages, size, access == Access::read ? PROT_READ : PROT_NONE) == 0;
#endif
}

void unmapPages(unsigned char* pages, std::size_t size) {
#if defined(_WIN32)
    (void)size;
    VirtualFree(pages, 0, MEM_RELEASE);
#else
    munmap(pages, size);
#endif
}

} // namespace

ReadOnlyBytes::ReadOnlyBytes(const void* data, std::size_t size) {
    const std::size_t page = pageSize();
    const std::size_t dataSize = (size + page - 1) / page * page;
    // The data's pages and one guard page after them.
    pagesSize = dataSize + page;
    pages = mapPages(pagesSize);
    if (pages == nullptr) fault("no pages for a host's read-only bytes");
    start = pages + dataSize - size;
    if (size > 0) std::memcpy(start, data, size);
    if ((dataSize > 0 && !protect(pages, dataSize, Access::read)) ||
        !protect(pages + dataSize, page, Access::none))
        fault("a host's read-only bytes could not be protected");
}

ReadOnlyBytes::~ReadOnlyBytes() {
    unmapPages(pages, pagesSize);
}

} // namespace quorvel::fuzz

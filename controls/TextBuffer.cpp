#include "controls/TextBuffer.h"

#include <cstring>

namespace quorvel {

void copyText(char* target, std::size_t capacity, const char* source) {
    if (target == nullptr || capacity == 0) return;
    std::size_t length = 0;
    if (source != nullptr) {
        // memchr stops at the first zero, so a short source is never read past its end.
        const void* end = std::memchr(source, '\0', capacity - 1);
        length = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - source)
                                : capacity - 1;
    }
    if (length > 0) std::memmove(target, source, length);
    target[length] = '\0';
}

} // namespace quorvel

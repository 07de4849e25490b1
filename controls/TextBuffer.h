// The fixed text buffers of the text controls: 256 characters with the terminating zero, so at
// most 255 characters of text. Every text that enters one is cut to fit, whoever wrote it.
#pragma once

#include <array>
#include <cstddef>

namespace quorvel {

inline constexpr std::size_t kTextCapacity = 256;
using TextBuffer = std::array<char, kTextCapacity>;

// Copies source into target, cut to capacity - 1 characters and zero-terminated; a null source
// gives an empty text. Nothing is written for a capacity of 0.
void copyText(char* target, std::size_t capacity, const char* source);
inline void copyText(TextBuffer& target, const char* source) {
    copyText(target.data(), target.size(), source);
}

} // namespace quorvel

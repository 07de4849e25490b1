// The names the controller list offers, one per controller number.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvel {

inline constexpr std::int32_t kControllerCount = 128;

// The list's text for a controller number (0 to 127): the number, " - " and its name, which
// is empty for the numbers without one ("3 - "). Cut to fit capacity; "" outside 0 to 127.
void controllerName(std::int32_t number, char* text, std::size_t capacity);

} // namespace quorvel

// Random MIDI blocks for the differential tests: notes on a few keys so that note-ons and
// note-offs meet, controllers (those that move parameters included), program changes, every
// other channel message, and system messages of one to three bytes.
#pragma once

#include "tests/lv2/LilvHost.h"

#include <algorithm>
#include <random>

namespace quorvel::lv2test {

class RandomMidi {
public:
    explicit RandomMidi(unsigned seed) : engine(seed) {}

    // Up to 24 events at sorted frames within the block.
    std::vector<AtomMidi> block(std::uint32_t frames) {
        std::vector<AtomMidi> events(below(25));
        std::vector<std::int64_t> times;
        for (std::size_t i = 0; i < events.size(); ++i)
            times.push_back(below(frames));
        std::sort(times.begin(), times.end());
        for (std::size_t i = 0; i < events.size(); ++i)
            events[i] = {times[i], message()};
        return events;
    }

    float sample() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(engine); }

private:
    std::uint32_t below(std::uint32_t limit) {
        return std::uniform_int_distribution<std::uint32_t>(0, limit - 1)(engine);
    }
    std::uint8_t dataByte() { return static_cast<std::uint8_t>(below(128)); }
    // A few keys across the range, the top one included.
    std::uint8_t key() {
        constexpr std::uint8_t kKeys[] = {0, 1, 40, 59, 60, 61, 62, 64, 65, 67, 100, 126, 127};
        return kKeys[below(std::size(kKeys))];
    }

    std::vector<std::uint8_t> message() {
        const auto channel = static_cast<std::uint8_t>(below(4) == 0 ? below(16) : 0);
        switch (below(12)) {
        case 0:
        case 1:
        case 2:
            return {static_cast<std::uint8_t>(0x90 | channel), key(),
                    static_cast<std::uint8_t>(below(6) == 0 ? 0 : dataByte())};
        case 3:
        case 4:
            return {static_cast<std::uint8_t>(0x80 | channel), key(), dataByte()};
        case 5:
            return {static_cast<std::uint8_t>(0xA0 | channel), key(), dataByte()};
        case 6:
        case 7: {
            // Often the controllers that move parameters or silence notes.
            constexpr std::uint8_t kControllers[] = {0, 1, 7, 16, 17, 18, 19, 20, 64, 120, 123};
            const std::uint8_t controller =
                below(2) == 0 ? kControllers[below(std::size(kControllers))] : dataByte();
            return {static_cast<std::uint8_t>(0xB0 | channel), controller, dataByte()};
        }
        case 8:
            return {static_cast<std::uint8_t>(0xC0 | channel),
                    static_cast<std::uint8_t>(below(2) == 0 ? below(26) : dataByte())};
        case 9:
            return {static_cast<std::uint8_t>(0xD0 | channel), dataByte()};
        case 10:
            return {static_cast<std::uint8_t>(0xE0 | channel), dataByte(), dataByte()};
        default:
            return systemMessage();
        }
    }

    std::vector<std::uint8_t> systemMessage() {
        switch (below(4)) {
        case 0:
            return {0xF1, dataByte()};
        case 1:
            return {0xF2, dataByte(), dataByte()};
        case 2:
            return {0xF3, dataByte()};
        default: {
            constexpr std::uint8_t kSingle[] = {0xF6, 0xF8, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF};
            return {kSingle[below(std::size(kSingle))]};
        }
        }
    }

    std::mt19937 engine;
};

} // namespace quorvel::lv2test

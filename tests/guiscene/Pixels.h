// An RGB image read from or written to a binary PPM file: how the Windows test hands the pixels
// it captured under Wine to the native comparison.
#pragma once

#include "platform/Gui.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::scene {

struct Pixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<gui::Rgb> rgb; // rows top to bottom

    gui::Rgb at(std::int32_t x, std::int32_t y) const {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
    }
};

bool writePpm(const std::string& path, const Pixels& pixels);
// Answers false, leaving pixels empty, for a missing or malformed file.
bool readPpm(const std::string& path, Pixels& pixels);

} // namespace quorvel::scene

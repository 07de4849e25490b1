// The 128 controller numbers as scale points, labelled by a plug-in's own names for them.
#pragma once

#include "lv2/PluginDescription.h"

#include <array>
#include <cstdio>

namespace quorvel::lv2 {

class ControllerScalePoints {
public:
    static constexpr std::size_t kCount = 128;
    static constexpr std::size_t kLabelCapacity = 64;

    // name(number, text, capacity) writes a controller's label.
    template <class Namer> explicit ControllerScalePoints(Namer&& name) {
        for (std::size_t number = 0; number < kCount; ++number) {
            name(static_cast<std::int32_t>(number), labels[number].data(), kLabelCapacity);
            points[number] = {static_cast<float>(number), labels[number].data()};
        }
    }
    std::span<const ScalePoint> all() const { return points; }

private:
    std::array<std::array<char, kLabelCapacity>, kCount> labels{};
    std::array<ScalePoint, kCount> points{};
};

} // namespace quorvel::lv2

// A window client for the backend tests: paints the primitive scene and records every press,
// drop and destruction it is told about.
#pragma once

#include "platform/Gui.h"
#include "tests/guiscene/PrimitiveScene.h"

#include <functional>
#include <string>
#include <vector>

namespace quorvel::wine {

struct Drop {
    std::vector<std::string> names; // for text: the offered bytes up to the first zero
    std::int32_t count = 0;
    std::int32_t kind = -1;
    gui::Pos point;
};

class RecordingClient final : public gui::WindowClient {
public:
    void paint(gui::Surface surface, const gui::Box& damaged) override {
        ++paints;
        lastDamage = damaged;
        scene::drawPrimitiveScene(surface);
    }
    void buttonPressed(gui::Surface surface, gui::Pos point) override {
        presses.push_back(point);
        pressSurfaces.push_back(surface);
        if (onPress) onPress(surface, point);
    }
    void destroyed() override { ++destructions; }
    bool dropped(const char* const* names, std::int32_t count, std::int32_t kind,
                 gui::Pos point) override {
        Drop drop{{}, count, kind, point};
        const std::int32_t strings = kind == 1 ? 1 : count;
        for (std::int32_t i = 0; i < strings; ++i)
            drop.names.emplace_back(names[i]);
        drops.push_back(drop);
        return acceptDrops;
    }

    int paints = 0;
    gui::Box lastDamage;
    std::vector<gui::Pos> presses;
    std::vector<gui::Surface> pressSurfaces;
    std::function<void(gui::Surface, gui::Pos)> onPress;
    int destructions = 0;
    std::vector<Drop> drops;
    bool acceptDrops = false;
};

} // namespace quorvel::wine

// What the widget tests share: a fresh software backend per test, the ink of an image, and a
// widget that logs what the frame asks of it.
#pragma once

#include "platform/soft/SoftTesting.h"
#include "widgets/PaintContext.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::testing {

namespace soft = gui::soft;

class SoftTest : public ::testing::Test {
protected:
    void SetUp() override { soft::reset(); }
};

// Any host window will do as the parent of a frame's window.
inline void* hostWindow() {
    static int window = 0;
    return &window;
}

// The pixels of an image that differ from its background: how many, and their bounding box.
struct Ink {
    std::int32_t count = 0;
    gui::Box box{};
};
inline Ink inkOf(const soft::Image& image, gui::Rgb background) {
    Ink ink{0, {image.width(), image.height(), -1, -1}};
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            if (image.rgb(x, y) == background) continue;
            ++ink.count;
            ink.box = {std::min(ink.box.left, x), std::min(ink.box.top, y),
                       std::max(ink.box.right, x), std::max(ink.box.bottom, y)};
        }
    }
    return ink;
}

// Logs "<name> <operation>" for every operation the frame calls.
class LoggingWidget : public Widget {
public:
    LoggingWidget(std::vector<std::string>& log, std::string name, const Rect& rect)
        : Widget(rect), log(log), name(std::move(name)) {}
    ~LoggingWidget() override { write("gone"); }

    void draw(PaintContext* context) override {
        write("draw");
        Widget::draw(context);
    }
    void drawArea(PaintContext* context, const Rect&) override {
        write("area");
        Widget::draw(context);
    }
    void mouseDown(PaintContext*, Point point) override {
        write("press " + std::to_string(point.h) + "," + std::to_string(point.v));
    }
    std::int32_t keyDown(KeyRecord&) override {
        write("key");
        return keyAnswer;
    }
    std::int32_t keyUp(KeyRecord&) override {
        write("key up");
        return keyAnswer;
    }
    bool acceptDrop(const char* const*, std::int32_t, std::int32_t, Point) override {
        write("drop");
        return acceptsDrops;
    }
    void loseFocus(PaintContext*) override { write("lose focus"); }
    bool attached(WindowFrame*) override {
        write("attached");
        return true;
    }
    bool detached(WindowFrame*) override {
        write("detached");
        return true;
    }

    std::int32_t keyAnswer = -1;
    bool acceptsDrops = false;

private:
    void write(const std::string& what) { log.push_back(name + " " + what); }

    std::vector<std::string>& log;
    std::string name;
};

} // namespace quorvel::testing

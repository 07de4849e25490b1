// A plug-in with its editor, built by the same factory call as its generated entry, opened in a
// window of the software backend. The host records automation (opcode 0) and edit brackets
// (43 and 44) in order; gestures are played on the editor's window and its pixels read back.
#pragma once

#include "controls/BarSlider.h"
#include "host/EffectWithEditor.h"
#include "host/PluginMain.h"
#include "tests/controls/BarPixels.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/Colour.h"
#include "widgets/GuiEditor.h"
#include "widgets/WindowFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {

// What the host heard from the plug-in, in order.
struct HostHeard {
    enum class What { automate, begin, end };
    What what;
    std::int32_t index;
    float value = 0.0f; // automate only
};

inline std::vector<HostHeard>* heardByHost = nullptr;

inline IntPtr QUORVEL_CALL automationRecordingHost(EffectRecord*, std::int32_t opcode,
                                                   std::int32_t index, IntPtr, void*, float opt) {
    if (opcode == 1) return 2400;
    if (heardByHost == nullptr) return 0;
    if (opcode == 0) heardByHost->push_back({HostHeard::What::automate, index, opt});
    if (opcode == 43) heardByHost->push_back({HostHeard::What::begin, index});
    if (opcode == 44) heardByHost->push_back({HostHeard::What::end, index});
    return 0;
}

template <typename Effect, typename Editor> class EditorFixture : public SoftTest {
protected:
    using Plugin = EffectWithEditor<Effect, Editor>;

    void SetUp() override {
        SoftTest::SetUp();
        heardByHost = &heard;
        record = runMain(automationRecordingHost, [](HostCallback host) -> EffectBase* {
            return new (std::nothrow) Plugin(host);
        });
        ASSERT_NE(record, nullptr);
        plugin = static_cast<Plugin*>(EffectBase::fromRecord(record));
    }
    void TearDown() override {
        if (plugin != nullptr) dispatch(15);
        if (record != nullptr) dispatch(1); // the host closes the plug-in: it destroys itself
        heardByHost = nullptr;
    }

    IntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, IntPtr value = 0,
                    void* pointer = nullptr, float opt = 0.0f) {
        return record->dispatchEntry(record, opcode, index, value, pointer, opt);
    }
    // The host's automation of a parameter, through the record's entry.
    void setParameter(std::int32_t index, float value) {
        record->setParameterEntry(record, index, value);
    }
    float parameter(std::int32_t index) { return record->getParameterEntry(record, index); }
    // The host's display text of a parameter (opcode 7).
    std::string parameterText(std::int32_t index) {
        char text[64] = {};
        dispatch(7, index, 0, text);
        return text;
    }

    Editor& editor() { return *static_cast<Editor*>(plugin->editorObject()); }
    WindowFrame* frame() { return editor().getFrame(); }
    gui::Window window() { return frame() != nullptr ? frame()->window() : nullptr; }

    // Opens the editor and gives its window the first paint, then one idle.
    void open() {
        ASSERT_EQ(dispatch(14, 0, 0, hostWindow()), 1);
        gui::dispatchPendingPaint();
        idle();
    }
    void idle() { dispatch(19); }
    void close() { dispatch(15); }

    // Gestures in editor coordinates; the frame's window lies at the editor's top-left corner.
    void play(const std::vector<soft::Step>& steps) { ASSERT_TRUE(soft::play(window(), steps)); }
    void click(Point point, gui::Key button = gui::Key::leftButton) {
        play({soft::press(point.h, point.v, button), soft::release(button)});
    }
    void drag(Point from, Point to) {
        play({soft::press(from.h, from.v), soft::move(to.h, to.v), soft::release()});
    }
    // Clicks the field, types text and presses Enter.
    void type(Point field, const std::string& text) {
        click(field);
        const std::vector<gui::EditField> fields = soft::liveEditFields();
        ASSERT_EQ(fields.size(), 1u) << "no edit field opened at " << field.h << "," << field.v;
        soft::typeText(fields.front(), text);
        soft::pressEnter(fields.front());
    }

    const soft::Image& pixels() { return *soft::windowPixels(window()); }
    gui::Rgb at(Point point) { return pixels().rgb(point.h, point.v); }
    // How many pixels inside rect (right and bottom edges outside) have the colour.
    std::int32_t count(const Rect& rect, const Colour& colour) {
        const gui::Rgb rgb = toRgb(colour);
        std::int32_t n = 0;
        for (std::int32_t y = rect.top; y < rect.bottom; ++y)
            for (std::int32_t x = rect.left; x < rect.right; ++x)
                n += pixels().rgb(x, y) == rgb ? 1 : 0;
        return n;
    }
    bool filled(const Rect& rect, const Colour& colour) {
        return count(rect, colour) == (rect.right - rect.left) * (rect.bottom - rect.top);
    }

    ::testing::AssertionResult drawnAsBar(const BarSlider& slider, std::optional<Rect> bar) {
        return testing::drawnAsBar(pixels(), slider, bar);
    }

    // "begin 0", "automate 0 0.5", "end 0": what the host heard, values to three decimals.
    std::vector<std::string> heardSequence() const {
        std::vector<std::string> names;
        for (const HostHeard& h : heard) {
            char text[64];
            if (h.what == HostHeard::What::automate)
                std::snprintf(text, sizeof text, "automate %d %.3f", h.index, h.value);
            else
                std::snprintf(text, sizeof text, "%s %d",
                              h.what == HostHeard::What::begin ? "begin" : "end", h.index);
            names.emplace_back(text);
        }
        return names;
    }
    // The values the host was told for index, repeats in a row counted once.
    std::vector<float> automated(std::int32_t index) const {
        std::vector<float> values;
        for (const HostHeard& h : heard)
            if (h.what == HostHeard::What::automate && h.index == index &&
                (values.empty() || values.back() != h.value))
                values.push_back(h.value);
        return values;
    }

    std::vector<HostHeard> heard;
    EffectRecord* record = nullptr;
    Plugin* plugin = nullptr;
};

} // namespace quorvel::testing

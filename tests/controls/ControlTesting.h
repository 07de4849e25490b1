// What the control tests share: an effect whose host records begin and end edit, an editor and
// a frame with a window on the software backend (so tracking loops read the scripted cursor and
// buttons), and a listener that writes into the same log, so the order of edits and values shows.
#pragma once

#include "controls/ValueListener.h"
#include "controls/ValueWidget.h"
#include "host/EffectBaseV2.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/GuiEditor.h"
#include "widgets/WindowFrame.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::testing {

// One thing the host or the listener saw, in order.
struct Seen {
    enum class What { begin, change, end };
    What what;
    std::int32_t tag;
    float value = 0.0f;      // change only
    bool withContext = true; // change only
};

inline std::vector<Seen>* currentLog = nullptr;

inline IntPtr QUORVEL_CALL recordingHostCallback(EffectRecord*, std::int32_t opcode,
                                                 std::int32_t index, IntPtr, void*, float) {
    if (opcode == 1) return 2400;
    if (currentLog != nullptr && (opcode == 43 || opcode == 44))
        currentLog->push_back({opcode == 43 ? Seen::What::begin : Seen::What::end, index});
    return 0;
}

class PlainEffect : public EffectBaseV2 {
public:
    PlainEffect() : EffectBaseV2(recordingHostCallback, 1, 4) {}
    void processAccumulating(float**, float**, std::int32_t) override {}
};

class RecordingListener : public ValueListener {
public:
    explicit RecordingListener(std::vector<Seen>& log) : log(log) {}
    void onValueChange(PaintContext* context, ValueWidget* control) override {
        log.push_back({Seen::What::change, control->getTag(),
                       read ? read(*control) : control->getValue(), context != nullptr});
    }

    // What the listener reads of the control; getValue unless a test says otherwise.
    std::function<float(ValueWidget&)> read;

private:
    std::vector<Seen>& log;
};

inline constexpr Rect kEditorArea{0, 0, 400, 300};

class ControlTest : public SoftTest {
protected:
    void SetUp() override {
        SoftTest::SetUp();
        currentLog = &log;
        effect = new PlainEffect;
        editor = new GuiEditor(effect);
        frame = new WindowFrame(kEditorArea, hostWindow(), editor);
        gui::dispatchPendingPaint();
    }
    void TearDown() override {
        delete frame;
        delete editor;
        delete effect;
        currentLog = nullptr;
    }

    // Adds the control to the frame, which takes over the caller's reference.
    template <typename Control> Control* add(Control* control) {
        frame->addWidget(control);
        return control;
    }
    // Plays a gesture on the frame's window (client coordinates) and forgets nothing it saw.
    void play(const std::vector<soft::Step>& steps) {
        ASSERT_TRUE(soft::play(frame->window(), steps));
    }
    // Redraws what is dirty, as the idle time of the editor does.
    void redraw() {
        PaintContext context(frame, nullptr, nullptr);
        for (std::int32_t i = 0; i < frame->widgetCount(); ++i)
            frame->widgetAt(i)->redrawIfDirty(&context);
    }
    // The values the listener was told, in order. A control tells its listener on every pass of
    // a drag until the value is redrawn, so repeats of one value in a row are counted once.
    std::vector<float> changes() const {
        std::vector<float> values;
        for (const Seen& seen : log)
            if (seen.what == Seen::What::change && (values.empty() || values.back() != seen.value))
                values.push_back(seen.value);
        return values;
    }
    // Whether the log is one drag of the control with tag: begin, at least changes changes,
    // end.
    ::testing::AssertionResult oneDrag(std::int32_t tag, std::size_t changeCount) const {
        const std::size_t n = log.size();
        if (n < 2 + changeCount) return ::testing::AssertionFailure() << n << " entries";
        for (std::size_t i = 0; i < n; ++i) {
            const Seen::What expected = i == 0       ? Seen::What::begin
                                        : i == n - 1 ? Seen::What::end
                                                     : Seen::What::change;
            if (log[i].what != expected || log[i].tag != tag)
                return ::testing::AssertionFailure() << "entry " << i << " of " << n;
        }
        return ::testing::AssertionSuccess();
    }
    // "begin 3", "change 3", "end 3": the order of what was seen, without values.
    std::vector<std::string> sequence() const {
        std::vector<std::string> names;
        for (const Seen& seen : log) {
            const char* what = seen.what == Seen::What::begin    ? "begin "
                               : seen.what == Seen::What::change ? "change "
                                                                 : "end ";
            names.push_back(what + std::to_string(seen.tag));
        }
        return names;
    }
    const soft::Image& pixels() const { return *soft::windowPixels(frame->window()); }

    std::vector<Seen> log;
    RecordingListener listener{log};
    PlainEffect* effect = nullptr;
    GuiEditor* editor = nullptr;
    WindowFrame* frame = nullptr;
};

} // namespace quorvel::testing

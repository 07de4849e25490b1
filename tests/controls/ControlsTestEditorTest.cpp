// The controls test plug-in in-process, as its generated entry builds it: every control in one
// editor, what its listener reports, and a thousand opens and closes.
#include "tests/controlstest/ControlsTestEditor.h"
#include "host/EffectWithEditor.h"
#include "tests/controlstest/ControlList.h"
#include "tests/widgets/CycleTesting.h"
#include "widgets/WindowFrame.h"

namespace quorvel::testing {
namespace {

using controlstest::ControlEvent;
using ControlsPlugin = EffectWithEditor<ControlsTestEffect, ControlsTestEditor>;

// A host whose idle (which a tracking loop gives it) lets go of the left button.
IntPtr QUORVEL_CALL quietHost(EffectRecord*, std::int32_t opcode, std::int32_t, IntPtr, void*,
                              float) {
    // Answers opcode 1 with 2400 and every other opcode with 0; opcode 3 also releases the
    // simulated left button, so a press held down with soft::setKeyDown ends the next time the
    // plug-in calls the host with it.
    if (opcode == 3) soft::setKeyDown(gui::Key::leftButton, false);
    return opcode == 1 ? 2400 : 0;
}

// Each test gets a fresh plug-in, built through the wrapper with quietHost as its host, and
// reaches it only through the record's dispatch entry or the wrapper's accessors.
class ControlsTestEditorTest : public SoftTest {
protected:
    void SetUp() override {
        SoftTest::SetUp();
        // The plug-in is created on the heap here and handed back through destroy() in TearDown,
        // never deleted directly.
        plugin = new ControlsPlugin(quietHost);
    }
    void TearDown() override { plugin->destroy(); }

    // Calls the plug-in's own entry with its record as the first argument and 0.0f as the float
    // argument, and returns whatever that entry answers.
    IntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, IntPtr value = 0,
                    void* pointer = nullptr) {
        EffectRecord& record = plugin->record();
        return record.dispatchEntry(&record, opcode, index, value, pointer, 0.0f);
    }
    gui::Window window() {
        // Null until the editor has a frame, so callers read pixels only after openAndPaint.
        auto* editor = static_cast<ControlsTestEditor*>(plugin->editorObject());
        return editor->getFrame() != nullptr ? editor->getFrame()->window() : nullptr;
    }
    void openAndPaint() {
        // Opcode 14 with the host window must answer 1; the pending paint is then delivered at
        // once, so the window's pixels hold a full drawing before any test reads them.
        ASSERT_EQ(dispatch(14, 0, 0, hostWindow()), 1);
        gui::dispatchPendingPaint();
    }
    controlstest::ControlsTestReport report() {
        controlstest::ControlsTestReport read{};
        // The report is copied into a zero-initialised struct whose size is passed as the value
        // argument; the entry must answer 1, and because this is an EXPECT, a failed read still
        // returns the zeroed struct.
        EXPECT_EQ(dispatch(50, controlstest::kReportAction, sizeof read, &read), 1);
        return read;
    }
    static Point inside(controlstest::Tag tag, std::int32_t h, std::int32_t v) {
        // Offsets count from the row rectangle's top-left corner, so inside(tag, 0, 0) is the
        // control's own corner in window coordinates.
        const Rect rect = controlstest::rowOfTag(tag)->rect;
        return {rect.left + h, rect.top + v};
    }

    ControlsPlugin* plugin = nullptr;
};

TEST_F(ControlsTestEditorTest, ShowsEveryControlAndReportsWhatItsListenerHears) {
    openAndPaint();
    const auto rows = controlstest::controlRows();
    // The editor reports one control for each row of the list.
    EXPECT_EQ(report().controls, std::ssize(rows));
    // Every control drew something of its own inside its rectangle, on the frame's panel.
    const soft::Image& pixels = *soft::windowPixels(window());
    const gui::Rgb panel = toRgb(controlstest::kPanelColour);
    EXPECT_EQ(pixels.rgb(0, 0), panel);
    for (const controlstest::ControlRow& row : rows) {
        bool drawn = false;
        // The scan stops at the first pixel that differs from the panel colour; a control whose
        // whole rectangle is panel colour fails under its row name.
        for (std::int32_t y = row.rect.top; y < row.rect.bottom && !drawn; ++y)
            for (std::int32_t x = row.rect.left; x < row.rect.right && !drawn; ++x)
                drawn = pixels.rgb(x, y) != panel;
        EXPECT_TRUE(drawn) << row.name;
    }
    // A drag on the bar, a click on the toggle keyboard's C# and on the range keyboard's right
    // end, each with the value the listener read.
    const Point bar = inside(controlstest::kBar, 52, 10); // (52 - 2) / 100
    soft::play(window(), {soft::press(bar.h, bar.v), soft::release()});
    // C# is reported under kFirstToggleKey + 7 because the black keys' positions follow the seven
    // white ones.
    const Point sharp = inside(controlstest::kFirstToggleKey, 20, 5);
    soft::play(window(), {soft::press(sharp.h, sharp.v), soft::release()});
    // The last key of the two octaves, B: note 23 of 24.
    const Point high = inside(controlstest::kRangeLow, 278, 50);
    soft::play(window(), {soft::press(high.h, high.v), soft::release()});
    const controlstest::ControlsTestReport seen = report();
    // The three gestures must give at least six events, with the bar's begin and change first and
    // the range keyboard's end last.
    ASSERT_GE(seen.eventCount, 6);
    EXPECT_EQ(seen.events[0].kind, ControlEvent::begin);
    EXPECT_EQ(seen.events[0].tag, controlstest::kBar);
    EXPECT_EQ(seen.events[1].kind, ControlEvent::change);
    // The worked value: x 52 in the bar gives (52 − 2) / 100 = 0.5, which the listener read with
    // context and the effect took as its parameter.
    EXPECT_FLOAT_EQ(seen.events[1].value, 0.5f);
    EXPECT_EQ(seen.events[1].withContext, 1);
    EXPECT_FLOAT_EQ(plugin->parameterValue(controlstest::kBar), 0.5f) << "the effect took it";
    const ControlEvent& last = seen.events[seen.eventCount - 1];
    EXPECT_EQ(last.kind, ControlEvent::end);
    // The press near the keyboard's right end moves its high end, so the final end event carries
    // kRangeHigh and that parameter becomes 23 / 24.
    EXPECT_EQ(last.tag, controlstest::kRangeHigh);
    const auto sharpEvent =
        std::find_if(seen.events, seen.events + seen.eventCount, [](const ControlEvent& event) {
            return event.tag == controlstest::kFirstToggleKey + 7;
        });
    ASSERT_NE(sharpEvent, seen.events + seen.eventCount);
    EXPECT_EQ(sharpEvent->value, 1.0f);
    EXPECT_EQ(plugin->parameterValue(controlstest::kRangeHigh), 23.0f / 24.0f);
    // Each test ends by sending opcode 15 before TearDown destroys the plug-in.
    dispatch(15);
}

TEST_F(ControlsTestEditorTest, AThousandOpenAndCloseCyclesLeakNothing) {
    // The press is held until the loop gives the host its idle: a scripted gesture would
    // leave the script's own storage in the heap figures.
    const Point bar = inside(controlstest::kBar, 30, 10);
    const auto cycle = [&](std::int32_t i) {
        openAndPaint();
        const gui::Pos origin = gui::windowScreenOrigin(window());
        // The offset i % 50 moves each cycle's press across 50 pixels of the bar, and the cursor
        // is put at the same screen point the press is delivered to.
        soft::setCursorPosition({origin.x + bar.h + i % 50, origin.y + bar.v});
        soft::setKeyDown(gui::Key::leftButton, true);
        soft::deliverPress(window(), {bar.h + i % 50, bar.v});
        dispatch(19);
        dispatch(15);
    };
    expectCyclesLeakNothing(cycle, 1000);
    EXPECT_TRUE(soft::liveWindows().empty());
    const controlstest::ControlsTestReport seen = report();
    // 1010 opens, and at least 2 × 1010 events, count every call of cycle: ten more than the 1000
    // passed to expectCyclesLeakNothing.
    EXPECT_EQ(seen.opens, 1010);
    EXPECT_GE(seen.eventCount, 2 * 1010) << "every press began and ended an edit";
}

TEST_F(ControlsTestEditorTest, TheDropDownReportsChoicesOfItsOwnAndOfItsSubMenu) {
    openAndPaint();
    // The top menu's six entries come first: the sub-menu's Lydian is number 7.
    const Point box = inside(controlstest::kDropDown, 10, 10);
    // Each command is queued before the click that pops the menu up: 7 is the sub-menu's Lydian, 2
    // a top entry, 4 the greyed entry and −1 a dismissal.
    for (std::int32_t command : {7, 2, 4, -1}) {
        soft::chooseMenuCommand(command);
        soft::play(window(), {soft::press(box.h, box.v), soft::release()});
    }
    const controlstest::ControlsTestReport seen = report();
    ASSERT_EQ(seen.eventCount, 2) << "the greyed entry and the dismissal tell nobody";
    EXPECT_EQ(seen.events[0].tag, controlstest::kDropDownModes);
    // Command 7 lies past the six top entries, so it arrives as 7 − 6 = 1 under the sub-menu's own
    // tag.
    EXPECT_EQ(seen.events[0].value, 1.0f);
    EXPECT_EQ(seen.events[1].tag, controlstest::kDropDown);
    EXPECT_EQ(seen.events[1].value, 2.0f);
    EXPECT_EQ(seen.events[1].withContext, 1);
    EXPECT_EQ(soft::liveMenus(), 0);
    dispatch(15);
}

TEST_F(ControlsTestEditorTest, ANumberTypedIntoTheEntryFieldReachesTheListenerOnce) {
    openAndPaint();
    const Point entry = inside(controlstest::kEntry, 10, 10);
    soft::play(window(), {soft::press(entry.h, entry.v), soft::release()});
    // Clicking the entry opens exactly one edit field, and the typing and Enter go to it.
    ASSERT_EQ(soft::liveEditFields().size(), 1u);
    soft::typeText(soft::liveEditFields().front(), "64");
    soft::pressEnter(soft::liveEditFields().front());
    controlstest::ControlsTestReport seen = report();
    ASSERT_EQ(seen.eventCount, 1);
    EXPECT_EQ(seen.events[0].kind, ControlEvent::change);
    EXPECT_EQ(seen.events[0].tag, controlstest::kEntry);
    // The typed 64 arrives once, scaled by 0.007874016, and the report keeps the text itself.
    EXPECT_FLOAT_EQ(seen.events[0].value, 64 * 0.007874016f);
    EXPECT_EQ(seen.events[0].withContext, 1);
    EXPECT_STREQ(seen.entryText, "64");
    // The display beside it shows the new value at the next idle.
    const Rect display = controlstest::rowOfTag(controlstest::kDisplay)->rect;
    // Takes the display's pixels with its right and bottom edges included, so a change anywhere in
    // its rectangle makes the vectors differ.
    const auto displayPixels = [&] {
        std::vector<gui::Rgb> shown;
        const soft::Image& pixels = *soft::windowPixels(window());
        for (std::int32_t y = display.top; y <= display.bottom; ++y)
            for (std::int32_t x = display.left; x <= display.right; ++x)
                shown.push_back(pixels.rgb(x, y));
        return shown;
    };
    const std::vector<gui::Rgb> before = displayPixels();
    // The display's pixels differ only after opcode 19 has been sent.
    dispatch(19);
    EXPECT_NE(displayPixels(), before);

    // Typed and left open when the editor closes: committed as by Enter.
    soft::play(window(), {soft::press(entry.h, entry.v), soft::release()});
    soft::typeText(soft::liveEditFields().front(), "100");
    dispatch(15);
    seen = report();
    ASSERT_EQ(seen.eventCount, 2);
    EXPECT_FLOAT_EQ(seen.events[1].value, 100 * 0.007874016f);
    EXPECT_STREQ(seen.entryText, "100");
    EXPECT_TRUE(soft::liveEditFields().empty());
}

TEST_F(ControlsTestEditorTest, AThousandEditsLeftOpenAtCloseLeakNothing) {
    const Point entry = inside(controlstest::kEntry, 10, 10);
    const auto cycle = [&](std::int32_t i) {
        openAndPaint();
        // The button is set down for the delivered press and up again straight after, so the edit
        // field opens without a scripted gesture.
        soft::setKeyDown(gui::Key::leftButton, true);
        soft::deliverPress(window(), {entry.h, entry.v});
        soft::setKeyDown(gui::Key::leftButton, false);
        soft::typeText(soft::liveEditFields().front(), i % 2 == 0 ? "12" : "0");
        dispatch(15);
    };
    expectCyclesLeakNothing(cycle, 1000);
    EXPECT_TRUE(soft::liveEditFields().empty());
    // 505 is the number of even i among the 1010 cycles: only the "12" typed on those is reported,
    // never the "0".
    EXPECT_EQ(report().eventCount, 505) << "only the changed texts were told";
}

} // namespace
} // namespace quorvel::testing

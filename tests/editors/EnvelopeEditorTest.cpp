#include "plugins/sorvane/EnvelopeEditor.h"
#include "controls/FaderControl.h"
#include "controls/ValueDisplay.h"
#include "platform/LockCounter.h"
#include "plugins/sorvane/EnvelopeView.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/widgets/CycleTesting.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::testing {
namespace {

constexpr gui::Rgb kPanel{35, 35, 52};
constexpr gui::Rgb kFrameColour{3, 3, 4};
constexpr gui::Rgb kArea{15, 15, 32};
constexpr gui::Rgb kCurve{255, 255, 255};
constexpr gui::Rgb kHandleFace{60, 61, 88};
constexpr gui::Rgb kTrackOutline{0, 0, 0};

// The view lies at (10, 50) to (290, 190) of the editor.
constexpr std::int32_t kViewLeft = 10;
constexpr std::int32_t kViewTop = 50;
constexpr std::int32_t kViewHeight = 140;

// The order open adds the controls in.
enum Control {
    kFader,
    kView,
    kAttackReadout,
    kDecayReadout,
    kSustainReadout,
    kReleaseReadout,
    kSegmentReadout
};

class EnvelopeEditorTest : public EditorFixture<EnvelopeEffect, EnvelopeEditor> {
protected:
    template <typename Widget> Widget& control(Control which) {
        return *static_cast<Widget*>(frame()->widgetAt(which));
    }
    EnvelopeView& view() { return control<EnvelopeView>(kView); }
    std::string text(Control readout) { return control<ValueDisplay>(readout).valueText().data(); }
    std::vector<std::string> readouts() {
        return {text(kAttackReadout), text(kDecayReadout), text(kSustainReadout),
                text(kReleaseReadout), text(kSegmentReadout)};
    }
    // A pixel of the view, from its top-left corner.
    gui::Rgb viewPixel(std::int32_t x, std::int32_t y) {
        return pixels().rgb(kViewLeft + x, kViewTop + y);
    }
    // Where a handle's corner lies, in the editor's coordinates.
    Point handlePoint(EnvelopeHandle handle) {
        const EnvelopeShape shape = view().shape();
        const Point corner = handle == EnvelopeHandle::peak       ? shape.peak
                             : handle == EnvelopeHandle::decayEnd ? shape.decayEnd
                                                                  : shape.releaseStart;
        return {kViewLeft + corner.h, kViewTop + corner.v};
    }
    // The parameters the host heard of, in order, without values.
    std::vector<std::string> heardIndexes() const {
        std::vector<std::string> names;
        for (const HostHeard& h : heard) {
            const char* what = h.what == HostHeard::What::automate ? "automate "
                               : h.what == HostHeard::What::begin  ? "begin "
                                                                   : "end ";
            names.push_back(what + std::to_string(h.index));
        }
        return names;
    }
};

TEST_F(EnvelopeEditorTest, OpensAtTheDefaultsWithTheirTextsCornersAndPanel) {
    open();
    EXPECT_EQ(readouts(),
              (std::vector<std::string>{"5.000 s", "5.000 s", "0.500", "5.000 s", "5.000 s"}));
    const EnvelopeShape shape = view().shape();
    EXPECT_EQ(shape.peak, (Point{70, 0}));
    EXPECT_EQ(shape.decayEnd, (Point{140, 70}));
    EXPECT_EQ(shape.releaseStart, (Point{210, 70}));

    // The panel picture around the controls, the curve's corners inside the view.
    EXPECT_EQ(pixels().rgb(5, 100), kPanel);
    EXPECT_EQ(pixels().rgb(8, 48), kFrameColour);
    EXPECT_EQ(pixels().rgb(291, 191), kFrameColour);
    EXPECT_EQ(pixels().rgb(22, 264), kTrackOutline);
    EXPECT_EQ(pixels().rgb(192, 275), kTrackOutline);
    for (const Point corner : {shape.peak, shape.decayEnd, shape.releaseStart})
        EXPECT_EQ(viewPixel(corner.h, corner.v + 1), kCurve) << corner.h;
    EXPECT_EQ(viewPixel(175, 70), kCurve) << "the sustain line";
    EXPECT_EQ(viewPixel(175, 60), kArea);
    // The fader's handle at 4/9 of its 161 pixels of travel: columns 94 to 101, its face inside
    // the black outline and its corners in the track's fill.
    EXPECT_EQ(pixels().rgb(94 + 3, 270), kHandleFace);
    EXPECT_EQ(pixels().rgb(94, 270), kTrackOutline);
    EXPECT_EQ(pixels().rgb(94, 265), kArea);
    EXPECT_EQ(pixels().rgb(93, 270), kArea);
}

struct CornerCase {
    const char* name;
    std::int32_t parameter;
    float value;
    std::string readout; // of that parameter
    std::vector<Point> curve;
    std::vector<Point> area;
};

// Handle boxes are 5 x 5 and stay inside the view: at attack 0 the peak's box fills columns 0
// to 4; at sustain 0 the sustain line runs on the last row and both sustain boxes fill rows 135
// to 139; at release 0 the release start sits on the right edge with its box 3 pixels left.
TEST_F(EnvelopeEditorTest, CornersAtTheEdgesStayInsideTheView) {
    const std::vector<CornerCase> cases{
        {"attack 0", 0, 0.0f, "0.001 s", {{0, 0}, {4, 4}, {0, 70}}, {{5, 1}, {6, 0}}},
        {"sustain 0",
         2,
         0.0f,
         "0.000",
         {{175, 139}, {138, 135}, {142, 139}, {208, 135}},
         {{175, 138}, {143, 135}, {140, 134}, {175, 140 - 71}}},
        {"release 0", 3, 0.0f, "0.001 s", {{275, 68}, {279, 72}, {250, 70}}, {{274, 68}}},
    };
    const Control readoutOf[] = {kAttackReadout, kDecayReadout, kSustainReadout, kReleaseReadout};
    for (const CornerCase& c : cases) {
        TearDown();
        SetUp();
        setParameter(c.parameter, c.value);
        open();
        EXPECT_EQ(text(readoutOf[c.parameter]), c.readout) << c.name;
        for (const Point p : c.curve)
            EXPECT_EQ(viewPixel(p.h, p.v), kCurve) << c.name << " at " << p.h << "," << p.v;
        for (const Point p : c.area)
            EXPECT_EQ(viewPixel(p.h, p.v), kArea) << c.name << " at " << p.h << "," << p.v;
    }
}

TEST_F(EnvelopeEditorTest, HostAndMidiChangesReachTheControlsAtIdleOnly) {
    open();
    setParameter(0, 0.25f);
    const gui::Rgb before = viewPixel(17, 1);
    EXPECT_EQ(viewPixel(70, 1), kCurve);
    EXPECT_EQ(text(kAttackReadout), "5.000 s") << "nothing moves outside the idle";
    idle();
    EXPECT_EQ(text(kAttackReadout), "1.250 s");
    EXPECT_EQ(view().shape().peak, (Point{17, 0}));
    EXPECT_NE(viewPixel(17, 1), before);
    EXPECT_EQ(viewPixel(17, 1), kCurve);
    EXPECT_EQ(viewPixel(70, 2), kArea);

    // Controller 20 sets the segment time on the processing thread: there the editor only
    // records it, without allocating, locking or drawing; the fader and every seconds read-out
    // follow at the next idle.
    MidiEventRecord event{};
    event.type = kMidiEventType;
    event.byteSize = kMidiEventByteSize;
    event.status = 0xB0;
    event.data1 = 20;
    event.data2 = 127;
    EventList list{1, 0, {reinterpret_cast<Event*>(&event), nullptr}};
    const soft::Image drawn = pixels();
    std::size_t allocations = 1;
    std::size_t locks = 1;
    std::thread audio([&] {
        const std::size_t locksBefore = platform::lockCount();
        const AllocationScope scope;
        dispatch(25, 0, 0, &list);
        allocations = scope.count();
        locks = platform::lockCount() - locksBefore;
    });
    audio.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
    EXPECT_EQ(text(kSegmentReadout), "5.000 s");
    EXPECT_TRUE(pixels() == drawn);
    idle();
    EXPECT_EQ(readouts(),
              (std::vector<std::string>{"2.500 s", "10.000 s", "0.500", "10.000 s", "10.000 s"}));
    EXPECT_FLOAT_EQ(control<FaderControl>(kFader).getValue(), 1.0f);
    EXPECT_EQ(pixels().rgb(184 + 3, 270), kHandleFace) << "the handle at the end of its travel";
    EXPECT_TRUE(heard.empty()) << "the host hears nothing of its own changes";
}

TEST_F(EnvelopeEditorTest, AChangeWhileClosedShowsAtTheNextOpen) {
    open();
    close();
    setParameter(2, 0.25f);
    setParameter(4, 0.0f);
    open();
    EXPECT_EQ(readouts(),
              (std::vector<std::string>{"1.000 s", "1.000 s", "0.250", "1.000 s", "1.000 s"}));
    EXPECT_EQ(viewPixel(175, kViewHeight - 35), kCurve);
}

// Each drag brackets exactly the parameters it changes, begins before the first automation
// and ends after the release, and the host never hears of a parameter left as it was.
TEST_F(EnvelopeEditorTest, DragsBracketTheParametersTheyChange) {
    open();
    // The peak, pulled half a segment left.
    play({soft::press(80, 50), soft::move(45, 50), soft::release()});
    EXPECT_FLOAT_EQ(parameter(0), 0.5f);
    EXPECT_EQ(heardSequence(), (std::vector<std::string>{"begin 0", "automate 0 0.500", "end 0"}));

    // The decay end, now 35 + 70 pixels into the view, pulled up above it: sustain is held at
    // 1 and the decay, which the pointer did not move, is not sent.
    heard.clear();
    play({soft::press(115, 120), soft::move(115, 0), soft::release()});
    EXPECT_FLOAT_EQ(parameter(2), 1.0f);
    EXPECT_FLOAT_EQ(parameter(1), 1.0f);
    EXPECT_EQ(heardIndexes(),
              (std::vector<std::string>{"begin 1", "begin 2", "automate 2", "end 1", "end 2"}));

    // The release start, now on the top row, dragged right and down.
    heard.clear();
    idle();
    ASSERT_EQ(view().shape().releaseStart, (Point{210, 0}));
    play({soft::press(220, 51), soft::move(255, 86), soft::release()});
    EXPECT_FLOAT_EQ(parameter(3), 35.0f / 70.0f);
    EXPECT_FLOAT_EQ(parameter(2), 105.0f / 140.0f);
    EXPECT_EQ(heardIndexes(), (std::vector<std::string>{"begin 3", "begin 2", "automate 2",
                                                        "automate 3", "end 3", "end 2"}));
    idle();
    EXPECT_EQ(readouts(),
              (std::vector<std::string>{"2.500 s", "5.000 s", "0.750", "2.500 s", "5.000 s"}));
}

// A press held on a handle without moving leaves every value exactly as it was and the host
// hears no value, whatever the values; a drag then moves the values by the pointer's motion.
TEST_F(EnvelopeEditorTest, AHandleHeldStillChangesNothingAndADragMovesByTheMotion) {
    const float minus12dB = std::pow(10.0f, -12.0f / 20.0f);
    const EnvelopeValues cases[] = {
        {0.5f, 1.0f, 0.5f, 1.0f}, {1.0f, 1.0f, 0.125984f, 1.0f}, {0.3f, 0.7f, minus12dB, 0.4f},
        {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f},      {0.0123f, 0.987f, 0.0079f, 0.5f},
    };
    open();
    for (const EnvelopeValues& values : cases) {
        const float set[] = {values.attack, values.decay, values.sustain, values.release};
        for (std::int32_t i = 0; i < 4; ++i)
            setParameter(i, set[i]);
        idle();
        for (const EnvelopeHandle handle :
             {EnvelopeHandle::peak, EnvelopeHandle::decayEnd, EnvelopeHandle::releaseStart}) {
            heard.clear();
            const Point p = handlePoint(handle);
            play(
                {soft::press(p.h, p.v), soft::hold(), soft::hold(), soft::hold(), soft::release()});
            EXPECT_EQ(automated(0).size() + automated(1).size() + automated(2).size() +
                          automated(3).size(),
                      0u)
                << values.attack << " " << values.sustain << " handle " << int(handle);
            EXPECT_FALSE(heard.empty()) << "the press is still a gesture";
            for (std::int32_t i = 0; i < 4; ++i)
                EXPECT_EQ(parameter(i), set[i]) << i << " handle " << int(handle);
            EXPECT_EQ(view().values(), values);
        }
    }

    // Each handle dragged by a known offset: a tenth of a segment (7 pixels) across and a tenth
    // of the height (14 pixels) up, from attack 0.5, decay 0.5, sustain 0.125984, release 0.5.
    const struct {
        EnvelopeHandle handle;
        Point by;
        std::int32_t moved;
        float value;
    } drags[] = {
        {EnvelopeHandle::peak, {7, 0}, 0, 0.6f},
        {EnvelopeHandle::decayEnd, {7, 0}, 1, 0.6f},
        {EnvelopeHandle::decayEnd, {0, -14}, 2, 0.225984f},
        {EnvelopeHandle::releaseStart, {-7, 0}, 3, 0.6f},
        {EnvelopeHandle::releaseStart, {0, -14}, 2, 0.225984f},
    };
    for (const auto& drag : drags) {
        const float set[] = {0.5f, 0.5f, 0.125984f, 0.5f};
        for (std::int32_t i = 0; i < 4; ++i)
            setParameter(i, set[i]);
        idle();
        heard.clear();
        const Point p = handlePoint(drag.handle);
        play({soft::press(p.h, p.v), soft::hold(), soft::move(p.h + drag.by.h, p.v + drag.by.v),
              soft::hold(), soft::hold(), soft::release()});
        for (std::int32_t i = 0; i < 4; ++i) {
            if (i == drag.moved) {
                EXPECT_FLOAT_EQ(parameter(i), drag.value) << i;
                EXPECT_EQ(automated(i), std::vector<float>{parameter(i)}) << i;
                EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                                        [](const HostHeard& h) {
                                            return h.what == HostHeard::What::automate;
                                        }),
                          1)
                    << "one change, heard once";
            } else {
                EXPECT_EQ(parameter(i), set[i]) << i;
                EXPECT_TRUE(automated(i).empty()) << i;
            }
        }
    }
}

// The host's change that the editor's idle has not shown yet (a drag gives the idle work only
// every so often) stays the host's: a drag of the peak sends the attack alone.
TEST_F(EnvelopeEditorTest, ADragSendsOnlyTheValuesItMoves) {
    open();
    // The clock before the editor's next idle work: the drag's idle passes do none.
    gui::soft::setTickCount(gui::soft::kStartTicks - 1000);
    setParameter(2, 0.25f);
    heard.clear();
    play({soft::press(80, 50), soft::move(45, 50), soft::release()});
    EXPECT_EQ(heardIndexes(), (std::vector<std::string>{"begin 0", "automate 0", "end 0"}));
    EXPECT_FLOAT_EQ(parameter(0), 0.5f);
    EXPECT_EQ(parameter(2), 0.25f);
    idle();
    EXPECT_EQ(view().getSustain(), 0.25f);
    EXPECT_EQ(text(kSustainReadout), "0.250");
}

TEST_F(EnvelopeEditorTest, DraggingThePeakPastAQuarterHoldsAttackAtOne) {
    setParameter(0, 0.5f);
    open();
    play({soft::press(45, 50), soft::move(280, 60), soft::release()});
    EXPECT_FLOAT_EQ(parameter(0), 1.0f);
    EXPECT_EQ(view().shape().peak, (Point{70, 0}));
}

TEST_F(EnvelopeEditorTest, APressOnTheDecayEndOverThePeakDragsTheDecayEnd) {
    setParameter(1, 0.0f);
    setParameter(2, 1.0f);
    open();
    ASSERT_EQ(view().shape().decayEnd, view().shape().peak);
    play({soft::press(80, 52), soft::move(115, 52), soft::release()});
    EXPECT_FLOAT_EQ(parameter(0), 1.0f);
    EXPECT_FLOAT_EQ(parameter(1), 0.5f);
    EXPECT_EQ(heardIndexes().front(), "begin 1");
}

TEST_F(EnvelopeEditorTest, APressBesideTheHandlesChangesNothing) {
    open();
    for (const Point p : {Point{45, 120}, Point{80, 56}, Point{150, 124}, Point{12, 188}})
        play({soft::press(p.h, p.v), soft::move(p.h + 30, p.v - 30), soft::release()});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(parameter(0), 1.0f);
    EXPECT_EQ(parameter(2), 0.5f);
}

// The fader moves in whole pixels of its 161-pixel travel and changes only the segment time;
// every seconds read-out follows it at once.
TEST_F(EnvelopeEditorTest, TheFaderChangesOnlyTheSegmentTime) {
    open();
    // The pointer holds the handle by its middle (3 pixels right of its left edge).
    play({soft::press(97, 270), soft::move(150, 270), soft::release()});
    const float value = 124.0f / 161.0f;
    EXPECT_FLOAT_EQ(parameter(4), value);
    EXPECT_EQ(readouts(),
              (std::vector<std::string>{"7.932 s", "7.932 s", "0.500", "7.932 s", "7.932 s"}));
    EXPECT_EQ(heardIndexes().front(), "begin 4");
    EXPECT_EQ(heardIndexes().back(), "end 4");
    for (const std::string& name : heardIndexes())
        EXPECT_TRUE(name.ends_with(" 4")) << name;
    EXPECT_EQ(pixels().rgb(23 + 124 + 3, 270), kHandleFace);
    EXPECT_EQ(pixels().rgb(23 + 124 - 1, 270), kArea);

    // Control and a click put the fader's default back, the right button alone does nothing.
    heard.clear();
    soft::setKeyDown(gui::Key::control, true);
    play({soft::press(150, 270), soft::release()});
    soft::setKeyDown(gui::Key::control, false);
    EXPECT_FLOAT_EQ(parameter(4), 0.5f);
    EXPECT_EQ(text(kSegmentReadout), "5.500 s");
    play({soft::press(60, 270, gui::Key::rightButton), soft::release(gui::Key::rightButton)});
    EXPECT_FLOAT_EQ(parameter(4), 0.5f);
}

TEST_F(EnvelopeEditorTest, AThousandOpenAndCloseCyclesLeakNothing) {
    expectCyclesLeakNothing(
        [this](std::int32_t i) {
            open();
            setParameter(i % 5, static_cast<float>(i % 10) / 10.0f);
            idle();
            soft::deliverPress(window(), {150, 270});
            close();
        },
        1000);
}

} // namespace
} // namespace quorvel::testing

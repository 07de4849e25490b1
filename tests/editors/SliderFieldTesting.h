// The checks every slider-and-field editor takes, driven by a table of its own numbers: what
// it shows when opened, numbers typed, slider positions, the right-click reset, host automation
// at idle and changes while closed, each seen by the effect, the host and the pixels.
#pragma once

#include "controls/BarSlider.h"
#include "controls/EntryField.h"
#include "controls/SliderFieldEditor.h"
#include "controls/TextLabel.h"
#include "platform/LockCounter.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/Performance.h"
#include "tests/widgets/CycleTesting.h"

#include <string>
#include <vector>

namespace quorvel::testing {

// A state of the editor: the parameter value, and the text the field shows for it.
struct Shown {
    float value;
    const char* text;
};

struct TypedCase {
    const char* typed;
    Shown shown;
    bool hostHears = true; // false: the value stays, and the host is told nothing
};

// A press at x on the slider's middle row; the slider reads the pointer as (x - 12) / 226.
struct SliderCase {
    std::int32_t x;
    Shown shown;
};

struct SliderFieldCases {
    Rect fieldRect;
    Rect captionRect;
    Shown initial;
    Shown automated; // a value the host sets, and what the field then shows
    std::vector<TypedCase> typed;
    std::vector<SliderCase> slid;
    Shown reset; // after a right-click on the slider
};

template <typename Effect, typename Editor>
class SliderFieldTest : public EditorFixture<Effect, Editor> {
protected:
    using Base = EditorFixture<Effect, Editor>;
    using Base::editor;

    std::string fieldText() {
        char text[kTextCapacity] = {};
        editor().field()->getText(text, sizeof text);
        return text;
    }
    // The effect, the controls and the slider's pixels all show the state.
    ::testing::AssertionResult shows(const Shown& shown) {
        if (this->parameter(0) != shown.value)
            return ::testing::AssertionFailure() << "parameter " << this->parameter(0);
        if (editor().slider()->getValue() != shown.value)
            return ::testing::AssertionFailure() << "slider at " << editor().slider()->getValue();
        if (fieldText() != shown.text)
            return ::testing::AssertionFailure() << "field shows " << fieldText();
        return this->drawnAsBar(*editor().slider(), editor().slider()->bar());
    }
    static Point middleOf(const Rect& rect) {
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    void expectOpensAsItsValue(const SliderFieldCases& cases) {
        EditorSize* size = nullptr;
        ASSERT_EQ(this->dispatch(13, 0, 0, &size), 1);
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->right, 250) << "the frame's size";
        EXPECT_EQ(size->bottom, 70);
        this->open();
        EXPECT_TRUE(shows(cases.initial));
        // The panel around the controls; the caption's text in black inside its rectangle.
        EXPECT_TRUE(this->filled({0, 0, 250, 8}, flatPanel::kPanel));
        EXPECT_TRUE(this->filled({0, 62, 250, 70}, flatPanel::kPanel));
        EXPECT_GT(this->count(cases.captionRect, kBlack), 10);
        // The field's outline takes its right and bottom edges too.
        const Rect field{cases.fieldRect.left, cases.fieldRect.top, cases.fieldRect.right + 1,
                         cases.fieldRect.bottom + 1};
        EXPECT_EQ(this->count({0, 0, 250, 70}, kBlack),
                  this->count(cases.captionRect, kBlack) + this->count(field, kBlack) +
                      this->count(flatPanel::kSliderRect, kBlack))
            << "black only in the caption and the outlines of the field and the slider";
        EXPECT_GT(this->count(cases.fieldRect, flatPanel::kDark), 0) << "the field's text";
        EXPECT_TRUE(this->heard.empty());
    }

    void expectTypedNumbers(const SliderFieldCases& cases) {
        this->open();
        for (const TypedCase& c : cases.typed) {
            this->heard.clear();
            this->type(middleOf(cases.fieldRect), c.typed);
            this->idle();
            EXPECT_TRUE(shows(c.shown)) << "typed " << c.typed;
            EXPECT_EQ(this->automated(0),
                      c.hostHears ? std::vector<float>{c.shown.value} : std::vector<float>{})
                << c.typed;
        }
    }

    void expectSliderSteps(const SliderFieldCases& cases) {
        this->open();
        for (const SliderCase& c : cases.slid) {
            this->heard.clear();
            this->click({c.x, 50});
            this->idle();
            EXPECT_TRUE(shows(c.shown)) << "at " << c.x;
            ASSERT_FALSE(this->automated(0).empty()) << c.x;
            EXPECT_EQ(this->automated(0).back(), c.shown.value) << c.x;
            const std::vector<std::string> sequence = this->heardSequence();
            EXPECT_EQ(sequence.front(), "begin 0");
            EXPECT_EQ(sequence.back(), "end 0");
        }
    }

    void expectRightClickReset(const SliderFieldCases& cases) {
        this->setParameter(0, 0.875f);
        this->open();
        this->heard.clear();
        this->click({200, 50}, gui::Key::rightButton);
        this->idle();
        EXPECT_TRUE(shows(cases.reset));
        EXPECT_EQ(this->automated(0), std::vector<float>{cases.reset.value});
    }

    // Host automation moves the controls at the next idle; changes while closed are shown
    // when the editor opens again.
    void expectHostChangesFollowed(const SliderFieldCases& cases) {
        this->open();
        this->setParameter(0, cases.automated.value);
        EXPECT_EQ(fieldText(), cases.initial.text) << "nothing moves before idle";
        this->idle();
        EXPECT_TRUE(shows(cases.automated));
        this->close();
        this->setParameter(0, cases.initial.value);
        this->idle();
        this->open();
        EXPECT_TRUE(shows(cases.initial));
        EXPECT_TRUE(this->heard.empty()) << "the host hears nothing of its own changes";
    }

    // An idle with nothing changed draws nothing: marks written into the window's pixels over
    // every control and the panel stay; a host change then redraws the slider (and only the
    // controls it moves).
    void expectIdleWithNothingChangedDrawsNothing(const SliderFieldCases& cases) {
        this->open();
        auto& pixels = const_cast<soft::Image&>(this->pixels());
        constexpr soft::Pixel kMark = 0x00FF00FF;
        const Point marks[] = {{5, 5},
                               {20, 50},
                               {200, 50},
                               {cases.fieldRect.left + 3, cases.fieldRect.top + 3},
                               {cases.captionRect.left + 3, cases.captionRect.top + 3}};
        for (const Point& mark : marks)
            pixels.set(mark.h, mark.v, kMark);
        for (int i = 0; i < 3; ++i)
            this->idle();
        for (const Point& mark : marks)
            EXPECT_EQ(pixels.at(mark.h, mark.v), kMark) << mark.h << "," << mark.v;
        this->setParameter(0, cases.automated.value);
        this->idle();
        EXPECT_NE(pixels.at(200, 50), kMark) << "the slider was redrawn";
        EXPECT_EQ(pixels.at(5, 5), kMark) << "the panel was not";
    }

    // MIDI program changes apply parameters on the processing thread, where the open editor
    // only records them: no allocation and no lock there, and the controls agree with the
    // effect at the next idle.
    void expectPerformanceWithTheEditorOpenAllocatesNothing() {
        this->dispatch(12, 0, 1); // processing on
        this->open();
        RandomPerformance performance(11);
        std::size_t allocations = 0;
        std::size_t locks = 0;
        for (int block = 0; block < 200; ++block) {
            std::vector<MidiEventRecord> events = performance.nextBlock();
            this->setParameter(0, performance.nextValue());
            {
                const std::size_t locksBefore = platform::lockCount();
                const AllocationScope scope;
                EXPECT_EQ(deliver(*this->plugin, events), 1);
                allocations += scope.count();
                locks += platform::lockCount() - locksBefore;
            }
            if (block % 7 == 0) this->idle();
        }
        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(locks, 0u);
        this->idle();
        EXPECT_EQ(editor().slider()->getValue(), this->parameter(0));
        EXPECT_TRUE(this->drawnAsBar(*editor().slider(), editor().slider()->bar()));
    }

    // A press on the slider and one of the first two typed numbers per cycle, then the editor
    // closed.
    void expectThousandCyclesLeakNothing(const SliderFieldCases& cases) {
        const Point field = middleOf(cases.fieldRect);
        const auto cycle = [&](std::int32_t i) {
            this->open();
            soft::setKeyDown(gui::Key::leftButton, true);
            soft::deliverPress(this->window(), {20 + i % 200, 50});
            soft::setKeyDown(gui::Key::leftButton, true);
            soft::deliverPress(this->window(), {field.h, field.v});
            soft::setKeyDown(gui::Key::leftButton, false);
            ASSERT_EQ(soft::liveEditFields().size(), 1u);
            soft::typeText(soft::liveEditFields().front(), cases.typed[i % 2].typed);
            soft::pressEnter(soft::liveEditFields().front());
            this->idle();
            this->close();
        };
        // The host keeps nothing it hears, so that its log does not count as the editor's heap.
        heardByHost = nullptr;
        releaseButtonAtHostIdle = true;
        expectCyclesLeakNothing(cycle, 1000);
        EXPECT_TRUE(soft::liveWindows().empty());
        EXPECT_EQ(this->parameter(0), cases.typed[1].shown.value) << "the last number typed";
    }
};

} // namespace quorvel::testing

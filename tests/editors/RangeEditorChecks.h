// What the range filters' editors share in their tests: the two limits, each a number field and
// a bar slider, for parameters 0 and 1.
#pragma once

#include "controls/BarSlider.h"
#include "controls/EntryField.h"
#include "controls/LimitPair.h"
#include "tests/editors/EditorFixture.h"
#include "tests/widgets/CycleTesting.h"

#include <string>
#include <utility>

namespace quorvel::testing {

inline std::string textOf(const EntryField& field) {
    char text[kTextCapacity];
    field.getText(text, sizeof text);
    return text;
}

// A number as typed, what the limit stores (n steps of the float nearest 1/127, within 0 to 1)
// and what the field then shows.
struct TypedLimit {
    const char* text;
    float stored;
    const char* shown;
};
inline float steps(std::int32_t n) {
    return static_cast<float>(n * static_cast<double>(0.007874016f));
}
inline const TypedLimit kTypedLimits[] = {
    {"20", steps(20), "20"}, {"200", 1.0f, "127"},
    {"-5", 0.0f, "0"},       {"  +64 notes", steps(64), "64"},
    {"abc", 0.0f, "0"},      {"99999999999", 1.0f, "127"},
    {"1", steps(1), "1"},    {"127", steps(127), "127"},
};

template <typename Effect, typename Editor>
class RangeEditorTest : public EditorFixture<Effect, Editor> {
protected:
    const LimitPair& limits() { return this->editor().limits(); }

    // The size the host reads before opening (opcode 13), and the window the editor then opens.
    void expectSizeBeforeAndAfterOpening(std::int16_t width, std::int16_t height) {
        EditorSize* size = nullptr;
        ASSERT_EQ(this->dispatch(13, 0, 0, &size), 1);
        EXPECT_EQ(size->right, width);
        EXPECT_EQ(size->bottom, height);
        this->open();
        EXPECT_EQ(this->pixels().width(), width);
        EXPECT_EQ(this->pixels().height(), height);
    }

    // What the host heard since the last look, then forgotten.
    std::vector<std::string> takeHeard() {
        std::vector<std::string> sequence = this->heardSequence();
        this->heard.clear();
        return sequence;
    }
    static std::string automate(std::int32_t index, float value) {
        char text[64];
        std::snprintf(text, sizeof text, "automate %d %.3f", index, value);
        return text;
    }

    void expectLimitsShown(const char* leftText, float left, const char* rightText, float right) {
        EXPECT_EQ(textOf(*limits().field(LimitPair::kLeft)), leftText);
        EXPECT_EQ(limits().slider(LimitPair::kLeft)->getValue(), left);
        EXPECT_EQ(textOf(*limits().field(LimitPair::kRight)), rightText);
        EXPECT_EQ(limits().slider(LimitPair::kRight)->getValue(), right);
    }

    // The slider's box shows its bar in the dark colour and the rest inside the frame light.
    void expectBarDrawn(std::int32_t limit) {
        const BarSlider& slider = *limits().slider(limit);
        const Rect box = slider.size();
        const std::optional<Rect> bar = slider.bar();
        ASSERT_TRUE(bar.has_value());
        // Filled as fillRect fills: inside the rectangle's left and top edges.
        const Rect shown{box.left + bar->left + 1, box.top + bar->top + 1, box.left + bar->right,
                         box.top + bar->bottom};
        const std::int32_t area = shown.width() * shown.height();
        EXPECT_GT(area, 0);
        EXPECT_EQ(this->count(shown, kRangeDarkColour), area);
        const Rect inner{box.left + 1, box.top + 1, box.right - 2, box.bottom - 2};
        EXPECT_EQ(this->count(inner, kRangeDarkColour) + this->count(inner, kRangeLightColour),
                  inner.width() * inner.height());
    }

    // Typing into a limit's field: the host hears of the stored value, and the field shows the
    // number the filter uses once the idle has run.
    void expectTypedLimits() {
        expectTypedLimits(LimitPair::kRight);
        expectTypedLimits(LimitPair::kLeft);
    }
    void expectTypedLimits(std::int32_t limit) {
        const Rect box = limits().field(limit)->size();
        for (const TypedLimit& typed : kTypedLimits) {
            this->heard.clear();
            this->type({box.left + 5, box.top + 5}, typed.text);
            EXPECT_EQ(this->parameter(limit), typed.stored) << typed.text;
            EXPECT_EQ(this->automated(limit), std::vector<float>{typed.stored}) << typed.text;
            EXPECT_EQ(this->heard.size(), 1u) << typed.text;
            this->idle();
            EXPECT_EQ(textOf(*limits().field(limit)), typed.shown) << typed.text;
        }
    }

    // A drag over a slider sets the limit in steps of one pixel of the inner length, bracketed
    // for that limit; the right button alone puts it back to the middle.
    void expectSliderGestures() {
        expectSliderGestures(LimitPair::kLeft);
        expectSliderGestures(LimitPair::kRight);
    }
    void expectSliderGestures(std::int32_t limit) {
        const Rect box = limits().slider(limit)->size();
        const std::int32_t travel = box.width() - 4;
        const std::int32_t y = box.top + box.height() / 2;
        this->heard.clear();
        this->drag({box.left + 2 + 20, y}, {box.left + 2 + 105, y});
        const float dragged = static_cast<float>(105.0 / travel);
        EXPECT_EQ(this->parameter(limit), dragged);
        EXPECT_EQ(this->automated(limit).back(), dragged);
        std::vector<std::string> heard = takeHeard();
        ASSERT_GE(heard.size(), 3u);
        EXPECT_EQ(heard.front(), "begin " + std::to_string(limit));
        EXPECT_EQ(heard.back(), "end " + std::to_string(limit));
        for (std::size_t i = 1; i + 1 < heard.size(); ++i)
            EXPECT_EQ(heard[i].rfind("automate " + std::to_string(limit) + " ", 0), 0u) << i;
        this->idle();
        // 105 / 211 of 127 is 63.2: the field shows the number the filter uses.
        char expected[8];
        limitValueText(dragged, expected, sizeof expected);
        EXPECT_EQ(textOf(*limits().field(limit)), expected);
        expectBarDrawn(limit);

        this->click({box.left + 30, y}, gui::Key::rightButton);
        EXPECT_EQ(this->parameter(limit), 0.5f);
        EXPECT_EQ(takeHeard(), std::vector<std::string>{automate(limit, 0.5f)});
        this->idle();
        EXPECT_EQ(textOf(*limits().field(limit)), "64");
    }

    // Opening, a click at pressAt(i), an idle and closing, a thousand times, keep nothing.
    template <typename PressAt> void expectOpenCloseCyclesLeakNothing(PressAt pressAt) {
        const auto cycle = [&](std::int32_t i) {
            this->open();
            this->click(pressAt(i));
            this->idle();
            this->close();
            this->heard.clear();
        };
        expectCyclesLeakNothing(cycle, 1000);
        EXPECT_TRUE(soft::liveWindows().empty());
    }
};

} // namespace quorvel::testing

// Valdrin's editor in-process on the software backend: the limits and the keyboard that marks
// the range, whose ends a drag moves and may cross.
#include "plugins/valdrin/NoteRangeFilterEditor.h"

#include "controls/KeyboardGeometry.h"
#include "controls/NoteRangeKeyboard.h"
#include "host/Conversions.h"
#include "tests/editors/RangeEditorChecks.h"
#include "tests/support/AllocationCounter.h"

namespace quorvel::testing {
namespace {

using Editor = NoteRangeFilterEditor;
using Effect = NoteRangeFilterEffect;

constexpr std::int32_t kKeys = 127;

class NoteRangeFilterEditorTest : public RangeEditorTest<Effect, Editor> {
protected:
    // Whether the key of note is drawn marked: a white key's lower half (below the black keys)
    // in the light colour instead of white, a black key's middle in the dark colour instead of
    // black. Anything else fails the test.
    bool keyMarked(std::int32_t note) {
        const Rect board = Editor::kKeyboardRect;
        const KeyGeometry keys = drawnKeys(Editor::kOctaves, board.width(), board.height());
        const std::int32_t position = noteToKeyPosition(note, Editor::kOctaves);
        gui::Rgb shown{};
        bool white = position < keys.whiteCount;
        if (white) {
            const Rect key = whiteKeyRect(keys, position);
            shown = pixels().rgb(board.left + (key.left + key.right) / 2,
                                 board.top + (keys.blackHeight + key.bottom) / 2);
        } else {
            forEachBlackKey(keys, [&](std::int32_t black, const Rect& key) {
                if (black != position - keys.whiteCount) return false;
                shown = pixels().rgb(board.left + (key.left + key.right) / 2,
                                     board.top + key.bottom / 2);
                return true;
            });
        }
        const gui::Rgb marked = toRgb(white ? kRangeLightColour : kRangeDarkColour);
        const gui::Rgb plain = toRgb(white ? kWhite : kBlack);
        EXPECT_TRUE(shown == marked || shown == plain) << "note " << note;
        return shown == marked;
    }
    // The notes drawn marked and the note-ons that pass, each as runs "a-b".
    std::string markedNotes() {
        return runs([&](std::int32_t note) { return keyMarked(note); });
    }
    std::string passingNotes() {
        return runs([&](std::int32_t note) { return plugin->notePasses(note); });
    }
    template <typename Test> static std::string runs(Test test) {
        std::string text;
        std::int32_t first = -1;
        for (std::int32_t note = 0; note <= kKeys; ++note) {
            const bool in = note < kKeys && test(note);
            if (in && first < 0) first = note;
            if (!in && first >= 0) {
                text += (text.empty() ? "" : " ") + std::to_string(first) + "-" +
                        std::to_string(note - 1);
                first = -1;
            }
        }
        return text;
    }
    void typeLimit(std::int32_t limit, const char* text) {
        const Rect field = limits().field(limit)->size();
        type({field.left + 5, field.top + 5}, text);
    }
    // The keyboard's x for a share of its travel (two pixels inside each end).
    static std::int32_t keyboardX(std::int32_t pixels) {
        return Editor::kKeyboardRect.left + 2 + pixels;
    }
    static float keyboardShare(std::int32_t pixels) {
        return static_cast<float>(pixels / (Editor::kKeyboardRect.width() - 4.0));
    }
};

TEST_F(NoteRangeFilterEditorTest, OpensWithEveryKeyMarked) {
    expectSizeBeforeAndAfterOpening(470, 100);
    expectLimitsShown("0", 0.0f, "127", 1.0f);
    EXPECT_EQ(markedNotes(), "0-126");
    EXPECT_EQ(passingNotes(), "0-126");
    EXPECT_TRUE(plugin->notePasses(127));
    EXPECT_EQ(pixels().rgb(5, 95), toRgb(kRangePanelColour));
}

TEST_F(NoteRangeFilterEditorTest, TypedLimitsMarkTheNotesThatPassInEitherOrder) {
    open();
    const struct {
        const char* left;
        const char* right;
        const char* notes;
    } ranges[] = {
        {"60", "72", "60-72"}, {"72", "60", "60-72"},     {"64", "64", "64-64"},
        {"0", "0", "0-0"},     {"130", "120", "120-126"},
    };
    for (const auto& range : ranges) {
        typeLimit(LimitPair::kLeft, range.left);
        typeLimit(LimitPair::kRight, range.right);
        idle();
        EXPECT_EQ(markedNotes(), range.notes) << range.left << " " << range.right;
        EXPECT_EQ(passingNotes(), range.notes) << range.left << " " << range.right;
    }
    expectTypedLimits(LimitPair::kLeft);
}

TEST_F(NoteRangeFilterEditorTest, ADragOnTheKeyboardMovesTheNearerEndEvenPastTheOther) {
    open();
    typeLimit(LimitPair::kLeft, "60");
    typeLimit(LimitPair::kRight, "72");
    idle();
    heard.clear();
    // Pressed right of the middle between the ends: the high end follows to note 90 or so.
    const std::int32_t y = Editor::kKeyboardRect.top + 25;
    const std::int32_t highEnd = 315; // of 446 pixels: 0.706, note 90
    drag({keyboardX(250), y}, {keyboardX(highEnd), y});
    const float high = keyboardShare(highEnd);
    EXPECT_EQ(parameter(LimitPair::kRight), high);
    EXPECT_EQ(automated(LimitPair::kRight).back(), high);
    std::vector<std::string> calls = takeHeard();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "begin 1");
    EXPECT_EQ(calls.back(), "end 1");
    idle();
    const std::int32_t highNote = nearestWhole(127.0 * high);
    EXPECT_EQ(highNote, 90);
    expectLimitsShown("60", steps(60), "90", high);
    EXPECT_EQ(markedNotes(), "60-90");
    EXPECT_EQ(passingNotes(), "60-90");

    // Pressed left of the middle: the low end, dragged past the high one; the range is the
    // notes between them all the same.
    const std::int32_t lowEnd = 400; // 0.897, note 114
    drag({keyboardX(150), y}, {keyboardX(lowEnd), y});
    const float low = keyboardShare(lowEnd);
    EXPECT_EQ(parameter(LimitPair::kLeft), low);
    EXPECT_EQ(automated(LimitPair::kLeft).back(), low);
    calls = takeHeard();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "begin 0");
    EXPECT_EQ(calls.back(), "end 0");
    idle();
    EXPECT_EQ(nearestWhole(127.0 * low), 114);
    expectLimitsShown("114", low, "90", high);
    EXPECT_EQ(markedNotes(), "90-114");
    EXPECT_EQ(passingNotes(), "90-114");
    expectBarDrawn(LimitPair::kLeft);
    expectBarDrawn(LimitPair::kRight);
}

TEST_F(NoteRangeFilterEditorTest, HostAutomationMovesTheControlsAtTheNextIdle) {
    open();
    AllocationScope scope;
    setParameter(LimitPair::kLeft, 0.5f);
    setParameter(LimitPair::kRight, 0.496f);
    EXPECT_EQ(scope.count(), 0u) << "the notice allocates nothing";
    EXPECT_EQ(markedNotes(), "0-126") << "nothing is drawn before the idle";
    idle();
    expectLimitsShown("64", 0.5f, "63", 0.496f);
    EXPECT_EQ(markedNotes(), "63-64");
    EXPECT_EQ(passingNotes(), "63-64");

    // Reopened after a change while closed: built from the values of then.
    dispatch(15);
    setParameter(LimitPair::kRight, 1.0f);
    open();
    expectLimitsShown("64", 0.5f, "127", 1.0f);
    EXPECT_EQ(markedNotes(), "64-126");
}

TEST_F(NoteRangeFilterEditorTest, ADragIsBracketedAndTheRightButtonResets) {
    open();
    expectSliderGestures();
    EXPECT_EQ(markedNotes(), "64-64") << "both ends reset to the middle";
}

TEST_F(NoteRangeFilterEditorTest, AThousandOpenAndCloseCyclesLeakNothing) {
    expectOpenCloseCyclesLeakNothing([&](std::int32_t i) {
        return Point{keyboardX(i % 400), Editor::kKeyboardRect.top + 20};
    });
}

} // namespace
} // namespace quorvel::testing

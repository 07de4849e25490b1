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
        const bool white = position < keys.whiteCount;
        const gui::Rgb shown = at(keyPoint(note));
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
    // Opened with the limits typed, before anything the host hears from here on.
    void openWithLimits(const char* left, const char* right) {
        open();
        typeLimit(LimitPair::kLeft, left);
        typeLimit(LimitPair::kRight, right);
        idle();
        heard.clear();
    }
    // The keyboard's x some pixels inside its left end.
    static std::int32_t keyboardX(std::int32_t pixels) {
        return Editor::kKeyboardRect.left + 2 + pixels;
    }
    // The middle of a note's key as drawn, in the editor's coordinates.
    static Point keyPoint(std::int32_t note) {
        const Rect board = Editor::kKeyboardRect;
        const Point centre = keyCentre(drawnKeys(Editor::kOctaves, board.width(), board.height()),
                                       noteToKeyPosition(note, Editor::kOctaves));
        return {board.left + centre.h, board.top + centre.v};
    }
    // The value of a limit set to a note.
    static float noteValue(std::int32_t note) { return static_cast<float>(note / 127.0); }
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
    openWithLimits("60", "72");
    // Pressed on a key nearer the high end: the high end follows to note 90.
    drag(keyPoint(70), keyPoint(90));
    const float high = noteValue(90);
    EXPECT_EQ(parameter(LimitPair::kRight), high);
    EXPECT_EQ(automated(LimitPair::kRight).back(), high);
    std::vector<std::string> calls = takeHeard();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "begin 1");
    EXPECT_EQ(calls.back(), "end 1");
    idle();
    expectLimitsShown("60", steps(60), "90", high);
    EXPECT_EQ(markedNotes(), "60-90");
    EXPECT_EQ(passingNotes(), "60-90");

    // Pressed nearer the low end: the low end, dragged past the high one; the range is the
    // notes between them all the same.
    drag(keyPoint(62), keyPoint(114));
    const float low = noteValue(114);
    EXPECT_EQ(parameter(LimitPair::kLeft), low);
    EXPECT_EQ(automated(LimitPair::kLeft).back(), low);
    calls = takeHeard();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "begin 0");
    EXPECT_EQ(calls.back(), "end 0");
    idle();
    expectLimitsShown("114", low, "90", high);
    EXPECT_EQ(markedNotes(), "90-114");
    EXPECT_EQ(passingNotes(), "90-114");
    expectBarDrawn(LimitPair::kLeft);
    expectBarDrawn(LimitPair::kRight);
}

// The middle of every key as drawn sets that key's note, pressed or dragged onto: the nearer
// end lands on it, and the effect then lets that note through at the end.
TEST_F(NoteRangeFilterEditorTest, EveryKeySetsItsOwnNoteByPressAndByDrag) {
    open();
    const auto noteOf = [](float value) { return nearestWhole(127.0 * value); };
    const auto widest = [&] {
        setParameter(LimitPair::kLeft, 0.0f);
        setParameter(LimitPair::kRight, 1.0f);
        idle();
    };
    for (std::int32_t note = 0; note < kKeys; ++note) {
        widest();
        click(keyPoint(note));
        const std::int32_t low = noteOf(parameter(LimitPair::kLeft));
        const std::int32_t high = noteOf(parameter(LimitPair::kRight));
        EXPECT_TRUE((low == note && high == 127) || (low == 0 && high == note))
            << "pressed " << note << ": " << low << " to " << high;

        widest();
        drag(keyPoint(kKeys - 1), keyPoint(note));
        EXPECT_EQ(noteOf(parameter(LimitPair::kRight)), note) << "dragged the high end";
        drag(keyPoint(0), keyPoint(note));
        EXPECT_EQ(noteOf(parameter(LimitPair::kLeft)), note) << "dragged the low end";
        EXPECT_TRUE(plugin->notePasses(note));
        EXPECT_FALSE(plugin->notePasses(note + 1));
    }
}

// Holding the button still tells the host nothing more than the one change the press made,
// and a drag tells it once per key it moves onto; the gesture stays bracketed.
TEST_F(NoteRangeFilterEditorTest, APressHeldOrDraggedTellsTheHostOnlyOfNewNotes) {
    openWithLimits("60", "72");
    const Point key = keyPoint(90);
    std::vector<soft::Step> held{soft::press(key.h, key.v)};
    held.insert(held.end(), 50, soft::hold());
    held.push_back(soft::release());
    play(held);
    EXPECT_EQ(heardSequence(), (std::vector<std::string>{"begin 1", "automate 1 0.709", "end 1"}));
    heard.clear();
    play(held);
    EXPECT_EQ(heardSequence(), (std::vector<std::string>{"begin 1", "end 1"}))
        << "the end already lies on the key";

    heard.clear();
    const Point next = keyPoint(91);
    const Point third = keyPoint(93);
    play({soft::press(key.h, key.v), soft::hold(), soft::move(next.h, next.v), soft::hold(),
          soft::move(next.h + 1, next.v + 1), soft::hold(), soft::move(third.h, third.v),
          soft::hold(), soft::hold(), soft::release()});
    EXPECT_EQ(heardSequence(), (std::vector<std::string>{"begin 1", "automate 1 0.717",
                                                         "automate 1 0.732", "end 1"}));
}

// The host moved the high end onto note 90 and the keyboard does not show it yet: pressing
// that key lands where the plug-in already is, so the host hears no repeat of its value.
TEST_F(NoteRangeFilterEditorTest, APressOnTheEndTheHostJustSetSendsNoRepeat) {
    openWithLimits("60", "72");
    setParameter(LimitPair::kRight, noteValue(90));
    const Point key = keyPoint(90);
    play({soft::press(key.h, key.v), soft::hold(), soft::release()});
    EXPECT_EQ(heardSequence(), (std::vector<std::string>{"begin 1", "end 1"}));
    EXPECT_EQ(parameter(LimitPair::kRight), noteValue(90));
    idle();
    EXPECT_EQ(markedNotes(), "60-90");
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

/*
 * Tests the keyboard layout functions and the three keyboard controls built on them. The geometry
 * tests check pure functions: key widths from the area, counts per octave capped at 127 notes, key
 * positions that number all white keys first and then the black ones, the note each position
 * stands for, and hit-testing. The control tests use the ControlTest fixture and cover three
 * keyboards: a toggle keyboard whose keys each report their own tag, a single-note keyboard whose
 * value marks one key, and a range keyboard whose low and high ends mark every note between them
 * and move with drags.
 */
#include "controls/KeyboardGeometry.h"
#include "controls/NoteRangeKeyboard.h"
#include "controls/NoteToggleKeyboard.h"
#include "controls/SingleNoteKeyboard.h"
#include "tests/controls/ControlTesting.h"

#include <numeric>

namespace quorvel::testing {
namespace {

using namespace soft;

// Collects the black key rectangles in the order forEachBlackKey visits them; the callback returns
// false every time, and the sizes checked below match blackKeyCount.
std::vector<Rect> blackKeys(const KeyGeometry& keys) {
    std::vector<Rect> rects;
    forEachBlackKey(keys, [&](std::int32_t, const Rect& key) {
        rects.push_back(key);
        return false;
    });
    return rects;
}

TEST(KeyboardGeometryTest, OneOctaveOf140PixelsHas20PixelKeysAndBlackKeysOnFiveBorders) {
    // 140 / 7 gives 20-pixel white keys; the keys are drawn 59 high, one less than the 60 passed.
    const KeyGeometry keys = drawnKeys(1, 140, 60);
    EXPECT_EQ(keys.whiteCount, 7);
    EXPECT_EQ(keys.keyWidth, 20);
    EXPECT_EQ(keys.blackWidth, 13);
    EXPECT_EQ(keys.blackHeight, 38); // 59 × 0.65 = 38.35
    EXPECT_EQ(whiteKeyRect(keys, 1), (Rect{20, 0, 40, 59}));
    const std::vector<Rect> blacks = blackKeys(keys);
    ASSERT_EQ(blacks.size(), 5u);
    // Each black key straddles a white-key border: the border after C at x 20 gives 14 to 27.
    EXPECT_EQ(blacks[0], (Rect{14, 0, 27, 38}));        // after C
    const std::int32_t lefts[] = {14, 34, 74, 94, 114}; // after C, D, F, G and A
    for (std::size_t i = 0; i < blacks.size(); ++i)
        EXPECT_EQ(blacks[i].left, lefts[i]) << i;
}

TEST(KeyboardGeometryTest, CountsFollowTheOctavesUpToThe127KeyKeyboard) {
    const struct {
        std::int32_t octaves, whites, blacks, notes;
    } cases[] = {
        {1, 7, 5, 12},     {10, 70, 50, 120}, {11, 74, 53, 127},
        {40, 74, 53, 127}, {0, 7, 5, 12},     {-3, 7, 5, 12}, // below 1 counts as 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(whiteKeyCount(c.octaves), c.whites) << c.octaves;
        EXPECT_EQ(blackKeyCount(c.octaves), c.blacks) << c.octaves;
        EXPECT_EQ(noteKeyCount(c.octaves), c.notes) << c.octaves;
        EXPECT_EQ(std::ssize(blackKeys(drawnKeys(c.octaves, 740, 60))), c.blacks) << c.octaves;
    }
    // Eleven octaves: the last black key (F#) sits on the border after the last white key.
    const KeyGeometry keys = drawnKeys(11, 740, 60);
    // 740 / 74 gives 10-pixel keys; the last black key reaches x 744, past the last white key's
    // right edge at 740.
    EXPECT_EQ(blackKeys(keys).back(), (Rect{737, 0, 744, 38}));
    EXPECT_EQ(whiteKeyRect(keys, 73).right, 740);
}

TEST(KeyboardGeometryTest, NotesMapToWhiteKeysFirstThenBlackKeys) {
    // One octave: C is 0, B is 6, C# 7 and F# 9 as the first and third black keys; out-of-range
    // notes give the last key. Eleven octaves: note 61 is C# of octave 5, black 5 × 5 = 25, so 74
    // + 25 = 99; note 125 is F, white 70 + 3 = 73; note 126 is F#, black 50 + 2 = 52, so 74 + 52 =
    // 126.
    const struct {
        std::int32_t note, octaves, position;
    } cases[] = {
        {0, 1, 0},    {1, 1, 7},     {2, 1, 1},      {4, 1, 2},      {5, 1, 3},     {6, 1, 9},
        {10, 1, 11},  {11, 1, 6},    {12, 1, 6},     {-1, 1, 6}, // outside: the last key
        {61, 11, 99}, {125, 11, 73}, {126, 11, 126}, {127, 11, 126}, {119, 10, 69}, {120, 10, 69},
    };
    for (const auto& c : cases)
        EXPECT_EQ(noteToKeyPosition(c.note, c.octaves), c.position)
            << c.note << " of " << c.octaves;
}

TEST(KeyboardGeometryTest, KeyPositionsGiveTheirNotesBack) {
    for (const std::int32_t octaves : {1, 10, 11}) {
        const std::int32_t keys = noteKeyCount(octaves);
        for (std::int32_t note = 0; note < keys; ++note)
            EXPECT_EQ(keyPositionToNote(noteToKeyPosition(note, octaves), octaves), note)
                << note << " of " << octaves;
        // One past the last position and below zero map to −1, not to an end note.
        EXPECT_EQ(keyPositionToNote(keys, octaves), -1);
        EXPECT_EQ(keyPositionToNote(-1, octaves), -1);
    }
}

// One octave of 140 x 60: black keys with their outlines over the white keys.
TEST(KeyboardGeometryTest, AKeyIsFoundWhereItIsDrawn) {
    const KeyGeometry keys = drawnKeys(1, 140, 60);
    // Black keys win inside their rectangles, right and bottom edges included: (27, 38) is still
    // C#, but (28, 38) is D; points outside 0 to 139 by 0 to 59 give −1.
    const struct {
        Point point;
        std::int32_t position;
    } cases[] = {
        {{14, 0}, 7},    {{27, 38}, 7}, {{28, 38}, 1}, {{20, 39}, 1},
        {{19, 50}, 0},   {{0, 59}, 0},  {{139, 5}, 6}, {{114, 1}, 11},
        {{140, 30}, -1}, {{0, -1}, -1}, {{0, 60}, -1}, {{-1, 50}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyPositionAt(keys, c.point), c.position) << c.point.h << "," << c.point.v;
    // Each key's centre is found as that same key, the black ones included.
    for (std::int32_t position = 0; position < 12; ++position)
        EXPECT_EQ(keyPositionAt(keys, keyCentre(keys, position)), position) << position;
}

constexpr Colour kMarkedWhite{255, 0, 0, 0};
constexpr Colour kMarkedBlack{0, 255, 0, 0};
constexpr Rect kOctave{20, 20, 160, 80}; // 140 x 60

class KeyboardTest : public ControlTest {
protected:
    NoteToggleKeyboard* addToggle(const Rect& area = kOctave, std::int32_t octaves = 1) {
        // Tags run upward from 100, so a key's tag minus 100 is its position.
        std::iota(tags.begin(), tags.end(), 100);
        return add(new NoteToggleKeyboard(area, &listener, tags.data(), kMarkedWhite, kMarkedBlack,
                                          octaves));
    }
    gui::Rgb at(std::int32_t x, std::int32_t y) const { return pixels().rgb(x, y); }
    void paintAll() { deliverPaint(frame->window(), {0, 0, 400, 300}); }

    std::array<std::int32_t, kMaxKeyPositions> tags{};
};

TEST_F(KeyboardTest, KeysAreDrawnPlainOrMarkedWithTheirOutlines) {
    NoteToggleKeyboard* keyboard = addToggle();
    // Blue, the third colour, is the outline colour the samples below expect.
    keyboard->setColours(kMarkedWhite, kMarkedBlack, kBlue);
    keyboard->setKeyState(1.0f, 0);  // C
    // 0.51 counts as on: states above one half mark a key.
    keyboard->setKeyState(0.51f, 7); // C#: on above one half
    paintAll();
    const gui::Rgb white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0},
        blue{0, 0, 255};
    const struct {
        std::int32_t x, y; // inside the keyboard
        gui::Rgb colour;
        const char* what;
    } samples[] = {
        {10, 50, red, "C, marked"},
        {30, 50, white, "D"},
        {1, 50, red, "C's inside"},
        {20, 50, blue, "the line between C and D"},
        {20, 20, green, "C#, marked"},
        {15, 1, green, "C#'s inside"},
        {14, 20, blue, "C#'s outline"},
        {27, 20, blue, "C#'s outline"},
        {20, 38, blue, "C#'s bottom"},
        {40, 20, black, "D#"},
        {56, 20, white, "no black key after E"},
        {60, 20, blue, "the line between E and F"},
        {139, 50, white, "B's inside covers the outline's right column"},
        {0, 50, blue, "C's outline"},
        {30, 59, blue, "the white keys' bottom line"},
    };
    for (const auto& s : samples)
        EXPECT_EQ(at(kOctave.left + s.x, kOctave.top + s.y), s.colour) << s.what;
    EXPECT_FALSE(keyboard->isDirty());
}

TEST_F(KeyboardTest, AClickTogglesTheKeyUnderItAndReportsItsTag) {
    NoteToggleKeyboard* keyboard = addToggle();
    // The listener reads the state of the key behind the tag it is handed, so every logged value
    // is a key state.
    listener.read = [&](ValueWidget&) { return keyboard->getKeyState(keyboard->getTag() - 100); };
    const struct {
        Point point;
        gui::Key button;
        std::int32_t tag;
        float state;
    } clicks[] = {
        {{40, 25}, gui::Key::leftButton, 107, 1.0f},    // upper part of the C-D border: C#
        {{40, 70}, gui::Key::leftButton, 101, 1.0f},    // lower part: D
        {{40, 25}, gui::Key::rightButton, 107, 0.0f},   // any button, a second time: off
        {{159, 30}, gui::Key::middleButton, 106, 1.0f}, // the last column of B
    };
    for (const auto& click : clicks) {
        log.clear();
        play({press(click.point.h, click.point.v, click.button), release(click.button)});
        ASSERT_EQ(log.size(), 1u) << "once, without begin or end edit";
        EXPECT_EQ(log[0].tag, click.tag);
        EXPECT_EQ(log[0].value, click.state);
        EXPECT_TRUE(log[0].withContext);
    }
    EXPECT_EQ(keyboard->getKeyState(1), 1.0f);
    EXPECT_EQ(keyboard->getValue(), 0.0f) << "the value is not used";
    log.clear();
    // The keyboard's right column and bottom row find no key.
    play({press(160, 30), release()}); // the right edge: no key
    play({press(40, 79), release()});  // the bottom edge
    EXPECT_TRUE(log.empty());
}

TEST_F(KeyboardTest, TheToggleKeyboardOfElevenOctavesReachesItsLastKey) {
    NoteToggleKeyboard* keyboard = addToggle({10, 100, 380, 160}, 11); // keys 5 pixels wide
    // 370 / 74 gives 5-pixel keys; x 369 at the top lies on the last black key, F# at position
    // 126, tag 100 + 126 = 226, while x 366 lower down lies in white key 73, which spans 365 to
    // 370.
    play({press(10 + 369, 105), release()});
    EXPECT_EQ(keyboard->getKeyState(126), 1.0f) << "F#, black key 52";
    EXPECT_EQ(log.back().tag, 226);
    play({press(10 + 366, 150), release()});
    EXPECT_EQ(keyboard->getKeyState(73), 1.0f) << "the last white key";
}

TEST_F(KeyboardTest, KeyStatesOutsideTheKeyboardAreIgnored) {
    NoteToggleKeyboard* keyboard = addToggle();
    keyboard->setDirty(false);
    keyboard->setKeyState(1.0f, 3);
    EXPECT_TRUE(keyboard->isDirty());
    keyboard->setKeyState(0.5f, 3);
    EXPECT_EQ(keyboard->getKeyState(3), 0.0f) << "exactly one half is off";
    // With one octave, positions below 0 or from 12 upward are not stored, so reading them still
    // gives 0.
    for (std::int32_t position : {-1, 12, 131, 132, INT32_MAX}) {
        keyboard->setKeyState(1.0f, position);
        EXPECT_EQ(keyboard->getKeyState(position), 0.0f) << position;
    }
    // Null tags and 0 octaves still give one octave with tag 0, whose positions can be set.
    NoteToggleKeyboard none({0, 0, 10, 10}, nullptr, nullptr, kMarkedWhite, kMarkedBlack, 0);
    EXPECT_EQ(none.getOctaveCount(), 1);
    EXPECT_EQ(none.getTag(), 0);
    none.setKeyState(1.0f, 11);
    EXPECT_EQ(none.getKeyState(11), 1.0f);
}

// 104 wide: the pointer's fraction is (x - 22) / 100.
constexpr Rect kNarrowOctave{20, 20, 124, 80};

TEST_F(KeyboardTest, TheSingleNoteKeyboardMarksTheKeyItsValuePointsAt) {
    // Keys are 104 / 7, about 15 pixels, wide; the value maps to note 12 × value, so 0.1 gives
    // 1.2, note 1, C#, position 7.
    auto* keyboard =
        new SingleNoteKeyboard(kNarrowOctave, &listener, 9, kMarkedWhite, kMarkedBlack, 1);
    keyboard->setValue(0.1f);
    EXPECT_FALSE(keyboard->isMarked(7)) << "no marks before it is attached";
    add(keyboard);
    EXPECT_TRUE(keyboard->isMarked(7)) << "note 1: C#";
    const struct {
        float value;
        std::int32_t position;
    } cases[] = {{0.0f, 0}, {0.5f, 9}, {0.99f, 6}, {1.0f, 6}, {0.25f, 8}};
    for (const auto& c : cases) {
        keyboard->setValue(c.value);
        for (std::int32_t p = 0; p < 12; ++p)
            EXPECT_EQ(keyboard->isMarked(p), p == c.position) << c.value << " at " << p;
    }
    paintAll();
    // Keys 15 pixels wide, black keys 10: D# spans 25 to 35.
    EXPECT_EQ(at(kNarrowOctave.left + 30, kNarrowOctave.top + 20), toRgb(kMarkedBlack)) << "D#";
    EXPECT_EQ(at(kNarrowOctave.left + 22, kNarrowOctave.top + 55), toRgb(kWhite)) << "D";
    // Removing the widget clears its marks, and adding it again rebuilds them from the value.
    frame->removeWidget(keyboard, false);
    EXPECT_FALSE(keyboard->isMarked(8));
    keyboard->setValue(0.5f);
    frame->addWidget(keyboard);
    EXPECT_TRUE(keyboard->isMarked(9)) << "marks rebuilt from the value on attach";
    EXPECT_FALSE(keyboard->isMarked(8));
}

TEST_F(KeyboardTest, TheSingleNoteKeyboardFollowsADragAndResetsItsMarkToo) {
    auto* keyboard =
        add(new SingleNoteKeyboard(kNarrowOctave, &listener, 9, kMarkedWhite, kMarkedBlack, 1));
    keyboard->setValue(0.9f);
    keyboard->setDirty(false);
    // The press at 72 gives (72 − 22) / 100 = 0.5; 122 reaches 1.0 and 0 is clamped to 0.0, and
    // holding shift makes no difference.
    play({press(72, 50), shift(), move(122, 50), move(0, 50), release()});
    setKeyDown(gui::Key::shift, false);
    EXPECT_TRUE(oneDrag(9, 3));
    EXPECT_EQ(changes(), (std::vector<float>{0.5f, 1.0f, 0.0f})) << "no fine mode";
    EXPECT_TRUE(keyboard->isMarked(0));
    log.clear();
    keyboard->setDefaultValue(0.5f);
    // The right click resets to the default 0.5, which is F# at position 9, with one change and no
    // begin or end.
    play({press(30, 50, gui::Key::rightButton), release(gui::Key::rightButton)});
    EXPECT_EQ(sequence(), std::vector<std::string>{"change 9"});
    EXPECT_TRUE(keyboard->isMarked(9)) << "the mark moved with the reset";
    EXPECT_FALSE(keyboard->isMarked(0));
}

TEST_F(KeyboardTest, TheRangeKeyboardMarksEveryNoteBetweenItsEnds) {
    // Ten octaves: 120 notes, with a fraction mapping to note 120 × fraction.
    auto* keyboard = add(new NoteRangeKeyboard({10, 100, 380, 160}, &listener, 1, 2, kMarkedWhite,
                                               kMarkedBlack, 10));
    const auto marked = [&] {
        std::vector<std::int32_t> notes;
        for (std::int32_t note = 0; note < 120; ++note)
            if (keyboard->isMarked(keyboard->noteToKeyIndex(note))) notes.push_back(note);
        return notes;
    };
    const auto notes = [](std::int32_t first, std::int32_t last) {
        std::vector<std::int32_t> range(last - first + 1);
        std::iota(range.begin(), range.end(), first);
        return range;
    };
    EXPECT_EQ(marked(), notes(0, 119)) << "0.0 to 1.0 marks all 120 keys";
    keyboard->setLow(0.5f);
    keyboard->setHigh(0.25f);
    // 0.5 gives note 60 and 0.25 gives note 30; the marks run from the smaller note to the larger.
    EXPECT_EQ(marked(), notes(30, 60)) << "the ends may cross";
    // 120 × 0.0078125 = 0.9375 counts as note 1, 120 × 0.00390625 = 0.46875 as note 0.
    keyboard->setLow(0.0078125f);
    keyboard->setHigh(0.0078125f);
    EXPECT_EQ(marked(), notes(1, 1));
    keyboard->setHigh(0.00390625f);
    EXPECT_EQ(marked(), notes(0, 1));
    keyboard->setLow(-2.0f);
    keyboard->setHigh(1e30f);
    EXPECT_EQ(marked(), notes(0, 119)) << "ends past the keys mark up to the last one";

    auto* one =
        add(new NoteRangeKeyboard(kNarrowOctave, nullptr, 1, 2, kMarkedWhite, kMarkedBlack, 1));
    one->setLow(0.125f); // 12 × 0.125 = 1.5: a half goes up, to note 2 (D)
    one->setHigh(0.125f);
    for (std::int32_t p = 0; p < 12; ++p)
        EXPECT_EQ(one->isMarked(p), p == 1) << p;
}

// Keys 15 pixels wide: the nearer end, by notes, moves onto the key under the pointer, and
// only a new note is a change.
TEST_F(KeyboardTest, ARangeDragMovesTheNearerEndOntoTheKeyUnderThePointer) {
    auto* keyboard =
        add(new NoteRangeKeyboard(kNarrowOctave, &listener, 31, 32, kMarkedWhite, kMarkedBlack, 1));
    listener.read = [&](ValueWidget& control) {
        return control.getTag() == 31 ? keyboard->getLow() : keyboard->getHigh();
    };
    // Relative x over 15-pixel keys: 37 is E, 52 F and 67 G at y 70, while 60 at y 30 is on F#.
    const Point e{20 + 37, 70}, f{20 + 52, 70}, fSharp{20 + 60, 30}, g{20 + 67, 70};
    // With ends on notes 3 and 9, F (5) is nearer the low end and G (7) the high one; F# (6) is
    // three from each and goes to the low end. Crossed, low is 9 and high 3, so G moves tag 31 and
    // E tag 32.
    const struct {
        float low, high; // notes 3 and 9, or crossed
        Point press;
        std::int32_t tag, note;
    } cases[] = {
        {0.25f, 0.75f, f, 31, 5},      {0.25f, 0.75f, g, 32, 7},
        {0.25f, 0.75f, fSharp, 31, 6}, // half-way between the ends: the low one
        {0.75f, 0.25f, g, 31, 7},      // crossed: the high end lies on the left
        {0.75f, 0.25f, e, 32, 4},
    };
    for (const auto& c : cases) {
        keyboard->setLow(c.low);
        keyboard->setHigh(c.high);
        log.clear();
        play({press(c.press.h, c.press.v), hold(), hold(), release()});
        EXPECT_TRUE(oneDrag(c.tag, 1)) << c.note;
        EXPECT_EQ(log.size(), 3u) << "one change for a held press";
        // The logged change is the end's new note over 12.
        EXPECT_EQ(log[1].value, c.note / 12.0f) << c.note;
    }
    keyboard->setLow(0.25f);
    keyboard->setHigh(0.75f);
    log.clear();
    // From A#, past the right end (the last key shown, B) and the left one (C).
    play({press(20 + 90, 30), move(200, 50), move(0, 50), release()});
    EXPECT_TRUE(oneDrag(32, 3));
    EXPECT_EQ(changes(), (std::vector<float>{10.0f / 12.0f, 11.0f / 12.0f, 0.0f}));
    EXPECT_EQ(keyboard->getLow(), 0.25f) << "the ends crossed; the low one stayed";
    EXPECT_EQ(keyboard->getHigh(), 0.0f);
}

TEST_F(KeyboardTest, KeyboardsTooNarrowToMeasureKeepTheirValues) {
    auto* single =
        add(new SingleNoteKeyboard({20, 20, 24, 80}, &listener, 1, kMarkedWhite, kMarkedBlack, 1));
    // Keys of no width: 3 / 7 pixels rounds to 0.
    auto* range = add(
        new NoteRangeKeyboard({40, 20, 43, 80}, &listener, 2, 3, kMarkedWhite, kMarkedBlack, 1));
    // Neither keyboard has a measurable key width, so neither drag changes the single value or the
    // range's default ends of 0 and 1, and no change is logged.
    single->setValue(0.3f);
    single->setDirty(false);
    play({press(22, 50), move(20, 50), release()});
    play({press(41, 50), move(40, 50), release()});
    EXPECT_EQ(single->getValue(), 0.3f);
    EXPECT_EQ(range->getLow(), 0.0f);
    EXPECT_EQ(range->getHigh(), 1.0f);
    EXPECT_EQ(changes(), std::vector<float>{});
}

} // namespace
} // namespace quorvel::testing

/*
 * Builds the two limits' controls and converts limit values (0.0 to 1.0) to and from the whole
 * numbers 0 to 127 shown in the fields. build makes a caption, a field and a slider for each limit
 * at offsets from kLayouts and hands them to the frame. The pair keeps plain pointers to the
 * fields and sliders that the frame owns, and forget clears them. userValue maps a changed control
 * back to a limit value. show pushes a value into both of a limit's controls.
 */
#include "controls/LimitPair.h"

#include "controls/BarSlider.h"
#include "controls/EntryField.h"
#include "controls/FaderControl.h"
#include "controls/RemainderBarSlider.h"
#include "controls/TextBuffer.h"
#include "controls/TextLabel.h"
#include "host/Conversions.h"
#include "widgets/WindowFrame.h"

#include <cstdio>
#include <new>

namespace quorvel {

namespace {

// A typed number n is stored as the float nearest n of these steps, the float nearest 1/127.
// The stored limit then lies a few millionths of a step to one side of n/127 or the other, and
// that side decides whether the filter lets n itself through.
constexpr double kStep = static_cast<double>(0.007874016f);

// Tests the same six characters that isspace accepts in the C locale, whatever locale is set.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Positions of one limit's caption, field and slider, relative to the captions' top edge, along
// with the caption text.
struct LimitLayout {
    Rect caption;
    Rect field;
    Rect slider;
    const char* text;
};

// Relative to the captions' top edge.
constexpr LimitLayout kLayouts[2] = {
    {{10, 0, 70, 18}, {75, 0, 115, 18}, {10, 25, 225, 45}, "Left Limit :"},
    {{245, 0, 315, 18}, {320, 0, 360, 18}, {245, 25, 460, 45}, "Right Limit :"},
};

// Moves rect down by top. The captions' top edge becomes that y in the frame.
Rect below(const Rect& rect, std::int32_t top) {
    return {rect.left, rect.top + top, rect.right, rect.bottom + top};
}

} // namespace

// Example: a value of 0.5 gives 127 × 0.5 = 63.5, which nearestWhole turns into 64, written as
// "64". snprintf cuts the text to fit capacity.
void limitValueText(float value, char* text, std::size_t capacity) {
    if (text == nullptr || capacity == 0) return;
    std::snprintf(text, capacity, "%d",
                  static_cast<int>(nearestWhole(127.0 * static_cast<double>(value))));
}

// For example, "  -12abc" reads as -12, and a lone "-" reads as 0.
std::int32_t readTypedInteger(const char* text) {
    if (text == nullptr) return 0;
    while (isSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    std::int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (*text - '0');
    const std::int64_t n = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : n);
}

// The product is formed in double and then narrowed to float. For example, 200 becomes 1.0, -5
// becomes 0.0, and 64 becomes about 0.504.
float typedLimitValue(const char* text) {
    const auto x = static_cast<float>(readTypedInteger(text) * kStep);
    return x > 1.0f ? 1.0f : x < 0.0f ? 0.0f : x;
}

// A null widget, such as a nothrow new that failed, returns false. When the frame refuses the
// widget, it is released here, so callers never clean up after a false result.
bool adoptWidget(WindowFrame& frame, ValueWidget* widget) {
    if (widget == nullptr) return false;
    if (frame.addWidget(widget)) return true;
    widget->release();
    return false;
}

bool LimitPair::build(WindowFrame& frame, ValueListener* listener, std::int32_t top, float left,
                      float right) {
    // Clearing first means that a build that fails part way keeps only pointers to controls that
    // the frame accepted during this call.
    forget();
    const float values[2] = {left, right};
    for (std::int32_t limit : {kLeft, kRight}) {
        const LimitLayout& layout = kLayouts[limit];
        if (!adoptWidget(frame, new (std::nothrow)
                                    TextLabel(below(layout.caption, top), layout.text, kBlack)))
            return false;
        auto* field = new (std::nothrow) EntryField(below(layout.field, top), listener, limit,
                                                    kRangeLightColour, kRangeDarkColour);
        if (!adoptWidget(frame, field)) return false;
        // A pointer is stored only after the frame has adopted the control.
        fields[limit] = field;
        BarSlider* slider = nullptr;
        // The left limit gets a plain bar slider filled from its left end. The right limit gets a
        // RemainderBarSlider.
        if (limit == kLeft) {
            slider = new (std::nothrow) BarSlider(below(layout.slider, top), listener, limit,
                                                  faderStyle::kHorizontal | faderStyle::kLeft,
                                                  kRangeLightColour, kRangeDarkColour);
        } else {
            slider = new (std::nothrow) RemainderBarSlider(
                below(layout.slider, top), listener, limit, kRangeLightColour, kRangeDarkColour);
        }
        if (!adoptWidget(frame, slider)) return false;
        sliders[limit] = slider;
        // Both of this limit's controls exist by now, so show fills in both of them.
        show(limit, values[limit]);
    }
    return true;
}

void LimitPair::forget() {
    fields[0] = fields[1] = nullptr;
    sliders[0] = sliders[1] = nullptr;
}

// A null control, or one not in the pair, gives nullopt. A field's value is taken from its current
// text, parsed by typedLimitValue, not from its stored value.
std::optional<float> LimitPair::userValue(ValueWidget* control) const {
    for (std::int32_t limit : {kLeft, kRight}) {
        if (control != nullptr && control == sliders[limit]) return control->getValue();
        if (control != nullptr && control == fields[limit]) {
            char typed[kTextCapacity];
            fields[limit]->getText(typed, sizeof typed);
            return typedLimitValue(typed);
        }
    }
    return std::nullopt;
}

void LimitPair::show(std::int32_t limit, float value) {
    if (limit != kLeft && limit != kRight) return;
    if (sliders[limit] != nullptr) sliders[limit]->setValue(value);
    if (fields[limit] != nullptr) {
        // Sixteen characters are room for any int written as "%d".
        char text[16];
        limitValueText(value, text, sizeof text);
        fields[limit]->setText(text);
    }
}

EntryField* LimitPair::field(std::int32_t limit) const {
    // An index other than 0 or 1 returns null instead of reading past the arrays.
    return limit == kLeft || limit == kRight ? fields[limit] : nullptr;
}

BarSlider* LimitPair::slider(std::int32_t limit) const {
    return limit == kLeft || limit == kRight ? sliders[limit] : nullptr;
}

} // namespace quorvel

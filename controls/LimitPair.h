// The two limits of the range filters' panels: for each a caption, a number field and a bar
// slider, the lower limit's bar filled from the left end and the upper limit's to the right end,
// so what lies outside the range shows filled on both. The tags are the limits' parameter
// indices, 0 and 1. User-interface thread, except the conversions.
#pragma once

#include "widgets/Colour.h"
#include "widgets/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvel {

class BarSlider;
class EntryField;
class ValueListener;
class ValueWidget;
class WindowFrame;

// The range filters' panel colours.
inline constexpr Colour kRangePanelColour{148, 154, 173, 0};
inline constexpr Colour kRangeLightColour{186, 192, 204, 0};
inline constexpr Colour kRangeDarkColour{107, 118, 141, 0};

// The number 0 to 127 a limit value stands for (the nearest, a half going up), as "%d".
void limitValueText(float value, char* text, std::size_t capacity);
// A whole number as a user types it: leading white space, an optional sign, then the digits up
// to the first other character; no digits give 0, and numbers beyond int32 are limited to it.
std::int32_t readTypedInteger(const char* text);
// The limit value of a typed whole number n: n steps of 1/127, limited to 0.0 to 1.0.
float typedLimitValue(const char* text);

// Adds widget to frame, which then owns it; releases it when the frame cannot take it.
bool adoptWidget(WindowFrame& frame, ValueWidget* widget);

class LimitPair {
public:
    static constexpr std::int32_t kLeft = 0;
    static constexpr std::int32_t kRight = 1;

    // Adds, in this order, the left caption, field and slider and then the right ones, the
    // captions' top edge at top, each field showing and each slider at its limit's value.
    // False when a control could not be made (the ones added stay with the frame).
    bool build(WindowFrame& frame, ValueListener* listener, std::int32_t top, float left,
               float right);
    // The frame that owns the controls is gone.
    void forget();

    // The value the user gave a limit through control: the slider's value, or the typed number
    // of the field. None when control is not one of the pair's.
    std::optional<float> userValue(ValueWidget* control) const;
    // Moves a limit's slider to value and writes its number into the field; nothing while the
    // controls do not exist or for another limit.
    void show(std::int32_t limit, float value);

    EntryField* field(std::int32_t limit) const;
    BarSlider* slider(std::int32_t limit) const;

private:
    EntryField* fields[2] = {nullptr, nullptr};
    BarSlider* sliders[2] = {nullptr, nullptr};
};

} // namespace quorvel

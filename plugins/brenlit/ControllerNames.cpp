#include "plugins/brenlit/ControllerNames.h"

#include <cstdio>

namespace quorvel {

namespace {

struct NamedController {
    std::int32_t number;
    const char* name;
};

// In number order; the numbers missing here have no name. The texts are the ones users know
// from earlier versions, spelling included.
constexpr NamedController kNames[] = {
    {0, "Bank Select"},
    {1, "Modulation Wheel (c)"},
    {2, "Breath Controller (c)"},
    {4, "Foot Pedal (c)"},
    {5, "Portamento Time (c)"},
    {6, "Data Entry (c)"},
    {7, "Volume (c)"},
    {8, "Balance (c)"},
    {10, "Pan Position (c)"},
    {11, "Expression (c)"},
    {12, "Effect Control 1 (c)"},
    {13, "Effect COntrol 2 (c)"},
    {16, "General Purpose Slider 1"},
    {17, "General Purpose Slider 2"},
    {18, "General Purpose Slider 3"},
    {19, "General Purpose Slider 4"},
    {32, "Bank Select (f)"},
    {33, "Modulation Wheel (f)"},
    {34, "Breath Controller (f)"},
    {36, "Foot Pedal (f)"},
    {37, "Portamento Time (f)"},
    {38, "Data Entry (f)"},
    {39, "Volume (f)"},
    {40, "Balance (f)"},
    {42, "Pan Position (f)"},
    {43, "Expression (f)"},
    {44, "Effect Control 1 (f)"},
    {45, "Effect Control 2 (f)"},
    {64, "Hold Pedal (bool)"},
    {65, "Portamento (bool)"},
    {66, "Sustenuto Pedal (bool)"},
    {67, "Soft Pedal (bool)"},
    {68, "Legato Pedal (bool)"},
    {69, "Hold 2 Pedal (bool)"},
    {70, "Sound Variation"},
    {71, "Sound Timbre"},
    {72, "Sound Release Time"},
    {73, "Sound Attack Time"},
    {74, "Sound Brightness"},
    {75, "Sound Control 6"},
    {76, "Sound Control 7"},
    {77, "Sound Control 8"},
    {78, "Sound Control 9"},
    {79, "Sound Control 10"},
    {80, "General Purpose Button 1 (bool)"},
    {81, "General Purpose Button 2 (bool)"},
    {82, "General Purpose Button 3 (bool)"},
    {83, "General Purpose Button 4 (bool)"},
    {91, "Reverb Level"},
    {92, "Tremolo Level"},
    {93, "Chorus Level"},
    {94, "Celeste Level"},
    {95, "Phaser Level"},
    {96, "Data Button Increment"},
    {97, "Data Button Decrement"},
    {98, "NRPN (f)"},
    {99, "NRPN (c)"},
    {100, "RPN (f)"},
    {101, "RPN (c)"},
    {120, "All Sound Off"},
    {121, "All Controllers Off"},
    {122, "Local Keyboard (bool)"},
    {123, "All Notes Off"},
    {124, "Omni Mode Off"},
    {125, "Omni Mode On"},
    {126, "Mono Operation"},
    {127, "Poly Operation"},
};

const char* nameOf(std::int32_t number) {
    for (const NamedController& named : kNames)
        if (named.number == number) return named.name;
    return "";
}

} // namespace

void controllerName(std::int32_t number, char* text, std::size_t capacity) {
    if (text == nullptr || capacity == 0) return;
    text[0] = '\0';
    if (number < 0 || number >= kControllerCount) return;
    std::snprintf(text, capacity, "%d - %s", static_cast<int>(number), nameOf(number));
}

} // namespace quorvel

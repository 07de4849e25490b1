// Where the test editor draws what, as pure functions that the editor and the tests share.
#pragma once

#include "tests/editortest/EditorTestReport.h"
#include "widgets/Colour.h"
#include "widgets/Geometry.h"

#include <array>

namespace quorvel::editortest {

inline constexpr std::int32_t kEditorWidth = 320;
inline constexpr std::int32_t kEditorHeight = 200;

// Resource ids of the test pictures in tests/resources/ (written by make_bitmaps.py).
inline constexpr std::int32_t kPalettePicture8 = 128; // palette8.bmp, 40 x 30
inline constexpr std::int32_t kPalettePicture4 = 129; // palette4.bmp, 23 x 20
inline constexpr std::int32_t kWhitePicture4 = 130;   // white4.bmp, 8 x 6, white only

// Each part's size rectangle; the backdrop's outline covers the whole editor area.
inline constexpr std::array<Rect, kPartCount> kPartRects{{
    {0, 0, kEditorWidth - 1, kEditorHeight - 1},
    {10, 10, 60, 50},
    {70, 10, 130, 50},
    {140, 10, 200, 50},
    {210, 10, 270, 50},
    {10, 60, 150, 80},
    {160, 60, 200, 90},
    {210, 60, 233, 80},
    {10, 100, 310, 120},
    {10, 130, 310, 190},
}};

constexpr const Rect& partRect(Part part) {
    return kPartRects[static_cast<std::size_t>(part)];
}

inline constexpr const char* kLabel = "Quorvel 0123";

// The polygon of the polygon part.
inline constexpr std::array<Point, 5> kPolygon{{
    {170, 12},
    {198, 26},
    {188, 48},
    {152, 48},
    {142, 26},
}};

// The lines of the lines part: horizontal, vertical, steep and shallow diagonals.
struct Line {
    Point from;
    Point to;
    Colour colour;
};
inline constexpr std::array<Line, 4> kLines{{
    {{72, 14}, {128, 14}, kRed},
    {{74, 16}, {74, 48}, kGreen},
    {{80, 18}, {100, 48}, kBlue},
    {{82, 20}, {128, 44}, kYellow},
}};

// The part of the level bar filled for a parameter value (0 to 1; anything else is limited).
Rect levelFill(float value);
// The bar's colour for the shade parameter: dark to light green.
Colour levelColour(float shade);
// The tracker's marker around the last point it saw, kept inside the tracker.
Rect trackerMarker(Point point);

} // namespace quorvel::editortest

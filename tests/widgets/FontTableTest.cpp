#include "widgets/FontTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quorvel {
namespace {

TEST(FontTableTest, IdsSizesAndStylesBecomeFontRequests) {
    using namespace fontStyle;
    const struct {
        std::int32_t id, size, style;
        std::int32_t chosenId, chosenSize, pixelHeight, weight;
        bool italic, underline, decorative;
        const char* face;
    } cases[] = {
        // Outside the table means font 0, which is always bold.
        {9, 0, 0, 0, 12, 12, 700, false, false, false, "Arial"},
        {-1, 0, 0, 0, 12, 12, 700, false, false, false, "Arial"},
        {3, 0, 0, 3, 12, 12, 400, false, false, false, "Arial"},
        {1, 0, 0, 1, 18, 18, 400, false, false, false, "Arial"},
        {6, 0, 0, 6, 9, 9, 400, false, false, false, "Arial"},
        {7, 0, 0, 7, 13, 13, 400, false, false, true, "Symbol"},
        {2, 20, kBold | kItalic | kUnderline, 2, 20, 20, 700, true, true, false, "Arial"},
        {0, 15, kItalic, 0, 15, 15, 700, true, false, false, "Arial"},
        {5, -14, 0, 5, -14, 14, 400, false, false, false, "Arial"},
        {4, std::numeric_limits<std::int32_t>::min(), 0, 4,
         std::numeric_limits<std::int32_t>::min(), 11, 400, false, false, false, "Arial"},
    };
    for (const auto& c : cases) {
        const FontChoice choice = chooseFont(c.id, c.size, c.style);
        SCOPED_TRACE("id " + std::to_string(c.id) + " size " + std::to_string(c.size));
        EXPECT_EQ(choice.id, c.chosenId);
        EXPECT_EQ(choice.size, c.chosenSize);
        EXPECT_EQ(choice.wanted.pixelHeight, c.pixelHeight);
        EXPECT_EQ(choice.wanted.weight, c.weight);
        EXPECT_EQ(choice.wanted.italic, c.italic);
        EXPECT_EQ(choice.wanted.underline, c.underline);
        EXPECT_EQ(choice.wanted.decorative, c.decorative);
        EXPECT_STREQ(choice.wanted.face, c.face);
    }
}

} // namespace
} // namespace quorvel

// Opening and closing the test editor over and over leaves the heap and the window system as
// they were.
#include "tests/widgets/CycleTesting.h"
#include "tests/widgets/EditorTesting.h"

namespace quorvel::testing {
namespace {

class EditorCycleTest : public EditorTest {
protected:
    // One host session of the editor: open, first paint, a parameter change drawn at idle, a
    // press, close.
    void cycle(std::int32_t i) {
        openAndPaint();
        setParameter(0, static_cast<float>(i % 10) / 10.0f);
        dispatch(19);
        soft::deliverPress(window(), {100, 150});
        dispatch(15);
    }
};

TEST_F(EditorCycleTest, AThousandOpenAndCloseCyclesLeakNothing) {
    expectCyclesLeakNothing([this](std::int32_t i) { cycle(i); }, 1000);
    EXPECT_EQ(report().opens, 1010);
    EXPECT_EQ(report().presses, 1010);
}

} // namespace
} // namespace quorvel::testing

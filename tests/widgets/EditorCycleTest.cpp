// Opening and closing the test editor over and over leaves the heap and the window system as
// they were.
#include "tests/support/AllocationCounter.h"
#include "tests/widgets/EditorTesting.h"

#include <malloc.h>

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
    // The fonts and glyph caches the backend keeps for the process are made in the first few.
    for (std::int32_t i = 0; i < 10; ++i)
        cycle(i);
    const soft::LiveObjects objects = soft::liveObjects();
    const std::size_t heapBytes = mallinfo2().uordblks;
    AllocationScope scope;
    for (std::int32_t i = 0; i < 1000; ++i)
        cycle(i);
    EXPECT_EQ(scope.outstanding(), 0) << "every block allocated was freed";
    EXPECT_GT(scope.count(), 1000u) << "the cycles did allocate";
    EXPECT_EQ(mallinfo2().uordblks, heapBytes);
    EXPECT_EQ(soft::liveObjects(), objects);
    EXPECT_EQ(report().opens, 1010);
    EXPECT_EQ(report().presses, 1010);
}

} // namespace
} // namespace quorvel::testing

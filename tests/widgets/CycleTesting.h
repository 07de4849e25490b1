// Whether repeating an editor session leaves the heap and the window system as they were.
#pragma once

#include "tests/support/AllocationCounter.h"
#include "tests/widgets/WidgetTesting.h"

#include <malloc.h>

#include <cstdint>

namespace quorvel::testing {

// Runs cycle(0 .. warmUp - 1) first (the fonts and glyph caches the backend keeps for the
// process are made there), then cycle(0 .. count - 1), which must give back every block it
// allocates, every byte of heap and every backend object.
template <typename Cycle>
void expectCyclesLeakNothing(Cycle cycle, std::int32_t count, std::int32_t warmUp = 10) {
    for (std::int32_t i = 0; i < warmUp; ++i)
        cycle(i);
    const soft::LiveObjects objects = soft::liveObjects();
    const std::size_t heapBytes = mallinfo2().uordblks;
    AllocationScope scope;
    for (std::int32_t i = 0; i < count; ++i)
        cycle(i);
    EXPECT_EQ(scope.outstanding(), 0) << "every block allocated was freed";
    EXPECT_GT(scope.count(), static_cast<std::size_t>(count)) << "the cycles did allocate";
    EXPECT_EQ(mallinfo2().uordblks, heapBytes);
    EXPECT_EQ(soft::liveObjects(), objects);
}

} // namespace quorvel::testing

// Whether repeating an editor session leaves the heap and the window system as they were.
#pragma once

#include "tests/support/AllocationCounter.h"
#include "tests/widgets/WidgetTesting.h"

#include <malloc.h>

#include <cstdint>

namespace quorvel::testing {

// Runs cycle(0 .. warmUp - 1) first (the fonts and glyph caches the backend keeps for the
// process are made there), then cycle(0 .. count - 1), which must give back every block it
// allocates through new, every backend object, and the heap the C libraries use. The heap
// figure moves by up to a few kilobytes from run to run, because freed blocks waiting in
// glibc's per-thread cache count as in use; a single block kept per cycle (32 bytes at least)
// would add twice the margin allowed here.
template <typename Cycle>
void expectCyclesLeakNothing(Cycle cycle, std::int32_t count, std::int32_t warmUp = 10) {
    for (std::int32_t i = 0; i < warmUp; ++i)
        cycle(i);
    const soft::LiveObjects objects = soft::liveObjects();
    const std::size_t heapBefore = mallinfo2().uordblks;
    AllocationScope scope;
    for (std::int32_t i = 0; i < count; ++i)
        cycle(i);
    EXPECT_EQ(scope.outstanding(), 0) << "every block allocated was freed";
    EXPECT_GT(scope.count(), static_cast<std::size_t>(count)) << "the cycles did allocate";
    const std::size_t heapAfter = mallinfo2().uordblks;
    const std::size_t margin = 16 * static_cast<std::size_t>(count);
    EXPECT_LT(heapAfter, heapBefore + margin) << "heap grew from " << heapBefore;
    EXPECT_EQ(soft::liveObjects(), objects);
}

} // namespace quorvel::testing

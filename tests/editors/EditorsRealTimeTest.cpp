// Every plug-in with its editor open: MIDI that moves parameters (program changes, Sorvane's
// controllers) reaches the editor's parameterChanged on the processing thread, which must still
// neither allocate nor lock. The editor shows the changes at the idle between blocks.
#include "platform/LockCounter.h"
#include "tests/editors/AllEditors.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Performance.h"

#include <array>

namespace quorvel::testing {
namespace {

template <typename Pair>
class EditorsRealTimeTest
    : public EditorFixture<typename Pair::EffectType, typename Pair::EditorType> {};

TYPED_TEST_SUITE(EditorsRealTimeTest, AllEditors);

TYPED_TEST(EditorsRealTimeTest, ProcessingWithTheEditorOpenNeitherAllocatesNorLocks) {
    this->open();
    ASSERT_NE(this->frame(), nullptr);
    constexpr std::int32_t kFrames = 256;
    std::array<std::array<float, kFrames>, 2> input{};
    std::array<std::array<float, kFrames>, 2> output{};
    std::array<float*, 2> inputs{input[0].data(), input[1].data()};
    std::array<float*, 2> outputs{output[0].data(), output[1].data()};
    const std::int32_t parameters = this->record->parameterCount;
    for (unsigned seed = 1; seed <= 5; ++seed) {
        RandomPerformance performance(seed);
        std::size_t allocations = 0;
        std::size_t locks = 0;
        constexpr int kBlocks = 100;
        for (int block = 0; block < kBlocks; ++block) {
            auto events = block < kBlocks - 1 ? performance.nextBlock() : performance.releaseAll();
            const std::int32_t index = performance.pick(0, parameters - 1);
            const float value = performance.nextValue();
            {
                const std::size_t locksBefore = platform::lockCount();
                AllocationScope scope;
                // Host automation on the processing thread, then the block's MIDI.
                this->record->setParameterEntry(this->record, index, value);
                deliver(*this->plugin, events);
                this->plugin->processOverwriting(inputs.data(), outputs.data(), kFrames);
                allocations += scope.count();
                locks += platform::lockCount() - locksBefore;
            }
            // The user-interface thread shows what changed.
            this->idle();
        }
        EXPECT_EQ(allocations, 0u) << "seed " << seed;
        EXPECT_EQ(locks, 0u) << "seed " << seed;
    }
}

} // namespace
} // namespace quorvel::testing

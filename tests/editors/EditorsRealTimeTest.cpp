// Every plug-in with its editor open: MIDI that moves parameters (program changes, Sorvane's
// controllers) reaches the editor's parameterChanged on the processing thread, which must still
// neither allocate nor lock. The editor shows the changes at the idle between blocks.
#include "plugins/brenlit/ControllerRangeFilterEditor.h"
#include "plugins/brenlit/ControllerRangeFilterEffect.h"
#include "plugins/gavorn/VelocityAmpEditor.h"
#include "plugins/gavorn/VelocityAmpEffect.h"
#include "plugins/kelvost/VelocityRangeFilterEditor.h"
#include "plugins/kelvost/VelocityRangeFilterEffect.h"
#include "plugins/lunfeth/NoteFilterEditor.h"
#include "plugins/lunfeth/NoteFilterEffect.h"
#include "plugins/marquil/ChanneliserEditor.h"
#include "plugins/marquil/ChanneliserEffect.h"
#include "plugins/scalomir/ForceToKeyEditor.h"
#include "plugins/scalomir/ForceToKeyEffect.h"
#include "plugins/sorvane/EnvelopeEditor.h"
#include "plugins/sorvane/EnvelopeEffect.h"
#include "plugins/tavrune/TransposerEditor.h"
#include "plugins/tavrune/TransposerEffect.h"
#include "plugins/valdrin/NoteRangeFilterEditor.h"
#include "plugins/valdrin/NoteRangeFilterEffect.h"

#include "platform/LockCounter.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Performance.h"

#include <array>

namespace quorvel::testing {
namespace {

template <typename Effect, typename Editor> struct WithEditor {
    using EffectType = Effect;
    using EditorType = Editor;
};

template <typename Pair>
class EditorsRealTimeTest
    : public EditorFixture<typename Pair::EffectType, typename Pair::EditorType> {};

using Plugins =
    ::testing::Types<WithEditor<ForceToKeyEffect, ForceToKeyEditor>,
                     WithEditor<ControllerRangeFilterEffect, ControllerRangeFilterEditor>,
                     WithEditor<NoteRangeFilterEffect, NoteRangeFilterEditor>,
                     WithEditor<EnvelopeEffect, EnvelopeEditor>,
                     WithEditor<VelocityRangeFilterEffect, VelocityRangeFilterEditor>,
                     WithEditor<ChanneliserEffect, ChanneliserEditor>,
                     WithEditor<TransposerEffect, TransposerEditor>,
                     WithEditor<NoteFilterEffect, NoteFilterEditor>,
                     WithEditor<VelocityAmpEffect, VelocityAmpEditor>>;
TYPED_TEST_SUITE(EditorsRealTimeTest, Plugins);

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

// The nine plug-ins with an editor, each as its effect and editor classes, for tests that run
// on every editor.
#pragma once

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

#include <gtest/gtest.h>

namespace quorvel::testing {

// Pairs one plug-in's effect class with its editor class so that a typed test fixture can take
// both as a single type parameter and read them back as Pair::EffectType and Pair::EditorType, as
// EditorFixture's typed subclasses do; each of the nine entries in AllEditors below becomes one
// instantiation of every TYPED_TEST over that list, so adding a pair here runs every such test on
// the new editor.
template <typename Effect, typename Editor> struct WithEditor {
    using EffectType = Effect;
    using EditorType = Editor;
};

using AllEditors =
    ::testing::Types<WithEditor<ForceToKeyEffect, ForceToKeyEditor>,
                     WithEditor<ControllerRangeFilterEffect, ControllerRangeFilterEditor>,
                     WithEditor<NoteRangeFilterEffect, NoteRangeFilterEditor>,
                     WithEditor<EnvelopeEffect, EnvelopeEditor>,
                     WithEditor<VelocityRangeFilterEffect, VelocityRangeFilterEditor>,
                     WithEditor<ChanneliserEffect, ChanneliserEditor>,
                     WithEditor<TransposerEffect, TransposerEditor>,
                     WithEditor<NoteFilterEffect, NoteFilterEditor>,
                     WithEditor<VelocityAmpEffect, VelocityAmpEditor>>;

} // namespace quorvel::testing

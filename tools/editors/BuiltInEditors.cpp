/*
 * Builds a fixed table that pairs each built-in library name with a factory creating its effect
 * wrapped together with its editor, and looks entries up by name. builtInEditors hands out the
 * whole table in declaration order, while findBuiltInEditor scans it and answers the first entry
 * whose name matches, or null.
 */
#include "tools/editors/BuiltInEditors.h"

#include "host/EffectWithEditor.h"
#include "plugins/brenlit/ControllerRangeFilterEditor.h"
#include "plugins/gavorn/VelocityAmpEditor.h"
#include "plugins/kelvost/VelocityRangeFilterEditor.h"
#include "plugins/lunfeth/NoteFilterEditor.h"
#include "plugins/marquil/ChanneliserEditor.h"
#include "plugins/scalomir/ForceToKeyEditor.h"
#include "plugins/sorvane/EnvelopeEditor.h"
#include "plugins/tavrune/TransposerEditor.h"
#include "plugins/valdrin/NoteRangeFilterEditor.h"

#include <new>

namespace quorvel::tools {

namespace {

// Nothrow new makes a failed allocation come back as a null effect rather than an exception.
template <typename Effect, typename Editor> EffectBase* withEditor(HostCallback host) {
    return new (std::nothrow) EffectWithEditor<Effect, Editor>(host);
}

// Lookup stops at the first match, so a repeated name here would hide every later entry with that
// name.
constexpr BuiltInEditor kEditors[] = {
    {"tavrune", withEditor<TransposerEffect, TransposerEditor>},
    {"lunfeth", withEditor<NoteFilterEffect, NoteFilterEditor>},
    {"gavorn", withEditor<VelocityAmpEffect, VelocityAmpEditor>},
    {"marquil", withEditor<ChanneliserEffect, ChanneliserEditor>},
    {"scalomir", withEditor<ForceToKeyEffect, ForceToKeyEditor>},
    {"brenlit", withEditor<ControllerRangeFilterEffect, ControllerRangeFilterEditor>},
    {"valdrin", withEditor<NoteRangeFilterEffect, NoteRangeFilterEditor>},
    {"kelvost", withEditor<VelocityRangeFilterEffect, VelocityRangeFilterEditor>},
    {"sorvane", withEditor<EnvelopeEffect, EnvelopeEditor>},
};

} // namespace

std::span<const BuiltInEditor> builtInEditors() {
    return kEditors;
}

const BuiltInEditor* findBuiltInEditor(std::string_view name) {
    // Exact, case-sensitive comparison of the whole name; "tavrune.so" would not match.
    for (const BuiltInEditor& editor : kEditors)
        if (name == editor.name) return &editor;
    return nullptr;
}

} // namespace quorvel::tools

#include "tools/editors/BuiltInEditors.h"

#include "host/EffectWithEditor.h"
#include "plugins/gavorn/VelocityAmpEditor.h"
#include "plugins/lunfeth/NoteFilterEditor.h"
#include "plugins/marquil/ChanneliserEditor.h"
#include "plugins/tavrune/TransposerEditor.h"

#include <new>

namespace quorvel::tools {

namespace {

template <typename Effect, typename Editor> EffectBase* withEditor(HostCallback host) {
    return new (std::nothrow) EffectWithEditor<Effect, Editor>(host);
}

constexpr BuiltInEditor kEditors[] = {
    {"tavrune", withEditor<TransposerEffect, TransposerEditor>},
    {"lunfeth", withEditor<NoteFilterEffect, NoteFilterEditor>},
    {"gavorn", withEditor<VelocityAmpEffect, VelocityAmpEditor>},
    {"marquil", withEditor<ChanneliserEffect, ChanneliserEditor>},
};

} // namespace

std::span<const BuiltInEditor> builtInEditors() {
    return kEditors;
}

const BuiltInEditor* findBuiltInEditor(std::string_view name) {
    for (const BuiltInEditor& editor : kEditors)
        if (name == editor.name) return &editor;
    return nullptr;
}

} // namespace quorvel::tools

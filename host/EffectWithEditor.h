// A plug-in with its editor, as the generated entry of a plug-in library builds it. The effect
// class itself never names its editor, so its library (and its tests) link no GUI code.
#pragma once

#include "host/EffectBase.h"

#include <new>

namespace quorvel {

// Editor is constructed with a pointer to the finished effect, once its state exists; when it
// cannot be allocated the instance is marked and main discards it. The editor is destroyed
// first, before any member of Effect, so that its teardown may still call into the effect.
template <typename Effect, typename Editor> class EffectWithEditor final : public Effect {
public:
    explicit EffectWithEditor(HostCallback host) : Effect(host) {
        Effect* effect = this;
        this->attachEditor(new (std::nothrow) Editor(effect));
    }
    ~EffectWithEditor() override { this->destroyEditor(); }
};

} // namespace quorvel

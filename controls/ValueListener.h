// What a control tells when the user changed its value: the plug-in's editor implements it and
// reads the new value and the control's identity from the control itself.
#pragma once

namespace quorvel {

class PaintContext;
class ValueWidget;

class ValueListener {
public:
    virtual ~ValueListener() = default;
    // User-interface thread, from inside the control's mouse or key handler. context may be null
    // (keys, and gestures that do not draw).
    virtual void onValueChange(PaintContext* context, ValueWidget* control) = 0;
};

} // namespace quorvel

// The base of every control: one value inside a range, the tag that tells the editor which
// parameter the control stands for, the default the reset gesture restores, and the listener
// told when the user changes the value. setValue and the dirty test may run on any thread (an
// editor's parameterChanged on the audio thread); everything else on the user-interface thread.
#pragma once

#include "widgets/Widget.h"

#include <atomic>
#include <cstdint>

namespace quorvel {

class Picture;
class ValueListener;

class ValueWidget : public Widget {
public:
    // listener and background may be null; the background is retained.
    ValueWidget(const Rect& size, ValueListener* listener, std::int32_t tag, Picture* background);
    ~ValueWidget() override;

    void draw(PaintContext* context) override = 0;
    // True when the value differs from the one last drawn, or the dirty flag is set.
    bool isDirty() const override;
    // true: the next isDirty answers true whatever the value; false: the value counts as drawn.
    void setDirty(bool dirty) override;

    // Lets the editor redraw dirty widgets during a drag; nothing outside a frame with editor.
    virtual void runIdle();
    // Stores the value as it is, without clamping and without telling the listener. Any thread.
    virtual void setValue(float newValue);
    virtual float getValue() const;
    virtual void setMin(float newMin) { minValue = newMin; }
    virtual float getMin() const { return minValue; }
    virtual void setMax(float newMax) { maxValue = newMax; }
    virtual float getMax() const { return maxValue; }
    virtual void setOldValue(float newOld);
    virtual float getOldValue() const;
    virtual void setDefaultValue(float newDefault) { defaultValue = newDefault; }
    virtual float getDefaultValue() const { return defaultValue; }
    virtual void setTag(std::int32_t newTag) { tag = newTag; }
    // Releases the previous picture and retains the new one (null allowed).
    virtual void setBackground(Picture* picture);
    virtual Picture* getBackground() const { return background; }
    virtual void setBackgroundOffset(Point offset) { backgroundOffset = offset; }
    // The offset becomes the top-left corner of the control's size rectangle.
    virtual void copyBackgroundOffset();
    virtual void setWheelIncrement(float increment) { wheelIncrement = increment; }
    virtual float getWheelIncrement() const { return wheelIncrement; }
    // Brings the value into [min, max].
    virtual void clampValue();

    std::int32_t getTag() const { return tag; }
    ValueListener* getListener() const { return listener; }
    Point getBackgroundOffset() const { return backgroundOffset; }
    std::int32_t getDoubleClickTime() const { return doubleClickTime; }
    // Whether this click follows the previous one within the double-click time; a click that
    // completes a double click is forgotten, so a third one starts afresh.
    bool isDoubleClick();

protected:
    // Tells the listener, if there is one.
    void notifyListener(PaintContext* context);
    // The reset gesture: control with the left button, and for some controls the right button
    // alone. Restores the default, tells the listener if that changed the value held, and
    // answers whether the press was this gesture.
    bool resetOnGesture(PaintContext* context, std::int32_t buttons, bool rightButtonResets);
    // A drag starts: the host hears of the edit, and later arrow keys come to this control.
    void beginGesture();
    void endGesture();
    // Stores a value computed from the pointer or a key and brings it into range; a NaN (a
    // division by a zero length) leaves the value as it was. Tells the listener when the value
    // held changed, whatever was last drawn.
    void takeValue(PaintContext* context, double computed);

    ValueListener* listener;
    std::int32_t tag;
    std::atomic<float> oldValue{1.0f};
    float defaultValue = 0.5f;
    std::atomic<float> value{0.0f};
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float wheelIncrement = 0.1f;
    std::int32_t lastClickTime = -1;
    std::int32_t doubleClickTime;
    Picture* background;
    Point backgroundOffset;
};

} // namespace quorvel

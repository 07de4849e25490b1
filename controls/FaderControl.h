// A linear slider: a handle picture moves over a background picture along one axis, composed in
// an offscreen of the control's own so it does not flicker. Follows drags (with a fine mode on
// shift) and the arrow keys. User-interface thread, except setValue.
#pragma once

#include "controls/ValueWidget.h"

#include <cstdint>

namespace quorvel {

class MemoryPaintContext;

// Bits of a fader's style: its axis, and where the value 0 lies.
namespace faderStyle {
inline constexpr std::int32_t kHorizontal = 1;
inline constexpr std::int32_t kVertical = 2;
inline constexpr std::int32_t kLeft = 8;
inline constexpr std::int32_t kRight = 16;
inline constexpr std::int32_t kTop = 32;
inline constexpr std::int32_t kBottom = 64;
} // namespace faderStyle

// Where the arrow keys take a control whose listener brings its value onto steps.
class KeySteps {
public:
    // The control's value one step (direction -1 or +1) from what value stands for.
    virtual float stepFrom(float value, std::int32_t direction) const = 0;

protected:
    ~KeySteps() = default;
};

class FaderControl : public ValueWidget {
public:
    // minPosition and maxPosition: the ends of the handle's travel along the axis, in the
    // parent's coordinates. handle and background may be null; both are retained.
    FaderControl(const Rect& size, ValueListener* listener, std::int32_t tag,
                 std::int32_t minPosition, std::int32_t maxPosition, Picture* handle,
                 Picture* background, Point pictureOffset, std::int32_t style);
    // The travel given as a length the handle's size is taken from, starting at handleOffset.
    FaderControl(const Rect& size, ValueListener* listener, std::int32_t tag, Point handleOffset,
                 std::int32_t travelLength, Picture* handle, Picture* background,
                 Point pictureOffset, std::int32_t style);
    ~FaderControl() override;

    // Needs the offscreen, so only while attached to a frame.
    void draw(PaintContext* context) override;
    void mouseDown(PaintContext* context, Point point) override;
    // Left and down step down, up and right step up, by the wheel increment (a tenth of it with
    // shift) or, with key steps, by one step either way; 1 when handled, -1 otherwise.
    std::int32_t keyDown(KeyRecord& key) override;
    bool attached(WindowFrame* parent) override;
    bool detached(WindowFrame* parent) override;

    virtual void setDrawTransparentHandle(bool on) { drawTransparentHandle = on; }
    virtual void setFreeClick(bool on) { freeClick = on; }
    virtual bool getFreeClick() const { return freeClick; }
    // Where the handle's travel starts inside the control.
    virtual void setHandleOffset(Point offset);
    // Releases the previous handle, retains the new one and takes its size.
    virtual void setHandle(Picture* picture);
    virtual Picture* getHandle() const { return handle; }
    virtual void setZoomFactor(float factor) { zoomFactor = factor; }
    virtual float getZoomFactor() const { return zoomFactor; }
    // Not owned; null (the default) for a continuous control.
    void setKeySteps(const KeySteps* steps) { keySteps = steps; }

    // The handle's rectangle inside the control for the current value.
    Rect handleRect() const;
    std::int32_t getStyle() const { return style; }
    std::int32_t getTravel() const { return travel; }
    MemoryPaintContext* getOffscreen() const { return offscreen; }

protected:
    bool isHorizontal() const { return (style & faderStyle::kHorizontal) != 0; }
    // The share of the travel the handle is drawn at: the value itself when 0 lies left or at
    // the top, else 1 - value.
    double drawnFraction() const;
    // Copies the offscreen to the context at the size rectangle and leaves the control clean.
    void showOffscreen(PaintContext* context);

    Point pictureOffset;
    Point handleOffset;
    Picture* handle;
    MemoryPaintContext* offscreen = nullptr;
    std::int32_t handleWidth = 1;
    std::int32_t handleHeight = 1;
    std::int32_t travel = 0;
    std::int32_t style;
    std::int32_t minHandlePos = 0;
    std::int32_t maxHandlePos = 0;
    std::int32_t minPos = 0;
    std::int32_t controlWidth;
    std::int32_t controlHeight;
    float zoomFactor = 10.0f;
    bool drawTransparentHandle = true;
    bool freeClick = true;
    const KeySteps* keySteps = nullptr;

    // The handle picture's size, when there is a picture.
    void takeHandleSize();

private:
    // Where a drag measures the pointer from, or false when a press beside the handle does not
    // start one.
    bool grabBase(Point press, std::int32_t& base) const;
};

// A fader with an axis bit forced into its style.
template <std::int32_t kAxis> class AxisFader : public FaderControl {
public:
    AxisFader(const Rect& size, ValueListener* listener, std::int32_t tag, std::int32_t minPosition,
              std::int32_t maxPosition, Picture* handle, Picture* background, Point pictureOffset,
              std::int32_t style)
        : FaderControl(size, listener, tag, minPosition, maxPosition, handle, background,
                       pictureOffset, style | kAxis) {}
};
using HorizontalFader = AxisFader<faderStyle::kHorizontal>;
using VerticalFader = AxisFader<faderStyle::kVertical>;

} // namespace quorvel

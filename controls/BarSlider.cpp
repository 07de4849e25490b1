/*
 * Draws a bar slider through the fader's offscreen and turns pointer drags into values. The
 * constructor gives the fader null pictures and a zero handle offset; setup rebuilds the same
 * state in place. draw fills the background, frames it and fills the rectangle from the virtual
 * bar(), so a subclass changes only the geometry. mouseDown maps the pointer over the box's inner
 * length to a fraction, which is turned round for right or bottom origins, passed through FineMode
 * and handed to takeValue.
 */
#include "controls/BarSlider.h"

#include "controls/BarGeometry.h"
#include "controls/ControlSize.h"
#include "controls/DragTracking.h"
#include "widgets/MemoryPaintContext.h"

namespace quorvel {

BarSlider::BarSlider(const Rect& size, ValueListener* listener, std::int32_t tag,
                     std::int32_t style, Colour backgroundColour, Colour barColour)
    : FaderControl(size, listener, tag, size.left, size.right, nullptr, nullptr, {0, 0}, style),
      backgroundColour(backgroundColour), barColour(barColour) {}

void BarSlider::setup(const Rect& size, ValueListener* newListener, std::int32_t newTag,
                      std::int32_t newStyle, Colour newBackground, Colour newBar) {
    setSizeRect(size);
    setMouseRect(size);
    listener = newListener;
    setTag(newTag);
    style = newStyle;
    drawTransparentHandle = true;
    handleWidth = 1;
    handleHeight = 1;
    takeHandleSize();
    controlWidth = size.width();
    controlHeight = size.height();
    minPos = wrappingSubtract(0, isHorizontal() ? size.left : size.top);
    travel = 0;
    setHandleOffset({0, 0});
    zoomFactor = 10.0f;
    setColours(newBackground, newBar, kBlack);
    // An offscreen made for the old size would be copied at the wrong size.
    if (offscreen != nullptr) attached(frame);
}

void BarSlider::setColours(Colour newBackground, Colour newBar, Colour newFrame) {
    backgroundColour = newBackground;
    barColour = newBar;
    frameColour = newFrame;
}

std::optional<Rect> BarSlider::bar() const {
    return barRect(style, sizeRect.width(), sizeRect.height(), getValue());
}

bool BarSlider::invertsPointer() const {
    return (style & (faderStyle::kRight | faderStyle::kBottom)) != 0;
}

void BarSlider::draw(PaintContext* context) {
    if (context == nullptr || offscreen == nullptr) return;
    const std::int32_t w = usableSide(sizeRect.width());
    const std::int32_t h = usableSide(sizeRect.height());
    offscreen->setFillColour(backgroundColour);
    offscreen->fillRect({0, 0, w, h});
    offscreen->setFrameColour(frameColour);
    offscreen->frameRect({0, 0, w - 1, h - 1});
    // bar() is virtual, so a subclass's bar is drawn here; an empty result leaves only background
    // and frame.
    if (const std::optional<Rect> filled = bar()) {
        offscreen->setFillColour(barColour);
        offscreen->fillRect(*filled);
    }
    showOffscreen(context);
}

void BarSlider::mouseDown(PaintContext* context, Point point) {
    if (!isMouseEnabled() || context == nullptr) return;
    const std::int32_t pressButtons = context->getButtons();
    // A true result means the press was taken as a reset, so no drag follows.
    if (resetOnGesture(context, pressButtons, true)) return;
    if ((pressButtons & buttons::kLeft) == 0) return;
    // Built from the value and buttons at the press, before the drag starts; follow lets it track
    // later changes of modifier state.
    FineMode fine(getValue(), pressButtons);
    beginGesture();
    trackLeftButton(*this, *context, point, [&](std::int32_t state, Point where) {
        fine.follow(state, getValue());
        // The inner length is the side minus two pixels at each end. For example, with left 10 and
        // width 104, the length is 100, and a pointer at h 62 gives (62 - 10 - 2) / 100 = 0.5.
        // With a right origin, h 32 gives 0.2, which is turned round to 0.8.
        const double share = isHorizontal()
                                 ? fractionOf(static_cast<double>(where.h) - sizeRect.left - 2,
                                              sizeRect.width() - 4.0)
                                 : fractionOf(static_cast<double>(where.v) - sizeRect.top - 2,
                                              sizeRect.height() - 4.0);
        takeValue(context, fine.apply(state, invertsPointer() ? 1.0 - share : share, zoomFactor));
    });
    // Pairs with beginGesture and runs once trackLeftButton has returned at the button's release.
    endGesture();
}

} // namespace quorvel

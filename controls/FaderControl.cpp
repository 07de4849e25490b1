/*
 * A slider that maps its value to a handle position through travel and drawnFraction, and maps the
 * pointer back to a value in mouseDown. Each constructor derives travel in its own way, then calls
 * setHandleOffset, which fixes the bounds handleRect clamps the handle to. The offscreen exists
 * only between attached and detached. draw composes the background and handle there and then
 * copies the result out. A drag measures the pointer from a base chosen by grabBase, and each pass
 * of trackLeftButton turns the pointer's distance from that base into a share of travel.
 */
#include "controls/FaderControl.h"

#include "controls/DragTracking.h"
#include "host/Conversions.h"
#include "widgets/MemoryPaintContext.h"
#include "widgets/Picture.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr std::uint8_t kVirtualLeft = 11;
constexpr std::uint8_t kVirtualUp = 12;
constexpr std::uint8_t kVirtualRight = 13;
constexpr std::uint8_t kVirtualDown = 14;
constexpr std::uint8_t kModifierShift = 1;

} // namespace

// The body can read isHorizontal because style is set in the initializer list. For example,
// size.left 100, minPosition 110 and maxPosition 190 on a horizontal fader give travel 80 and
// minPos 10.
FaderControl::FaderControl(const Rect& size, ValueListener* listener, std::int32_t tag,
                           std::int32_t minPosition, std::int32_t maxPosition, Picture* handle,
                           Picture* background, Point pictureOffset, std::int32_t style)
    : ValueWidget(size, listener, tag, background), pictureOffset(pictureOffset), handle(handle),
      travel(wrappingSubtract(maxPosition, minPosition)), style(style), controlWidth(size.width()),
      controlHeight(size.height()) {
    if (handle != nullptr) handle->retain();
    takeHandleSize();
    minPos = wrappingSubtract(minPosition, isHorizontal() ? size.left : size.top);
    setHandleOffset({0, 0});
}

// minPos stays 0 here. With travelLength 100 and a handle 20 wide, travel is 80, so the handle
// covers the full 100 pixels as it moves.
FaderControl::FaderControl(const Rect& size, ValueListener* listener, std::int32_t tag,
                           Point handleOffset, std::int32_t travelLength, Picture* handle,
                           Picture* background, Point pictureOffset, std::int32_t style)
    : ValueWidget(size, listener, tag, background), pictureOffset(pictureOffset), handle(handle),
      style(style), controlWidth(size.width()), controlHeight(size.height()) {
    if (handle != nullptr) handle->retain();
    // Must run before travel is computed, since travel subtracts the handle's size; without a
    // picture that size stays 1.
    takeHandleSize();
    travel = wrappingSubtract(travelLength, isHorizontal() ? handleWidth : handleHeight);
    setHandleOffset(handleOffset);
}

FaderControl::~FaderControl() {
    delete offscreen;
    if (handle != nullptr) handle->release();
}

void FaderControl::takeHandleSize() {
    if (handle == nullptr) return;
    handleWidth = handle->width();
    handleHeight = handle->height();
}

void FaderControl::setHandleOffset(Point offset) {
    handleOffset = offset;
    // For example, offset h 5, minPos 0, travel 80 and a handle 20 wide give minHandlePos 5 and
    // maxHandlePos 105.
    minHandlePos = wrappingAdd(isHorizontal() ? offset.h : offset.v, minPos);
    maxHandlePos =
        wrappingAdd(wrappingAdd(minHandlePos, travel), isHorizontal() ? handleWidth : handleHeight);
}

void FaderControl::setHandle(Picture* picture) {
    // The new picture is retained before the old one is released, so passing the current handle
    // again does not release it.
    if (picture != nullptr) picture->retain();
    if (handle != nullptr) handle->release();
    handle = picture;
    takeHandleSize();
}

bool FaderControl::attached(WindowFrame* parent) {
    // Each attach replaces any earlier offscreen, sized to the width and height taken at
    // construction.
    delete offscreen;
    offscreen = new MemoryPaintContext(parent, controlWidth, controlHeight, kBlack);
    return true;
}

bool FaderControl::detached(WindowFrame*) {
    delete offscreen;
    offscreen = nullptr;
    return true;
}

double FaderControl::drawnFraction() const {
    const double current = getValue();
    return (style & (faderStyle::kLeft | faderStyle::kTop)) != 0 ? current : 1.0 - current;
}

Rect FaderControl::handleRect() const {
    // For example, travel 80, handle offset (5, 2), a 20 x 10 handle and a drawn fraction of 0.5
    // give {45, 2, 65, 12}. The max and min calls keep the handle inside minHandlePos to
    // maxHandlePos even for a value outside 0 to 1.
    const std::int32_t along = truncateToInt32(travel * drawnFraction());
    if (isHorizontal()) {
        const std::int32_t left = std::max(wrappingAdd(along, handleOffset.h), minHandlePos);
        const std::int32_t right = std::min(wrappingAdd(left, handleWidth), maxHandlePos);
        return {left, handleOffset.v, right, wrappingAdd(handleOffset.v, handleHeight)};
    }
    const std::int32_t top = std::max(wrappingAdd(along, handleOffset.v), minHandlePos);
    const std::int32_t bottom = std::min(wrappingAdd(top, handleHeight), maxHandlePos);
    return {handleOffset.h, top, wrappingAdd(handleOffset.h, handleWidth), bottom};
}

void FaderControl::showOffscreen(PaintContext* context) {
    // Callers must make sure offscreen is not null; draw checks it before calling.
    offscreen->copyTo(*context, sizeRect, {0, 0});
    setDirty(false);
}

void FaderControl::draw(PaintContext* context) {
    if (context == nullptr || offscreen == nullptr) return;
    const Rect whole{0, 0, controlWidth, controlHeight};
    if (background != nullptr) {
        if (isTransparent()) {
            background->drawKeyed(*offscreen, whole, pictureOffset);
        } else {
            background->drawOpaque(*offscreen, whole, pictureOffset);
        }
    }
    if (handle != nullptr) {
        if (drawTransparentHandle) {
            handle->drawKeyed(*offscreen, handleRect());
        } else {
            handle->drawOpaque(*offscreen, handleRect());
        }
    }
    showOffscreen(context);
}

bool FaderControl::grabBase(Point press, std::int32_t& base) const {
    const bool horizontal = isHorizontal();
    const std::int32_t start = horizontal ? sizeRect.left : sizeRect.top;
    const std::int32_t offset = horizontal ? handleOffset.h : handleOffset.v;
    const std::int32_t length = horizontal ? handleWidth : handleHeight;
    base = wrappingAdd(start, offset);
    // Any press starts a drag. The first pass then puts the handle's middle under the pointer:
    // with sizeRect.left 100, offset h 5 and a handle 20 wide, base is 114, and a press at 154
    // with travel 80 gives share 0.5.
    if (freeClick) {
        // The pointer holds the handle by its middle.
        base = wrappingAdd(base, length / 2 - 1);
        return true;
    }
    const std::int32_t edge =
        wrappingAdd(truncateToInt32(travel * drawnFraction()), wrappingAdd(offset, start));
    // Across the axis the handle lies at its offset from the control's own edge.
    const std::int32_t acrossEdge = horizontal ? wrappingAdd(sizeRect.top, handleOffset.v)
                                               : wrappingAdd(sizeRect.left, handleOffset.h);
    const std::int32_t acrossLength = horizontal ? handleHeight : handleWidth;
    const std::int32_t pressAlong = horizontal ? press.h : press.v;
    const std::int32_t pressAcross = horizontal ? press.v : press.h;
    const bool onHandle = edge <= pressAlong && pressAlong <= wrappingAdd(edge, length) &&
                          acrossEdge <= pressAcross &&
                          pressAcross <= wrappingAdd(acrossEdge, acrossLength);
    if (!onHandle) return false;
    // The base moves by how far into the handle the press landed, so the value does not jump at
    // the first pass. For example, with edge 145 and a press at 150, base is 110 and the share
    // stays (150 - 110) / 80 = 0.5.
    base = wrappingAdd(base, wrappingSubtract(pressAlong, edge));
    return true;
}

void FaderControl::mouseDown(PaintContext* context, Point point) {
    if (!isMouseEnabled() || context == nullptr) return;
    const std::int32_t pressButtons = context->getButtons();
    // A press that resetOnGesture answers true for ends here without a drag.
    if (resetOnGesture(context, pressButtons, false)) return;
    if ((pressButtons & buttons::kLeft) == 0) return;
    std::int32_t base = 0;
    if (!grabBase(point, base)) return;
    // The value runs right to left or bottom to top when either of these bits is set.
    const bool inverted = (style & (faderStyle::kRight | faderStyle::kBottom)) != 0;
    FineMode fine(getValue(), pressButtons);
    beginGesture();
    trackLeftButton(*this, *context, point, [&](std::int32_t state, Point where) {
        // fine gets the value before this pass changes it, as FineMode requires.
        fine.follow(state, getValue());
        const std::int32_t along = isHorizontal() ? where.h : where.v;
        const double share = fractionOf(static_cast<double>(along) - base, travel);
        takeValue(context, fine.apply(state, inverted ? 1.0 - share : share, zoomFactor));
    });
    endGesture();
}

std::int32_t FaderControl::keyDown(KeyRecord& key) {
    std::int32_t direction = 0;
    switch (key.virtualKey) {
    case kVirtualLeft:
    case kVirtualDown:
        direction = -1;
        break;
    case kVirtualUp:
    case kVirtualRight:
        direction = 1;
        break;
    default:
        return -1;
    }
    // A stepped control's finest move is one step, so shift moves it one step too.
    if (keySteps != nullptr) {
        // Shift is ignored here: the listener's steps decide the move, and no context is passed.
        takeValue(nullptr, keySteps->stepFrom(getValue(), direction));
        return 1;
    }
    double step = direction * static_cast<double>(wheelIncrement);
    // For example, a wheelIncrement of 0.1 moves the value by 0.01 per press with shift held.
    if ((key.modifiers & kModifierShift) != 0) step *= 0.1;
    takeValue(nullptr, getValue() + step);
    return 1;
}

} // namespace quorvel

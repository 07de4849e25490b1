#include "controls/ValueWidget.h"

#include "controls/ValueListener.h"
#include "platform/Gui.h"
#include "widgets/PaintContext.h"
#include "widgets/Picture.h"
#include "widgets/WindowFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quorvel {

namespace {

// Shorter double clicks than this are too fast for most hands, whatever the system says.
constexpr std::uint32_t kShortestDoubleClick = 250;

std::int32_t systemDoubleClickTime() {
    const std::uint32_t system = std::max(gui::doubleClickTime(), kShortestDoubleClick);
    return static_cast<std::int32_t>(std::min<std::uint32_t>(system, INT32_MAX));
}

} // namespace

ValueWidget::ValueWidget(const Rect& size, ValueListener* listener, std::int32_t tag,
                         Picture* background)
    : Widget(size), listener(listener), tag(tag), doubleClickTime(systemDoubleClickTime()),
      background(background) {
    enableMouse(true);
    setTransparent(false);
    if (background != nullptr) background->retain();
}

ValueWidget::~ValueWidget() {
    if (background != nullptr) background->release();
}

bool ValueWidget::isDirty() const {
    return value.load(std::memory_order_relaxed) != oldValue.load(std::memory_order_relaxed) ||
           Widget::isDirty();
}

void ValueWidget::setDirty(bool dirty) {
    Widget::setDirty(dirty);
    const float current = value.load(std::memory_order_relaxed);
    // A value of -1 would hide the flag from the comparison in isDirty.
    const float forced = current == -1.0f ? 0.0f : -1.0f;
    oldValue.store(dirty ? forced : current, std::memory_order_relaxed);
}

void ValueWidget::runIdle() {
    if (frame != nullptr && frame->getEditor() != nullptr) frame->runIdle();
}

void ValueWidget::setValue(float newValue) {
    value.store(newValue, std::memory_order_relaxed);
}

float ValueWidget::getValue() const {
    return value.load(std::memory_order_relaxed);
}

void ValueWidget::setOldValue(float newOld) {
    oldValue.store(newOld, std::memory_order_relaxed);
}

float ValueWidget::getOldValue() const {
    return oldValue.load(std::memory_order_relaxed);
}

void ValueWidget::setBackground(Picture* picture) {
    if (picture != nullptr) picture->retain();
    if (background != nullptr) background->release();
    background = picture;
}

void ValueWidget::copyBackgroundOffset() {
    backgroundOffset = {sizeRect.left, sizeRect.top};
}

void ValueWidget::clampValue() {
    const float current = getValue();
    if (current > maxValue) {
        setValue(maxValue);
    } else if (current < minValue) {
        setValue(minValue);
    }
}

bool ValueWidget::isDoubleClick() {
    const std::uint32_t ticks = frame != nullptr ? frame->getTicks() : 0;
    // The tick count wraps, so the gap is measured by difference: a comparison of the times
    // themselves would stop seeing double clicks once the count passed 2^31.
    const bool earlierClick = lastClickTime != -1 && lastClickTime != 0;
    if (earlierClick && ticks - static_cast<std::uint32_t>(lastClickTime) <
                            static_cast<std::uint32_t>(doubleClickTime)) {
        lastClickTime = 0;
        return true;
    }
    lastClickTime = static_cast<std::int32_t>(ticks);
    return false;
}

void ValueWidget::notifyListener(PaintContext* context) {
    if (listener != nullptr) listener->onValueChange(context, this);
}

bool ValueWidget::resetOnGesture(PaintContext* context, std::int32_t buttons,
                                 bool rightButtonResets) {
    const bool reset = buttons == (buttons::kLeft | buttons::kControl) ||
                       (rightButtonResets && buttons == buttons::kRight);
    if (!reset) return false;
    const float before = getValue();
    setValue(defaultValue);
    if (getValue() != before) notifyListener(context);
    return true;
}

void ValueWidget::beginGesture() {
    if (frame == nullptr) return;
    frame->beginEdit(tag);
    frame->setFocusWidget(this);
}

void ValueWidget::endGesture() {
    if (frame != nullptr) frame->endEdit(tag);
}

void ValueWidget::takeValue(PaintContext* context, double computed) {
    // Compared with the value held, not the one last drawn: an editor may have moved the value
    // since without drawing it yet (a number typed elsewhere, a host change shown by another
    // control), and a press that lands on the old picture is still a change.
    const float before = getValue();
    if (!std::isnan(computed)) setValue(static_cast<float>(computed));
    clampValue();
    if (getValue() != before) notifyListener(context);
}

} // namespace quorvel

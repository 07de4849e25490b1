#include "plugins/sorvane/EnvelopeView.h"

#include "controls/DragTracking.h"
#include "widgets/MemoryPaintContext.h"
#include "widgets/WindowFrame.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

// The parameters a drag of each handle changes, as offsets from the view's tag; -1 ends a list.
std::array<std::int32_t, 2> changedBy(EnvelopeHandle handle) {
    switch (handle) {
    case EnvelopeHandle::peak:
        return {EnvelopeView::kAttackOffset, -1};
    case EnvelopeHandle::decayEnd:
        return {EnvelopeView::kDecayOffset, EnvelopeView::kSustainOffset};
    case EnvelopeHandle::releaseStart:
        return {EnvelopeView::kReleaseOffset, EnvelopeView::kSustainOffset};
    case EnvelopeHandle::none:
        break;
    }
    return {-1, -1};
}

} // namespace

// A drag moves the values by the pointer's motion from where it grabbed the handle, so a press
// that does not move changes nothing.
struct EnvelopeView::DragStart {
    EnvelopeHandle handle;
    Point grabbed;
    EnvelopeValues values;
};

EnvelopeView::EnvelopeView(const Rect& size, ValueListener* listener, std::int32_t tag,
                           Colour areaColour, Colour curveColour)
    : ValueWidget(size, listener, tag, nullptr), areaColour(areaColour), curveColour(curveColour) {}

void EnvelopeView::store(std::atomic<float>& field, float value) {
    if (field.exchange(value, std::memory_order_relaxed) != value) setDirty(true);
}

EnvelopeValues EnvelopeView::values() const {
    return {getAttack(), getDecay(), getSustain(), getRelease()};
}

EnvelopeShape EnvelopeView::shape() const {
    return envelopeShape(sizeRect.width(), sizeRect.height(), values());
}

void EnvelopeView::draw(PaintContext* context) {
    if (context == nullptr) return;
    const EnvelopeShape corners = shape();
    const std::int32_t w = corners.width;
    const std::int32_t h = corners.height;
    MemoryPaintContext offscreen(frame, w, h, areaColour);
    offscreen.setFrameColour(curveColour);
    offscreen.setFillColour(curveColour);

    offscreen.moveTo(corners.start);
    offscreen.lineTo(corners.peak);
    offscreen.lineTo(corners.decayEnd);
    // The release is drawn back from the end and the sustain line from the release start, with
    // corners on the right or bottom edge pulled in, so a sustain or release of 0 stays visible.
    Point releaseStart = corners.releaseStart;
    if (releaseStart.h == w) releaseStart.h = w - 1;
    if (releaseStart.v == h) releaseStart.v = h - 1;
    Point decayEnd = corners.decayEnd;
    if (decayEnd.v == h) decayEnd.v = h - 1;
    offscreen.moveTo(corners.end);
    offscreen.lineTo(releaseStart);
    offscreen.lineTo(decayEnd);

    const EnvelopeHandleBoxes boxes = envelopeHandleBoxes(corners);
    for (const Rect& box : {boxes.start, boxes.peak, boxes.decayEnd, boxes.releaseStart, boxes.end})
        offscreen.fillRect(box);

    offscreen.copyTo(*context, sizeRect, {0, 0});
    setDirty(false);
}

EnvelopeValues EnvelopeView::dragged(const DragStart& start, Point where) const {
    const double across = static_cast<double>(where.h) - start.grabbed.h;
    const double up = static_cast<double>(start.grabbed.v) - where.v;
    // A value moved by a share of a length, kept in the control's range. Unmoved, or along a
    // length of 0 (a view too small to measure), it stays exactly as it was.
    const auto moved = [this](float from, double by, double length) {
        if (by == 0.0 || !(length > 0.0)) return from;
        const double value = static_cast<double>(from) + by / length;
        if (std::isnan(value)) return from;
        return static_cast<float>(
            std::clamp(value, static_cast<double>(getMin()), static_cast<double>(getMax())));
    };
    const double segment = shape().segmentWidth;
    const double height = sizeRect.height();
    const EnvelopeValues& from = start.values;
    EnvelopeValues next = values();
    switch (start.handle) {
    case EnvelopeHandle::peak:
        next.attack = moved(from.attack, across, segment);
        break;
    case EnvelopeHandle::decayEnd:
        next.decay = moved(from.decay, across, segment);
        next.sustain = moved(from.sustain, up, height);
        break;
    case EnvelopeHandle::releaseStart:
        next.release = moved(from.release, -across, segment);
        next.sustain = moved(from.sustain, up, height);
        break;
    case EnvelopeHandle::none:
        break;
    }
    return next;
}

void EnvelopeView::bracket(EnvelopeHandle handle, bool begin) {
    if (frame == nullptr) return;
    for (const std::int32_t offset : changedBy(handle)) {
        if (offset < 0) continue;
        if (begin) {
            frame->beginEdit(tag + offset);
        } else {
            frame->endEdit(tag + offset);
        }
    }
}

void EnvelopeView::mouseDown(PaintContext* context, Point point) {
    if (!isMouseEnabled() || context == nullptr) return;
    if ((context->getButtons() & buttons::kLeft) == 0) return;
    const EnvelopeShape corners = shape();
    const Point inView{point.h - sizeRect.left, point.v - sizeRect.top};
    const EnvelopeHandle handle = envelopeHandleAt(corners, inView);
    if (handle == EnvelopeHandle::none) return;

    const DragStart start{handle, point, values()};
    bracket(handle, true);
    if (frame != nullptr) frame->setFocusWidget(this);
    trackLeftButton(*this, *context, point, [&](std::int32_t, Point where) {
        const EnvelopeValues next = dragged(start, where);
        // The listener hears only of a pass that changed a value (NaN stays NaN unmoved).
        const EnvelopeValues now = values();
        const auto same = [](float a, float b) { return a == b || (a != a && b != b); };
        if (same(next.attack, now.attack) && same(next.decay, now.decay) &&
            same(next.sustain, now.sustain) && same(next.release, now.release))
            return;
        setAttack(next.attack);
        setDecay(next.decay);
        setSustain(next.sustain);
        setRelease(next.release);
        notifyListener(context);
    });
    bracket(handle, false);
}

} // namespace quorvel

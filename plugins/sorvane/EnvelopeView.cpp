#include "plugins/sorvane/EnvelopeView.h"

#include "controls/DragTracking.h"
#include "host/Conversions.h"
#include "widgets/MemoryPaintContext.h"
#include "widgets/WindowFrame.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

// A drag works in the editor's coordinates, where the view lies 9 pixels right of the frame's
// edge and 50 below its top: with the view there, the first pass of a peak or decay drag moves
// the corner by one pixel and the sustain follows the pointer exactly.
constexpr std::int32_t kDragColumnOffset = 9;
constexpr std::int32_t kDragRowOffset = 50;

std::int32_t scaled(std::int32_t length, float value) {
    return truncateToInt32(static_cast<double>(length) * value);
}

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

struct EnvelopeView::DragStart {
    EnvelopeHandle handle;
    std::int32_t columnReference;
    std::int32_t sustainReference;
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
    const double segment = shape().segmentWidth;
    const double height = sizeRect.height();
    EnvelopeValues next = values();
    const double sustainFromPointer =
        static_cast<double>(start.sustainReference - where.v + kDragRowOffset - sizeRect.top) /
        height;
    switch (start.handle) {
    case EnvelopeHandle::peak:
        next.attack = static_cast<float>((where.h - start.columnReference) / segment);
        break;
    case EnvelopeHandle::decayEnd:
        next.decay = static_cast<float>((where.h - start.columnReference) / segment);
        next.sustain = static_cast<float>(sustainFromPointer);
        break;
    case EnvelopeHandle::releaseStart:
        next.release =
            static_cast<float>((sizeRect.right + start.columnReference - where.h) / segment);
        next.sustain = static_cast<float>(sustainFromPointer);
        break;
    case EnvelopeHandle::none:
        break;
    }
    // A view of zero width or height divides by zero: keep the value rather than take a NaN.
    const float low = getMin();
    const float high = getMax();
    const EnvelopeValues before = values();
    auto limit = [&](float value, float previous) {
        return value != value ? previous : std::clamp(value, low, high);
    };
    next.attack = limit(next.attack, before.attack);
    next.decay = limit(next.decay, before.decay);
    next.sustain = limit(next.sustain, before.sustain);
    next.release = limit(next.release, before.release);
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

    const EnvelopeValues atPress = values();
    DragStart start{handle, 0, corners.sustainHeight + point.v};
    const std::int32_t segment = corners.segmentWidth;
    switch (handle) {
    case EnvelopeHandle::peak:
        start.columnReference =
            point.h - scaled(segment, atPress.attack) - sizeRect.left + kDragColumnOffset;
        break;
    case EnvelopeHandle::decayEnd:
        start.columnReference =
            point.h - scaled(segment, atPress.decay) - sizeRect.left + kDragColumnOffset;
        break;
    case EnvelopeHandle::releaseStart:
        start.columnReference = scaled(segment, atPress.release) - sizeRect.right + point.h;
        break;
    case EnvelopeHandle::none:
        break;
    }

    bracket(handle, true);
    if (frame != nullptr) frame->setFocusWidget(this);
    trackLeftButton(*this, *context, point, [&](std::int32_t, Point where) {
        const EnvelopeValues next = dragged(start, where);
        setAttack(next.attack);
        setDecay(next.decay);
        setSustain(next.sustain);
        setRelease(next.release);
        setDirty(true);
        notifyListener(context);
    });
    bracket(handle, false);
}

} // namespace quorvel
